// The pixels of one raster image: rows top-down, each padded to 4 bytes, in
// one block of the handle pool.
#pragma once

#include <cstdint>

#include "autorun/HandlePool.h"

class CPixelStore {
public:
    CPixelStore();
    ~CPixelStore();
    CPixelStore(const CPixelStore&) = delete;
    CPixelStore& operator=(const CPixelStore&) = delete;

    // Bytes of one row, or -1 when the row cannot be addressed (negative
    // width, unsupported depth, more than 2^31 bytes).
    static int64_t StrideFor(int width, int bitsPerPixel);

    // Sizes the store and takes its block from the pool. Fails for a
    // negative size, a depth other than 1, 4, 8, 15, 16, 24 or 32, a block
    // over 4 GiB or when the pool cannot supply it.
    bool Create(int width, int height, int bitsPerPixel);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bits; }
    int Stride() const { return m_stride; }
    HPOOLBLOCK Handle() const { return m_handle; }
    bool AllocationFailed() const { return m_allocFailed; }
    bool HasBlock() const { return m_handle != 0; }

    // Every access locks the block, works and unlocks it.
    uint8_t* Lock() const;
    void Unlock() const;

private:
    void Release();

    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    int m_stride = 0;
    HPOOLBLOCK m_handle = 0;
    bool m_allocFailed = false;
};

// Locks a pixel store for one scope.
class CPixelLock {
public:
    explicit CPixelLock(const CPixelStore& store) : m_store(store), m_bits(store.Lock()) {}
    ~CPixelLock() {
        if (m_bits) m_store.Unlock();
    }
    CPixelLock(const CPixelLock&) = delete;
    CPixelLock& operator=(const CPixelLock&) = delete;
    uint8_t* Bits() const { return m_bits; }
    uint8_t* Row(int y) const { return m_bits + int64_t(y) * m_store.Stride(); }

private:
    const CPixelStore& m_store;
    uint8_t* m_bits;
};
