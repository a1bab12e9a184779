// A file access layer for the whole-file writer that makes the real calls
// but fails the one a test chooses: the N-th call of any kind, or every call
// of one kind, with the errno the test gives (ENOSPC, EIO, ...). It can also
// cut every write short, as a signal or a slow device would. It is installed
// for its lifetime.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/os/FileAccess.h"

namespace testing_support {

class FailingFileAccess : public plat::os::IFileAccess {
public:
    FailingFileAccess();
    ~FailingFileAccess() override;
    FailingFileAccess(const FailingFileAccess&) = delete;
    FailingFileAccess& operator=(const FailingFileAccess&) = delete;

    // The call numbered `call` (from 1, every kind counted) fails with `error`.
    void FailCall(int call, int error);
    // Every call of `kind` ("open", "write", "fsync", "close", "rename",
    // "rename-noreplace", "link", "unlink") fails with `error`.
    void FailKind(const std::string& kind, int error);
    // Each write takes at most `bytes` bytes; 0 takes all.
    void LimitWrites(size_t bytes) { m_writeLimit = bytes; }

    // The kinds of the calls made so far, in order.
    const std::vector<std::string>& Calls() const { return m_calls; }
    // Whether a call was made to fail.
    bool Failed() const { return m_failed; }

    int Open(const char* path, int flags, mode_t mode) override;
    ssize_t Write(int fd, const void* data, size_t size) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Rename(const char* from, const char* to) override;
    int RenameNoReplace(const char* from, const char* to) override;
    int Link(const char* from, const char* to) override;
    int Unlink(const char* path) override;

private:
    // Counts the call; true (errno set) when it is to fail.
    bool Fails(const char* kind);

    plat::os::IFileAccess* m_previous;
    plat::os::IFileAccess& m_real;
    int m_failCall = 0;
    int m_failError = 0;
    std::string m_failKind;
    size_t m_writeLimit = 0;
    std::vector<std::string> m_calls;
    bool m_failed = false;
};

}  // namespace testing_support
