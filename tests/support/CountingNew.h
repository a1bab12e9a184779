// Counts the allocations of a test program while g_counting is set, for the
// paths that must allocate nothing (a camera frame, a kept window DC). It
// replaces the global operator new and delete: include it in exactly one
// source file of a test program, and build that file with
// -Wno-mismatched-new-delete under GCC, which takes the malloc-backed pair
// for a mismatch where it inlines them.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<bool> g_counting{false};
inline std::atomic<long> g_allocations{0};

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The nothrow form too, so that what it allocates meets the delete above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
    return std::malloc(size ? size : 1);
}
