// The file system calls of the whole-file writer, behind an interface so that
// a test can make any one of them fail (a full disc, an I/O error, a short
// write) and check that no data file is ever left half-written.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace plat::os {

// Each call returns what its POSIX namesake returns and leaves errno set
// when it fails.
class IFileAccess {
public:
    virtual ~IFileAccess() = default;
    virtual int Open(const char* path, int flags, mode_t mode) = 0;
    virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
    virtual int Fsync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const char* from, const char* to) = 0;
    // Renames only when `to` does not exist (EEXIST otherwise); EINVAL or
    // ENOSYS where the kernel or the file system cannot do it atomically.
    virtual int RenameNoReplace(const char* from, const char* to) = 0;
    virtual int Link(const char* from, const char* to) = 0;
    virtual int Unlink(const char* path) = 0;
};

// The real calls.
IFileAccess& PosixFileAccess();
// The calls the writer makes from now on; null puts the real ones back.
// Returns the one it replaces.
IFileAccess* SetFileAccess(IFileAccess* access);
IFileAccess& CurrentFileAccess();

}  // namespace plat::os
