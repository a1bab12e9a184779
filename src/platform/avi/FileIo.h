// The file calls the AVI writer makes, behind an interface so that tests can
// make a chosen write fail (a full disk, a short write) or stop the process.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>

namespace plat::avi {

class FileIo {
public:
    virtual ~FileIo() = default;
    // Creates or truncates `path` for writing: a descriptor, or -errno.
    virtual int OpenForWriting(const char* path) = 0;
    // Writes the buffers in order at `offset` with one call: the bytes
    // written (possibly fewer than asked), or -errno.
    virtual ssize_t WriteAt(int fd, const iovec* iov, int count, uint64_t offset) = 0;
    // 0 or -errno.
    virtual int Close(int fd) = 0;
};

// The real calls: open, pwritev, close.
FileIo& PosixFileIo();

}  // namespace plat::avi
