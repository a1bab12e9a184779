/*
 * Keeps a process-wide table of memory blocks addressed by small handles. The table is a vector of
 * pages, each of POOL_PAGE_ENTRIES entries. A handle is page * 4096 + slot, and slot 0 of every
 * page is never handed out, so handle 0 means no block. For example, page 2 slot 5 is handle 8197,
 * and the largest handle, 15 * 4096 + 4095 = 65535, still fits in 16 bits. One mutex guards the
 * pages, the user count and the last error. PoolAttach and PoolDetach count users around the
 * table's life, and blocks go through PoolAlloc, PoolLock, PoolUnlock and PoolFree.
 */
#include "autorun/HandlePool.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct PoolEntry {
    // An entry is free while POOL_FLAG_ALLOCATED is clear, and the base bits stay set whatever its
    // state.
    uint32_t flags = POOL_FLAG_BASE;
    uint32_t size = 0;
    void* address = nullptr;
};

struct PoolPage {
    PoolEntry entries[POOL_PAGE_ENTRIES];
};

// Frames are built on the loader thread while the window thread draws, so
// every table access is serialised.
std::mutex g_poolMutex;
// Each page is a separate heap object, so entries keep their addresses when the vector grows.
std::vector<std::unique_ptr<PoolPage>> g_pages;
int g_users = 0;
// Every failure sets this. A successful PoolAlloc, PoolLock, PoolUnlock or PoolFree resets it to
// POOL_NO_ERROR, but the queries leave it alone when they succeed.
int g_lastError = POOL_NO_ERROR;

void FreeAllLocked() {
    for (auto& page : g_pages) {
        // Free entries hold null, which std::free accepts. Locked blocks are freed too.
        for (PoolEntry& e : page->entries) std::free(e.address);
    }
    g_pages.clear();
}

// Null (with the last error set) for a handle that names no existing entry.
PoolEntry* FindLocked(HPOOLBLOCK handle) {
    if (g_pages.empty()) {
        g_lastError = POOL_NO_TABLE;
        return nullptr;
    }
    // Example: handle 8197 splits into page 2, slot 5. FindLocked does not check
    // POOL_FLAG_ALLOCATED; each caller decides what a free entry means.
    size_t page = handle / POOL_PAGE_ENTRIES;
    size_t slot = handle % POOL_PAGE_ENTRIES;
    if (slot == 0 || page >= g_pages.size()) {
        g_lastError = POOL_INVALID_HANDLE;
        return nullptr;
    }
    return &g_pages[page]->entries[slot];
}

}  // namespace

void PoolAttach() {
    std::lock_guard lock(g_poolMutex);
    // Only the first attach creates page 0. Later attaches just count.
    if (g_users++ == 0 && g_pages.empty()) g_pages.push_back(std::make_unique<PoolPage>());
}

void PoolDetach() {
    std::lock_guard lock(g_poolMutex);
    // A detach with no users attached does nothing. The last detach frees every page and block.
    if (g_users > 0 && --g_users == 0) FreeAllLocked();
}

HPOOLBLOCK PoolAlloc(size_t size) {
    std::lock_guard lock(g_poolMutex);
    if (g_pages.empty()) {
        g_lastError = POOL_NO_TABLE;
        return 0;
    }
    // The size is stored in 32 bits, so anything larger is refused as out of memory.
    if (size > UINT32_MAX) {
        g_lastError = POOL_OUT_OF_MEMORY;
        return 0;
    }
    // First fit, from page 0 slot 1 onward. A page is appended only when the scan has passed every
    // existing page, which allows at most 16 * 4095 = 65520 blocks.
    for (size_t page = 0; page < POOL_MAX_PAGES; ++page) {
        if (page == g_pages.size()) g_pages.push_back(std::make_unique<PoolPage>());
        PoolEntry* entries = g_pages[page]->entries;
        for (int slot = 1; slot < POOL_PAGE_ENTRIES; ++slot) {
            PoolEntry& e = entries[slot];
            if (e.flags & POOL_FLAG_ALLOCATED) continue;
            // A zero-size request still gets a one-byte block so that the address is not null,
            // while its recorded size stays 0.
            void* p = std::calloc(size ? size : 1, 1);
            // When calloc fails, the entry is left free and unchanged.
            if (p == nullptr) {
                g_lastError = POOL_OUT_OF_MEMORY;
                return 0;
            }
            e.address = p;
            e.size = uint32_t(size);
            e.flags = POOL_FLAG_BASE | POOL_FLAG_ALLOCATED | POOL_FLAG_IN_USE;
            g_lastError = POOL_NO_ERROR;
            return HPOOLBLOCK(page * POOL_PAGE_ENTRIES + slot);
        }
    }
    g_lastError = POOL_OUT_OF_MEMORY;
    return 0;
}

void* PoolLock(HPOOLBLOCK handle) {
    std::lock_guard lock(g_poolMutex);
    PoolEntry* e = FindLocked(handle);
    if (e == nullptr) return nullptr;
    if (!(e->flags & POOL_FLAG_ALLOCATED)) {
        g_lastError = POOL_INVALID_HANDLE;
        return nullptr;
    }
    // Locks are not counted. A second PoolLock fails with POOL_ALREADY_LOCKED until PoolUnlock is
    // called.
    if (e->flags & POOL_FLAG_LOCKED) {
        g_lastError = POOL_ALREADY_LOCKED;
        return nullptr;
    }
    e->flags |= POOL_FLAG_LOCKED;
    g_lastError = POOL_NO_ERROR;
    return e->address;
}

bool PoolUnlock(HPOOLBLOCK handle) {
    std::lock_guard lock(g_poolMutex);
    PoolEntry* e = FindLocked(handle);
    if (e == nullptr) return false;
    // Succeeds for any entry FindLocked accepts, whether or not it is allocated or locked.
    e->flags &= ~POOL_FLAG_LOCKED;
    g_lastError = POOL_NO_ERROR;
    return true;
}

bool PoolFree(HPOOLBLOCK handle) {
    std::lock_guard lock(g_poolMutex);
    PoolEntry* e = FindLocked(handle);
    if (e == nullptr) return false;
    if (!(e->flags & POOL_FLAG_ALLOCATED)) {
        g_lastError = POOL_INVALID_HANDLE;
        return false;
    }
    // A locked block is freed as well. Only the base bits remain afterwards.
    std::free(e->address);
    e->address = nullptr;
    e->size = 0;
    e->flags &= ~(POOL_FLAG_ALLOCATED | POOL_FLAG_IN_USE | POOL_FLAG_LOCKED);
    g_lastError = POOL_NO_ERROR;
    return true;
}

size_t PoolSize(HPOOLBLOCK handle) {
    std::lock_guard lock(g_poolMutex);
    PoolEntry* e = FindLocked(handle);
    // Gives 0 both for an invalid handle and for a zero-size block.
    return e ? e->size : 0;
}

bool PoolIsAllocated(HPOOLBLOCK handle) {
    std::lock_guard lock(g_poolMutex);
    PoolEntry* e = FindLocked(handle);
    return e != nullptr && (e->flags & POOL_FLAG_ALLOCATED);
}

uint32_t PoolFlags(HPOOLBLOCK handle) {
    std::lock_guard lock(g_poolMutex);
    PoolEntry* e = FindLocked(handle);
    // Gives 0 for an invalid handle, while a free entry still shows POOL_FLAG_BASE.
    return e ? e->flags : 0;
}

int PoolLastError() {
    std::lock_guard lock(g_poolMutex);
    return g_lastError;
}
