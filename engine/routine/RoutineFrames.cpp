/*
 * Recycles coroutine frames through seven free lists, one for each power-of-two size. Take pops a
 * frame from the list ClassOf picks, or goes to the heap when that list is empty or the frame is
 * too large for any. Give works out the class again from the byte count, as the frame does not
 * record it, so both calls must name the same size. Lists, counts and the heap tally sit in one
 * pool behind one mutex.
 */
#include "engine/routine/RoutineFrames.h"

#include <array>
#include <mutex>
#include <new>

namespace engine {
namespace {

constexpr size_t kClasses = 7;  // 64, 128, ... 4096
static_assert(RoutineFrames::kSmallest << (kClasses - 1) == RoutineFrames::kLargest);

// The link is written into the first bytes of the free frame itself, so the lists need no memory
// of their own.
struct FreeFrame {
  FreeFrame* next;
};

struct Pool {
  std::mutex lock;
  std::array<FreeFrame*, kClasses> free{};
  std::array<size_t, kClasses> counts{};
  long heapFrames = 0;
};

Pool& State() {
  static Pool* pool = new Pool;  // outlives every static routine destroyed at exit
  return *pool;
}

// The class of a frame of `bytes`, or kClasses for one too large for any.
size_t ClassOf(size_t bytes) {
  // 100 bytes: 64 is too small and 128 fits, so class 1. 4097 bytes passes all seven sizes and
  // gives 7, which is kClasses.
  size_t c = 0;
  size_t size = RoutineFrames::kSmallest;
  while (c < kClasses && size < bytes) {
    size <<= 1;
    ++c;
  }
  return c;
}

size_t ClassBytes(size_t c) {
  return RoutineFrames::kSmallest << c;
}

}  // namespace

void* RoutineFrames::Take(size_t bytes) {
  const size_t c = ClassOf(bytes);
  Pool& p = State();
  {
    std::lock_guard<std::mutex> hold(p.lock);
    if (c < kClasses && p.free[c]) {
      FreeFrame* f = p.free[c];
      p.free[c] = f->next;
      --p.counts[c];
      return f;
    }
    ++p.heapFrames;
  }
  // Takes the whole class size, not just the bytes asked for, so the frame can later serve any
  // request of its class.
  return ::operator new(c < kClasses ? ClassBytes(c) : bytes);
}

void RoutineFrames::Give(void* frame, size_t bytes) noexcept {
  if (!frame) return;
  const size_t c = ClassOf(bytes);
  if (c == kClasses) {
    ::operator delete(frame);
    return;
  }
  Pool& p = State();
  std::lock_guard<std::mutex> hold(p.lock);
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = p.free[c];
  p.free[c] = f;
  ++p.counts[c];
}

void RoutineFrames::Reserve(size_t largest, size_t count) {
  const size_t last = ClassOf(largest);
  for (size_t c = 0; c < kClasses && c <= last; ++c) {
    // freeCount and Give each lock the mutex, which is not recursive, so it must not be held here.
    while (freeCount(ClassBytes(c)) < count) {
      void* frame = ::operator new(ClassBytes(c));
      Give(frame, ClassBytes(c));
    }
  }
}

size_t RoutineFrames::freeCount(size_t bytes) {
  const size_t c = ClassOf(bytes);
  if (c == kClasses) return 0;
  Pool& p = State();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.counts[c];
}

long RoutineFrames::heapFrames() {
  Pool& p = State();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.heapFrames;
}

void RoutineFrames::Release() {
  Pool& p = State();
  std::lock_guard<std::mutex> hold(p.lock);
  for (size_t c = 0; c < kClasses; ++c) {
    while (FreeFrame* f = p.free[c]) {
      p.free[c] = f->next;
      ::operator delete(f);
    }
    p.counts[c] = 0;
  }
}

}  // namespace engine
