// Counts the heap allocations of a benchmark: include it in exactly one source file of a bench
// executable (each bench/*.cpp is its own executable), since it replaces the global operator new
// and operator delete. Read gAllocations before and after the work being measured.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> gAllocations{0};

// Kept out of line so the compiler pairs new with delete rather than the malloc and free inside
// them, which it would otherwise report as a mismatched allocation and release.
[[gnu::noinline]] void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
