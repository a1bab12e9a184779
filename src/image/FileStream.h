// An image stream over a standard I/O FILE.
#pragma once

#include <cstdio>

#include "image/ImageStream.h"

class CFileStream : public CImageStream {
public:
    // Borrows an open stream: Close and the destructor leave it open.
    explicit CFileStream(FILE* fp) : m_fp(fp), m_owned(false) {}
    ~CFileStream() override { Close(); }
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // Opens a file of its own, which Close then closes.
    bool Open(const char* path, const char* mode);
    bool IsOpen() const { return m_fp != nullptr; }

    bool Close() override;
    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    bool Seek(long offset, int origin) override;
    long Tell() override;
    long Size() override;
    bool Flush() override;
    bool Eof() override;
    long Error() override;
    bool PutC(uint8_t c) override;
    long GetC() override;

private:
    FILE* m_fp;
    bool m_owned;
};
