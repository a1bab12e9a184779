/*
 * Wraps the POSIX file calls and injects one fault at a chosen write call. Every write is logged
 * first, so a test can pick the call number from the log of an earlier run. Once a no-space or
 * short-write fault has marked the disk full, later writes that would extend the file fail with
 * ENOSPC.
 */
#include "platform/avi/FaultyFileIo.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>

namespace avi_test {
namespace {

// Writes the first `limit` bytes of the buffers.
ssize_t WritePrefix(int fd, const iovec* iov, int count, uint64_t offset, uint64_t limit) {
    // Only the first eight buffers are kept.
    iovec cut[8];
    int n = 0;
    for (int i = 0; i < count && n < 8 && limit > 0; ++i) {
        cut[n] = iov[i];
        if (cut[n].iov_len > limit) cut[n].iov_len = limit;
        limit -= cut[n].iov_len;
        ++n;
    }
    return n ? plat::avi::PosixFileIo().WriteAt(fd, cut, n, offset) : 0;
}

}  // namespace

int FaultyFileIo::OpenForWriting(const char* path) { return plat::avi::PosixFileIo().OpenForWriting(path); }

int FaultyFileIo::Close(int fd) { return plat::avi::PosixFileIo().Close(fd); }

ssize_t FaultyFileIo::WriteAt(int fd, const iovec* iov, int count, uint64_t offset) {
    WriteCall call;
    call.offset = offset;
    for (int i = 0; i < count; ++i) call.bytes += iov[i].iov_len;
    struct stat st {};
    fstat(fd, &st);
    call.grows = offset + call.bytes > uint64_t(st.st_size);
    m_calls.push_back(call);

    if (m_full && call.grows) return -ENOSPC;
    // m_at counts from 1: the call just logged is number m_calls.size().
    if (int(m_calls.size()) != m_at) return plat::avi::PosixFileIo().WriteAt(fd, iov, count, offset);
    switch (m_fault) {
    case Fault::None:
        break;
    case Fault::NoSpace:
        m_full = true;
        return -ENOSPC;
    case Fault::ShortWrite: {
        m_full = true;
        const ssize_t done = WritePrefix(fd, iov, count, offset, call.bytes / 2);
        // A one-byte write halves to nothing, and then ENOSPC is returned in place of 0.
        return done > 0 ? done : -ENOSPC;
    }
    case Fault::Kill:
        raise(SIGKILL);
        break;
    case Fault::KillHalfway:
        WritePrefix(fd, iov, count, offset, call.bytes / 2);
        raise(SIGKILL);
        break;
    }
    return plat::avi::PosixFileIo().WriteAt(fd, iov, count, offset);
}

}  // namespace avi_test
