/*
 * Adapts a standard I/O FILE to CImageStream. A stream either borrows a FILE from its constructor
 * or owns one from Open, and only an owned FILE is closed. With no FILE, every call returns its
 * failure value (0, -1 or false).
 */
#include "image/FileStream.h"

bool CFileStream::Open(const char* path, const char* mode) {
    // Closes a file this stream owned before opening another.
    Close();
    m_fp = std::fopen(path, mode);
    m_owned = m_fp != nullptr;
    return m_fp != nullptr;
}

bool CFileStream::Close() {
    int result = 0;
    if (m_fp && m_owned) result = std::fclose(m_fp);
    // A borrowed FILE stays set after Close, so the stream remains usable.
    if (m_owned) m_fp = nullptr;
    m_owned = false;
    return result == 0;
}

size_t CFileStream::Read(void* buffer, size_t size, size_t count) {
    return m_fp ? std::fread(buffer, size, count, m_fp) : 0;
}

size_t CFileStream::Write(const void* buffer, size_t size, size_t count) {
    return m_fp ? std::fwrite(buffer, size, count, m_fp) : 0;
}

bool CFileStream::Seek(long offset, int origin) {
    return m_fp && std::fseek(m_fp, offset, origin) == 0;
}

long CFileStream::Tell() { return m_fp ? std::ftell(m_fp) : -1; }

long CFileStream::Size() {
    if (!m_fp) return -1;
    // Measures by seeking to the end and back to the saved position; -1 if either step fails.
    long pos = std::ftell(m_fp);
    if (pos < 0 || std::fseek(m_fp, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(m_fp);
    std::fseek(m_fp, pos, SEEK_SET);
    return size;
}

bool CFileStream::Flush() { return m_fp && std::fflush(m_fp) == 0; }

bool CFileStream::Eof() { return !m_fp || std::feof(m_fp) != 0; }

long CFileStream::Error() { return m_fp ? std::ferror(m_fp) : -1; }

bool CFileStream::PutC(uint8_t c) { return m_fp && std::fputc(c, m_fp) != EOF; }

long CFileStream::GetC() {
    if (!m_fp) return -1;
    int c = std::fgetc(m_fp);
    return c == EOF ? -1 : long(c);
}
