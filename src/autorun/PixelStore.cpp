/*
 * Owns one pool block holding an image's pixel rows. Create computes the padded row stride, checks
 * the total size and takes the block; Release returns it. Every access goes through Lock and
 * Unlock, which CPixelLock pairs for one scope. The constructor and destructor attach to and
 * detach from the pool around the store's life.
 */
#include "autorun/PixelStore.h"

#include <climits>

CPixelStore::CPixelStore() {
    PoolAttach();
}

CPixelStore::~CPixelStore() {
    Release();
    PoolDetach();
}

int64_t CPixelStore::StrideFor(int width, int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1: case 4: case 8: case 15: case 16: case 24: case 32:
        break;
    default:
        return -1;
    }
    if (width < 0) return -1;
    // Bits are rounded up to whole bytes, then to a multiple of 4: width 3 at 24 bits gives 9
    // bytes padded to 12, and width 10 at 1 bit gives 2 bytes padded to 4.
    int64_t stride = ((int64_t(width) * bitsPerPixel + 7) / 8 + 3) / 4 * 4;
    return stride > INT_MAX ? -1 : stride;
}

bool CPixelStore::Create(int width, int height, int bitsPerPixel) {
    Release();
    int64_t stride = StrideFor(width, bitsPerPixel);
    // On any failure the store stays empty, because Release already ran, and AllocationFailed
    // reports true.
    if (stride < 0 || height < 0 || uint64_t(stride) * uint64_t(height) > UINT32_MAX) {
        m_allocFailed = true;
        return false;
    }
    m_handle = PoolAlloc(size_t(stride) * size_t(height));
    if (m_handle == 0) {
        m_allocFailed = true;
        return false;
    }
    m_width = width;
    m_height = height;
    m_bits = bitsPerPixel;
    m_stride = int(stride);
    m_allocFailed = false;
    return true;
}

void CPixelStore::Release() {
    if (m_handle != 0) PoolFree(m_handle);
    m_handle = 0;
    m_width = m_height = m_bits = m_stride = 0;
}

uint8_t* CPixelStore::Lock() const {
    return m_handle ? static_cast<uint8_t*>(PoolLock(m_handle)) : nullptr;
}

void CPixelStore::Unlock() const {
    if (m_handle) PoolUnlock(m_handle);
}
