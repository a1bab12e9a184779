/*
 * Routes the writer's file system calls through an atomically swapped IFileAccess pointer.
 * CurrentFileAccess returns the installed object or, when none is set, a function-local static
 * PosixAccess that forwards each call to its POSIX or C library function. SetFileAccess stores a
 * raw pointer without taking ownership, so the object must outlive every call made through it.
 */
#include "platform/os/FileAccess.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace plat::os {

namespace {

class PosixAccess : public IFileAccess {
public:
    int Open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
    ssize_t Write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
    int Fsync(int fd) override { return ::fsync(fd); }
    int Close(int fd) override { return ::close(fd); }
    int Rename(const char* from, const char* to) override { return std::rename(from, to); }
    int RenameNoReplace(const char* from, const char* to) override {
        // Both paths are resolved against the current directory, as rename resolves them.
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    }
    int Link(const char* from, const char* to) override { return ::link(from, to); }
    int Unlink(const char* path) override { return ::unlink(path); }
};

std::atomic<IFileAccess*> g_access{nullptr};

}  // namespace

IFileAccess& PosixFileAccess() {
    static PosixAccess access;
    return access;
}

IFileAccess* SetFileAccess(IFileAccess* access) { return g_access.exchange(access); }

IFileAccess& CurrentFileAccess() {
    IFileAccess* access = g_access.load();
    return access ? *access : PosixFileAccess();
}

}  // namespace plat::os
