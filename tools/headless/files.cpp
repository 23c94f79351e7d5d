// SPDX-License-Identifier: GPL-3.0-or-later
// Checked reading and writing for the tools.
#include "headless/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns failed stdio and system calls into FileError exceptions that carry the path and the errno
// text; run_tool catches them at the top, prints one line and returns 1. A writer calls
// create_file, then write_text as often as it needs, then finish_file, because buffered bytes can
// still fail at the flush or the close. Running out of memory takes another way that throws
// nothing: the new-handler prints the name kept in toolname and exits.
std::string reason(int error) { return std::strerror(error); }

const char* toolname = "";

void out_of_memory()
{
    // Nothing here may allocate.
    const std::string_view parts[] = {toolname, ": out of memory\n"};
    for (std::string_view part : parts)
        if (write(STDERR_FILENO, part.data(), part.size()) < 0)
            break;
    // A new-handler that returned without freeing memory would just be called again by operator
    // new; _exit also skips the atexit handlers, which might allocate.
    _exit(1);
}

}  // namespace

int run_tool(const char* tool, const std::function<int()>& body)
{
    // A new-handler takes no arguments, so the name goes through this pointer; the string itself
    // is not copied and must outlive the run.
    toolname = tool;
    std::set_new_handler(out_of_memory);
    try {
        return body();
    } catch (const FileError& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        return 1;
    }
}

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
    // errno is saved before fclose, which may overwrite it.
    const int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (error)
        throw FileError("cannot read " + path + ": " + reason(error));
    return text;
}

void require_stdout()
{
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0)
        throw FileError("standard output is closed");
}

std::FILE* create_file(const std::string& path)
{
    require_stdout();
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw FileError("cannot write " + path + ": it is a directory");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw FileError("cannot write " + path + ": " + reason(errno));
    return f;
}

void write_text(std::FILE* out, const std::string& text, const std::string& name)
{
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::ferror(out))
        throw FileError("cannot write " + name + ": " + reason(errno));
}

void finish_file(std::FILE* out, const std::string& name)
{
    bool ok = std::fflush(out) == 0 && !std::ferror(out);
    int error = ok ? 0 : errno;
    // The close is tried even after a failed flush, but its errno counts only if the flush
    // succeeded, so the first error is the one reported.
    if (out != stdout && std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        throw FileError("cannot write " + name + ": " + reason(error));
}
