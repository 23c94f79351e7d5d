// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-or-nothing writing: every write, flush and close error is seen before
// the rename, so a full disk never leaves a cut-off file in place.  A
// temporary file is locked by its writer for as long as it exists, so a
// later game can tell a leftover of a killed one from a write under way,
// in another game or on another machine sharing the folder.
#include "platform/savefile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string tempmark = ".brakmoor-tmp-";
std::atomic<int> writing{0};  // writes of this process under way

std::string folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A locked temporary file beside `path` holding `text`, flushed to disk: its
// descriptor (which holds the lock), or -1 with errno set.
int write_temporary(const std::string& path, const std::string& text, std::string& temp)
{
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 10; ++tries) {
        temp = dir + "." + path.substr(dir.size()) + tempmark + "XXXXXX";
        fd = mkstemp(temp.data());
        if (fd < 0)
            return -1;
        // A sweep that opened it before the lock was taken may have removed it.
        struct stat st {};
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && st.st_nlink == 0) {
            close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        errno = EAGAIN;
        return -1;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    int error = done == text.size() ? 0 : (errno ? errno : EIO);
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (error == 0)
        return fd;
    unlink(temp.c_str());
    close(fd);
    errno = error;
    return -1;
}

// Errors of a file system that lacks the call, not of the call's arguments.
bool lacking(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP || error == EPERM;
}

// Gives the synced temporary file the name `path`, never replacing a file.
int claim(const std::string& temp, const std::string& path)
{
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno == EPERM || !lacking(errno))
        return errno;
    // A file system without that rename: a hard link refuses a taken name too.
    if (link(temp.c_str(), path.c_str()) == 0) {
        unlink(temp.c_str());
        return 0;
    }
    if (!lacking(errno))
        return errno;
    // Nor links (many FUSE mounts): an exclusive create reserves the name,
    // and only this process renames over what it reserved.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    close(fd);
    if (std::rename(temp.c_str(), path.c_str()) == 0)
        return 0;
    const int error = errno;
    unlink(path.c_str());
    return error;
}

// After the rename, so that a power cut cannot take the new name away.  Its
// failure is not the file's: that is in place.
void sync_folder(const std::string& path)
{
    const int fd = open(folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Writes through a temporary file that `place` puts at its name; the write
// counts as under way until the temporary file is gone.
template <typename Place>
int write_placed(const std::string& path, const std::string& text, Place place)
{
    const WriteUnderWay under;
    std::string temp;
    int error = 0;
    const int fd = write_temporary(path, text, temp);
    if (fd < 0) {
        error = errno;
    } else {
        error = place(temp);
        if (error == 0)
            sync_folder(path);
        else
            unlink(temp.c_str());
        if (close(fd) != 0 && error == 0)
            error = errno;
    }
    return error;
}

}  // namespace

std::string xdg_path(const char* variable, const char* fallback, const std::string& below)
{
    // Relative paths are ignored, as the XDG rules say: they would name
    // folders under whatever directory the game was started from.
    const char* xdg = std::getenv(variable);
    if (xdg && *xdg == '/')
        return std::string(xdg) + "/" + below;
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::string(home) + "/" + fallback + "/" + below;
    return {};
}

int make_dirs(const std::string& dir)
{
    const char* home = std::getenv("HOME");
    struct stat st {};
    if (home && *home == '/' && dir.rfind(std::string(home) + "/", 0) == 0 && stat(home, &st) != 0)
        return errno;
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            break;
    }
    if (stat(dir.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int write_whole(const std::string& path, const std::string& text)
{
    return write_placed(path, text, [&](const std::string& temp) {
        struct stat old {};
        if (stat(path.c_str(), &old) == 0 && chmod(temp.c_str(), old.st_mode & 07777) != 0)
            return errno;
        return std::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
    });
}

int write_new(const std::function<std::string(int)>& names, const std::string& text, std::string& taken)
{
    taken = names(1);
    return write_placed(taken, text, [&](const std::string& temp) {
        for (int n = 2;; taken = names(n++)) {
            const int error = claim(temp, taken);
            if (error != EEXIST)
                return error;
        }
    });
}

std::string temporary_of(const std::string& name)
{
    const std::size_t tail = tempmark.size() + 6;  // the mark and mkstemp's six characters
    if (name.size() <= tail + 1 || name[0] != '.' || name.compare(name.size() - tail, tempmark.size(), tempmark) != 0)
        return {};
    return name.substr(1, name.size() - tail - 1);
}

namespace {

// Unchanged for `leftoverage`; a time in the future (another machine's
// clock ahead of ours) is not.
bool stood_long(const struct stat& st)
{
    using clock = std::chrono::system_clock;
    const auto nanoseconds = std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    const clock::time_point changed =
        clock::from_time_t(st.st_mtim.tv_sec) + std::chrono::duration_cast<clock::duration>(nanoseconds);
    return clock::now() - changed >= leftoverage;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The whole text behind `fd`, of `size` bytes; false when it cannot be read.
bool read_all(int fd, std::size_t size, std::string& text)
{
    text.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, text.data() + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The leftover at `path`, open as `fd`, of the real file `name` in `dir`:
// given its name when whole, kept when it cannot be judged, else removed.
void take(const std::string& dir, const std::string& path, const std::string& name, int fd, std::size_t size,
          const Leftovers& what)
{
    if (what.whole) {
        if (size > what.largest)
            return;
        std::string text;
        if (!read_all(fd, size, text))
            return;
        bool whole = false;
        try {
            whole = what.whole(text);
        } catch (const std::exception&) {
            return;  // out of memory, say: judged at another start
        }
        if (whole) {
            int error = EEXIST;
            for (int n = 1; error == EEXIST; ++n)
                error = claim(path, dir + "/" + what.numbered(name, n));
            if (error == 0)
                sync_folder(path);
            return;
        }
    }
    unlink(path.c_str());
}

}  // namespace

void sweep_temporaries(const std::string& dir, const Leftovers& what)
{
    DIR* d = dir.empty() ? nullptr : opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* e = readdir(d)) {
        const std::string name = temporary_of(e->d_name);
        if (name.empty() || !what.ours(name))
            continue;
        const std::string path = dir + "/" + e->d_name;
        struct stat named {}, mine {}, still {};
        // The type before any open: opening a device or a FIFO can act on it.
        if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || !stood_long(named))
            continue;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Unlocked: its writer is gone, since a writer holds the lock until
        // the file has its real name or is removed.  The name must still be
        // the file that was locked.
        if (fstat(fd, &mine) == 0 && same_file(mine, named) && S_ISREG(mine.st_mode) &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &still) == 0 && same_file(still, mine))
            take(dir, path, name, fd, static_cast<std::size_t>(mine.st_size), what);
        close(fd);
    }
    closedir(d);
}

WriteUnderWay::WriteUnderWay() { ++writing; }

WriteUnderWay::~WriteUnderWay() { --writing; }

void write_handed_over() { ++writing; }

void handed_write_done() { --writing; }

bool writes_finish_within(std::chrono::milliseconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    while (writing.load() != 0) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
