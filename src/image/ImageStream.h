// Byte stream the picture codecs read from and write to.
#pragma once

#include <cstddef>
#include <cstdint>

class CImageStream {
public:
    virtual ~CImageStream() = default;

    virtual bool Close() = 0;
    // Reads up to size * count bytes; returns the number of whole items read.
    virtual size_t Read(void* buffer, size_t size, size_t count) = 0;
    virtual size_t Write(const void* buffer, size_t size, size_t count) = 0;
    // origin as fseek: SEEK_SET, SEEK_CUR, SEEK_END.
    virtual bool Seek(long offset, int origin) = 0;
    virtual long Tell() = 0;
    virtual long Size() = 0;
    virtual bool Flush() = 0;
    virtual bool Eof() = 0;
    virtual long Error() = 0;
    virtual bool PutC(uint8_t c) { return Write(&c, 1, 1) == 1; }
    // The next byte, or -1 at the end.
    virtual long GetC() {
        uint8_t c = 0;
        return Read(&c, 1, 1) == 1 ? long(c) : -1;
    }
};
