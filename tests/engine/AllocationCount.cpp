#include "tests/engine/AllocationCount.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define JEWELKIN_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define JEWELKIN_SANITIZED 1
#endif

namespace {
// Per thread: a test counts its own work, not what a worker thread does meanwhile. Constant
// initialised, so reading it inside operator new needs no set-up of its own.
thread_local long tAllocations = 0;
}  // namespace

long AllocationCount::Now() {
  return tAllocations;
}

#ifndef JEWELKIN_SANITIZED

bool AllocationCount::counting() {
  return true;
}

// Every form of new that can be paired with the deletes below goes through malloc, and every
// delete through free, so an allocation made by one form is released by any other.
[[gnu::noinline]] void* operator new(std::size_t n) {
  ++tAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++tAllocations;
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

#else

bool AllocationCount::counting() {
  return false;
}

#endif
