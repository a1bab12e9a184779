/*
 * Wraps the real POSIX file calls in an installed layer: the constructor installs this object and
 * keeps the one it replaced, and the destructor puts that one back. Every call first goes through
 * Fails, which logs its kind and decides, from the running call count or the kind, whether to
 * return -1 with the chosen errno instead of making the real call.
 */
#include "support/FailingFileAccess.h"

#include <cerrno>

namespace testing_support {

FailingFileAccess::FailingFileAccess()
    : m_previous(plat::os::SetFileAccess(this)), m_real(plat::os::PosixFileAccess()) {}

FailingFileAccess::~FailingFileAccess() { plat::os::SetFileAccess(m_previous); }

void FailingFileAccess::FailCall(int call, int error) {
    m_failCall = call;
    m_failError = error;
}

void FailingFileAccess::FailKind(const std::string& kind, int error) {
    m_failKind = kind;
    m_failError = error;
}

bool FailingFileAccess::Fails(const char* kind) {
    m_calls.emplace_back(kind);
    // The call is counted before the test, so failed calls count too; with FailCall(3, EIO) the
    // third call of any kind fails, and a m_failCall of 0 never matches because the count starts
    // at 1.
    if (int(m_calls.size()) != m_failCall && m_failKind != kind) return false;
    m_failed = true;
    errno = m_failError;
    return true;
}

int FailingFileAccess::Open(const char* path, int flags, mode_t mode) {
    return Fails("open") ? -1 : m_real.Open(path, flags, mode);
}

ssize_t FailingFileAccess::Write(int fd, const void* data, size_t size) {
    if (Fails("write")) return -1;
    // With a limit of 4096, a 10000-byte write passes only 4096 bytes to the real call, so the
    // caller sees a short count.
    return m_real.Write(fd, data, m_writeLimit && size > m_writeLimit ? m_writeLimit : size);
}

int FailingFileAccess::Fsync(int fd) { return Fails("fsync") ? -1 : m_real.Fsync(fd); }

int FailingFileAccess::Close(int fd) {
    // A failed close still releases the descriptor, as on Linux.
    if (Fails("close")) {
        // errno is saved around the real close so that its result cannot overwrite the chosen
        // error.
        int error = errno;
        m_real.Close(fd);
        errno = error;
        return -1;
    }
    return m_real.Close(fd);
}

int FailingFileAccess::Rename(const char* from, const char* to) {
    return Fails("rename") ? -1 : m_real.Rename(from, to);
}

int FailingFileAccess::RenameNoReplace(const char* from, const char* to) {
    return Fails("rename-noreplace") ? -1 : m_real.RenameNoReplace(from, to);
}

int FailingFileAccess::Link(const char* from, const char* to) { return Fails("link") ? -1 : m_real.Link(from, to); }

int FailingFileAccess::Unlink(const char* path) { return Fails("unlink") ? -1 : m_real.Unlink(path); }

}  // namespace testing_support
