/*
 * Implements FileIo with the POSIX calls, returning results or -errno, through one instance
 * created on first use.
 */
#include "platform/avi/FileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plat::avi {
namespace {

class Posix final : public FileIo {
public:
    int OpenForWriting(const char* path) override {
        // The 0666 mode is narrowed by the umask; O_CLOEXEC keeps the descriptor out of programs
        // started with exec.
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        return fd >= 0 ? fd : -errno;
    }
    ssize_t WriteAt(int fd, const iovec* iov, int count, uint64_t offset) override {
        const ssize_t n = ::pwritev(fd, iov, count, off_t(offset));
        return n >= 0 ? n : -errno;
    }
    int Close(int fd) override { return ::close(fd) == 0 ? 0 : -errno; }
};

}  // namespace

FileIo& PosixFileIo() {
    static Posix io;
    return io;
}

}  // namespace plat::avi
