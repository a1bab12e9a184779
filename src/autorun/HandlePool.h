// Program-wide pool of numbered memory blocks that holds the pixels of every
// raster image, so that images of any size are addressed by 16-bit handles
// and each block is locked only for the time of one access.
#pragma once

#include <cstddef>
#include <cstdint>

using HPOOLBLOCK = uint16_t;  // page * 4096 + slot; 0 is no block

// Last-error codes of the pool.
constexpr int POOL_NO_ERROR = 0;
constexpr int POOL_NO_TABLE = 2;
constexpr int POOL_OUT_OF_MEMORY = 5;
constexpr int POOL_ALREADY_LOCKED = 7;
constexpr int POOL_INVALID_HANDLE = 10;

constexpr int POOL_PAGE_ENTRIES = 4096;
constexpr int POOL_MAX_PAGES = 16;

// Entry flags.
constexpr uint32_t POOL_FLAG_BASE = 0x03;       // always set
constexpr uint32_t POOL_FLAG_ALLOCATED = 0x04;
constexpr uint32_t POOL_FLAG_IN_USE = 0x08;     // set together with ALLOCATED
constexpr uint32_t POOL_FLAG_LOCKED = 0x10;

// The table lives while at least one user is attached: the first attach
// creates the first page, the last detach frees every page and block.
void PoolAttach();
void PoolDetach();

// A zero-filled block of `size` bytes; 0 when out of memory or no table.
HPOOLBLOCK PoolAlloc(size_t size);
// The block's address, or null (already locked, invalid handle).
void* PoolLock(HPOOLBLOCK handle);
bool PoolUnlock(HPOOLBLOCK handle);
bool PoolFree(HPOOLBLOCK handle);
size_t PoolSize(HPOOLBLOCK handle);
bool PoolIsAllocated(HPOOLBLOCK handle);
uint32_t PoolFlags(HPOOLBLOCK handle);
int PoolLastError();
