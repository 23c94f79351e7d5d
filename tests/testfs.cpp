// SPDX-License-Identifier: GPL-3.0-or-later
// A folder for the end-to-end tests as awkward file systems show it: a FUSE
// passthrough of BACKING at MOUNT whose fsync is slow or held, or that has
// neither hard links nor a rename that refuses a taken name, as many FUSE
// mounts have not.  Locks stay within one mount: two mounts of one folder
// share none, as two machines on a network folder may not.
// Usage: brakmoor-testfs [--fsync-ms N] [--hold FILE] [--no-links] [--log FILE] BACKING MOUNT
//   --fsync-ms N  every fsync of a file or folder first sleeps N ms
//   --hold FILE   every fsync first waits while FILE exists
//   --no-links    link() fails with EPERM, a rename with flags with EINVAL
//   --log FILE    a line "fsync PATH" as each fsync begins to wait
// It runs in the foreground and ends, unmounting MOUNT, on SIGTERM.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string backing;
int fsyncms = 0;
std::string hold;
bool nolinks = false;
std::FILE* logfile = nullptr;
std::mutex logging;

std::string real(const char* path) { return backing + path; }
int fail() { return -errno; }

void slow_sync(const char* path)
{
    if (logfile) {
        std::lock_guard<std::mutex> one(logging);
        std::fprintf(logfile, "fsync %s\n", path);
        std::fflush(logfile);
    }
    struct stat st {};
    while (!hold.empty() && stat(hold.c_str(), &st) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(fsyncms));
}

void* fs_init(fuse_conn_info*, fuse_config* cfg)
{
    // Every look goes to the backing folder, so that two mounts see each
    // other's files at once; a removed open file is removed, not hidden.
    cfg->entry_timeout = cfg->attr_timeout = cfg->negative_timeout = 0;
    cfg->hard_remove = 1;
    cfg->use_ino = 1;
    return nullptr;
}

int fs_getattr(const char* path, struct stat* st, fuse_file_info* fi)
{
    return (fi ? fstat(static_cast<int>(fi->fh), st) : lstat(real(path).c_str(), st)) == 0 ? 0 : fail();
}

int fs_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* d = opendir(real(path).c_str());
    if (!d)
        return fail();
    while (const dirent* e = ::readdir(d))
        fill(buf, e->d_name, nullptr, 0, fuse_fill_dir_flags{});
    closedir(d);
    return 0;
}

int fs_open(const char* path, fuse_file_info* fi)
{
    const int fd = ::open(real(path).c_str(), fi->flags);
    if (fd < 0)
        return fail();
    fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int fs_create(const char* path, mode_t mode, fuse_file_info* fi)
{
    const int fd = ::open(real(path).c_str(), fi->flags | O_CREAT, mode);
    if (fd < 0)
        return fail();
    fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int fs_read(const char*, char* buf, size_t size, off_t at, fuse_file_info* fi)
{
    const ssize_t n = pread(static_cast<int>(fi->fh), buf, size, at);
    return n < 0 ? fail() : static_cast<int>(n);
}

int fs_write(const char*, const char* buf, size_t size, off_t at, fuse_file_info* fi)
{
    const ssize_t n = pwrite(static_cast<int>(fi->fh), buf, size, at);
    return n < 0 ? fail() : static_cast<int>(n);
}

int fs_release(const char*, fuse_file_info* fi) { return close(static_cast<int>(fi->fh)) == 0 ? 0 : fail(); }

int fs_fsync(const char* path, int, fuse_file_info* fi)
{
    slow_sync(path);
    return ::fsync(static_cast<int>(fi->fh)) == 0 ? 0 : fail();
}

int fs_fsyncdir(const char* path, int, fuse_file_info*)
{
    slow_sync(path);
    return 0;
}

int fs_mkdir(const char* path, mode_t mode) { return ::mkdir(real(path).c_str(), mode) == 0 ? 0 : fail(); }
int fs_rmdir(const char* path) { return ::rmdir(real(path).c_str()) == 0 ? 0 : fail(); }
int fs_unlink(const char* path) { return ::unlink(real(path).c_str()) == 0 ? 0 : fail(); }

int fs_rename(const char* from, const char* to, unsigned int flags)
{
    if (nolinks && flags)
        return -EINVAL;
    return renameat2(AT_FDCWD, real(from).c_str(), AT_FDCWD, real(to).c_str(), flags) == 0 ? 0 : fail();
}

int fs_link(const char* from, const char* to)
{
    if (nolinks)
        return -EPERM;
    return ::link(real(from).c_str(), real(to).c_str()) == 0 ? 0 : fail();
}

int fs_symlink(const char* target, const char* path) { return ::symlink(target, real(path).c_str()) == 0 ? 0 : fail(); }

int fs_readlink(const char* path, char* buf, size_t size)
{
    const ssize_t n = ::readlink(real(path).c_str(), buf, size - 1);
    if (n < 0)
        return fail();
    buf[n] = '\0';
    return 0;
}

int fs_chmod(const char* path, mode_t mode, fuse_file_info*) { return ::chmod(real(path).c_str(), mode) == 0 ? 0 : fail(); }

int fs_truncate(const char* path, off_t size, fuse_file_info* fi)
{
    return (fi ? ftruncate(static_cast<int>(fi->fh), size) : ::truncate(real(path).c_str(), size)) == 0 ? 0 : fail();
}

int fs_utimens(const char* path, const timespec tv[2], fuse_file_info*)
{
    return utimensat(AT_FDCWD, real(path).c_str(), tv, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : fail();
}

int fs_statfs(const char* path, struct statvfs* st) { return statvfs(real(path).c_str(), st) == 0 ? 0 : fail(); }

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> places;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--fsync-ms" && i + 1 < argc)
            fsyncms = std::atoi(argv[++i]);
        else if (a == "--hold" && i + 1 < argc)
            hold = argv[++i];
        else if (a == "--no-links")
            nolinks = true;
        else if (a == "--log" && i + 1 < argc)
            logfile = std::fopen(argv[++i], "a");
        else
            places.push_back(a);
    }
    if (places.size() != 2) {
        std::fputs("usage: brakmoor-testfs [--fsync-ms N] [--hold FILE] [--no-links] [--log FILE] BACKING MOUNT\n", stderr);
        return 2;
    }
    char* resolved = realpath(places[0].c_str(), nullptr);
    if (!resolved) {
        std::perror(places[0].c_str());
        return 1;
    }
    backing = resolved;
    std::free(resolved);

    fuse_operations ops = {};
    ops.init = fs_init;
    ops.getattr = fs_getattr;
    ops.readdir = fs_readdir;
    ops.open = fs_open;
    ops.create = fs_create;
    ops.read = fs_read;
    ops.write = fs_write;
    ops.release = fs_release;
    ops.fsync = fs_fsync;
    ops.fsyncdir = fs_fsyncdir;
    ops.mkdir = fs_mkdir;
    ops.rmdir = fs_rmdir;
    ops.unlink = fs_unlink;
    ops.rename = fs_rename;
    ops.link = fs_link;
    ops.symlink = fs_symlink;
    ops.readlink = fs_readlink;
    ops.chmod = fs_chmod;
    ops.truncate = fs_truncate;
    ops.utimens = fs_utimens;
    ops.statfs = fs_statfs;
    std::string name = "fsname=brakmoor-testfs";
    char* args[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-o"), name.data(),
                    const_cast<char*>(places[1].c_str()), nullptr};
    return fuse_main(5, args, &ops, nullptr);
}
