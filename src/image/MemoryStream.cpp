/*
 * Implements a read-write stream over one byte block. The stream either owns the block, growing it
 * with realloc and freeing it on Close, or borrows it from the caller at a fixed capacity. m_pos
 * is the cursor, m_size the bytes written or seeked over so far, and m_capacity the allocated
 * length. Reserve is the only place the block grows, and both Write and Seek call it.
 */
#include "image/MemoryStream.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CMemoryStream::CMemoryStream(const void* buffer, size_t size)
    : m_buffer(static_cast<uint8_t*>(const_cast<void*>(buffer))),
      m_size(buffer ? size : 0),
      m_capacity(buffer ? size : 0),
      m_owned(false) {}

CMemoryStream::~CMemoryStream() { Close(); }

bool CMemoryStream::Close() {
    if (m_owned) std::free(m_buffer);
    m_buffer = nullptr;
    m_size = m_capacity = m_pos = 0;
    return true;
}

bool CMemoryStream::Reserve(size_t capacity) {
    if (capacity <= m_capacity) return true;
    if (!m_owned) return false;
    // Growth starts at 4096 or more and doubles: needing 10000 bytes from empty goes 4096, 8192,
    // then 16384.
    size_t grown = m_capacity < 4096 ? 4096 : m_capacity;
    while (grown < capacity) {
        if (grown > SIZE_MAX / 2) return false;
        grown *= 2;
    }
    auto* block = static_cast<uint8_t*>(std::realloc(m_buffer, grown));
    if (!block) return false;
    m_buffer = block;
    m_capacity = grown;
    return true;
}

size_t CMemoryStream::Read(void* buffer, size_t size, size_t count) {
    if (!buffer || size == 0 || count == 0 || m_pos >= m_size) return 0;
    // Only whole items are read: with 10 bytes left and size 4, two items (8 bytes) are copied and
    // the last 2 bytes stay unread.
    size_t items = (m_size - m_pos) / size;
    if (items > count) items = count;
    std::memcpy(buffer, m_buffer + m_pos, items * size);
    m_pos += items * size;
    return items;
}

size_t CMemoryStream::Write(const void* buffer, size_t size, size_t count) {
    if (!buffer || size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) return 0;
    size_t bytes = size * count;
    if (bytes > SIZE_MAX - m_pos || !Reserve(m_pos + bytes)) {
        // A borrowed block takes what fits.
        size_t room = m_capacity > m_pos ? m_capacity - m_pos : 0;
        count = room / size;
        bytes = count * size;
        m_error = true;
    }
    if (bytes == 0) return 0;
    std::memcpy(m_buffer + m_pos, buffer, bytes);
    m_pos += bytes;
    if (m_pos > m_size) m_size = m_pos;
    return count;
}

bool CMemoryStream::Seek(long offset, int origin) {
    long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? long(m_pos) : long(m_size);
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return false;
    if ((offset > 0 && base > LONG_MAX - offset) || base + offset < 0) return false;
    long target = base + offset;
    // Seeking past the end of a growing block extends it on the next write.
    if (size_t(target) > m_size) {
        if (!Reserve(size_t(target))) return false;
        // The gap between the old end and the target is zero-filled, so reading it later gives
        // zeros.
        std::memset(m_buffer + m_size, 0, size_t(target) - m_size);
        m_size = size_t(target);
    }
    m_pos = size_t(target);
    return true;
}
