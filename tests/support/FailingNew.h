// Replaces the global allocation functions of a test program so that
// allocations fail while a test says so: every form, throwing or not, so
// that what one allocates another may free. Include it in exactly one source
// file of a test program of its own, built with -Wno-mismatched-new-delete
// under GCC.
#pragma once

#include <cstdlib>
#include <new>

// While non-zero, every allocation of at least this many bytes fails (1: all).
inline std::size_t g_failAllocationsFrom = 0;

inline void* FailingAllocate(std::size_t size) {
    const std::size_t bytes = size ? size : 1;
    return g_failAllocationsFrom && bytes >= g_failAllocationsFrom ? nullptr : std::malloc(bytes);
}

inline void* FailingAllocateOrThrow(std::size_t size) {
    void* p = FailingAllocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void* operator new(std::size_t size) { return FailingAllocateOrThrow(size); }
void* operator new[](std::size_t size) { return FailingAllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return FailingAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return FailingAllocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
