// The real file calls with a fault at write call N: a full disk (ENOSPC), a
// short write, or the process killed before or halfway through the write.
// After a full disk or short write, writes that would grow the file fail with
// ENOSPC while rewrites of bytes already there still work, as on a full disk.
// Every write call is logged, for choosing N.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/avi/FileIo.h"

namespace avi_test {

enum class Fault { None, NoSpace, ShortWrite, Kill, KillHalfway };

struct WriteCall {
    uint64_t offset = 0;
    uint64_t bytes = 0;
    bool grows = false;  // an append: it goes past the file's end
};

class FaultyFileIo final : public plat::avi::FileIo {
public:
    FaultyFileIo(Fault fault = Fault::None, int at = 0) : m_fault(fault), m_at(at) {}

    int OpenForWriting(const char* path) override;
    ssize_t WriteAt(int fd, const iovec* iov, int count, uint64_t offset) override;
    int Close(int fd) override;

    const std::vector<WriteCall>& Calls() const { return m_calls; }
    bool DiskFull() const { return m_full; }

private:
    Fault m_fault;
    int m_at;
    bool m_full = false;
    std::vector<WriteCall> m_calls;
};

}  // namespace avi_test
