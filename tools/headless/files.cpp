// Checked reading and writing for the tools.
#include "headless/files.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

std::string reason(int error) { return std::strerror(error); }

}  // namespace

std::string read_file(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw FileError(path + " is a directory, not a file");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw FileError("cannot read " + path + ": " + reason(errno));
    std::string text;
    char chunk[1 << 16];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    const int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (error)
        throw FileError("cannot read " + path + ": " + reason(error));
    return text;
}
