// An image stream over a memory block; writing past the end grows the block.
#pragma once

#include "image/ImageStream.h"

class CMemoryStream : public CImageStream {
public:
    // An empty block of its own, grown by writes.
    CMemoryStream() = default;
    // Borrows the caller's block: it is read and written in place, never
    // grown beyond `size` and never freed.
    CMemoryStream(const void* buffer, size_t size);
    ~CMemoryStream() override;
    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;

    bool Close() override;
    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    bool Seek(long offset, int origin) override;
    long Tell() override { return long(m_pos); }
    long Size() override { return long(m_size); }
    bool Flush() override { return true; }
    bool Eof() override { return m_pos >= m_size; }
    long Error() override { return m_error ? 1 : 0; }

    const uint8_t* Data() const { return m_buffer; }

private:
    bool Reserve(size_t capacity);

    uint8_t* m_buffer = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_pos = 0;
    bool m_owned = true;
    bool m_error = false;
};
