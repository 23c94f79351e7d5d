// Whole-or-nothing writing: every write, flush and close error is seen before
// the rename, so a full disk never leaves a cut-off file in place.
#include "platform/savefile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

std::string xdg_path(const char* variable, const char* fallback, const std::string& below)
{
    const char* xdg = std::getenv(variable);
    if (xdg && *xdg == '/')
        return std::string(xdg) + "/" + below;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/" + fallback + "/" + below;
    return {};
}

int make_dirs(const std::string& dir)
{
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            break;
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int write_whole(const std::string& path, const std::string& text)
{
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return errno;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    const int writeerror = done == text.size() ? 0 : (errno ? errno : EIO);
    const bool synced = writeerror == 0 && fsync(fd) == 0;
    const int syncerror = synced ? 0 : errno;
    const bool closed = close(fd) == 0;
    int error = writeerror ? writeerror : syncerror ? syncerror : closed ? 0 : errno;
    if (error == 0 && std::rename(temp.c_str(), path.c_str()) == 0)
        return 0;
    if (error == 0)
        error = errno;
    unlink(temp.c_str());
    return error;
}
