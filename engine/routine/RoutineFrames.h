#pragma once

#include <cstddef>

namespace engine {

// Where the routines' coroutine frames live. Every Routine's frame is taken from here when the
// routine function is called (its promise's operator new) and given back when the coroutine is
// destroyed: collected by the scheduler after it finished or was stopped or its host was
// destroyed, dropped unstarted, or finished as a routine another one awaited. A caller never
// takes or gives a frame itself.
//
// Frames are kept in classes by size (powers of two from kSmallest to kLargest bytes). A frame
// given back goes on its class's free list and is never returned to the system; the next frame
// of that class takes it. So once a screen's routines have run, or its load has reserved frames
// (Reserve), starting routines allocates nothing. A frame larger than kLargest comes from the heap
// and goes back to it. A frame is never reused while its routine exists: a scene that ends with
// routines still running gives their frames back when the scheduler collects them (their host is
// gone), and the next scene reuses them. Release frees the free frames (tests, memory warnings).
// The frames are the scheduler's: taken and given back on one thread at a time (a lock guards
// the lists, so a routine destroyed elsewhere is still safe).
class RoutineFrames {
 public:
  static constexpr size_t kSmallest = 64;
  static constexpr size_t kLargest = 4096;

  static void* Take(size_t bytes);
  static void Give(void* frame, size_t bytes) noexcept;
  // Tops up the free list of every class up to `largest` bytes to at least `count` frames.
  static void Reserve(size_t largest, size_t count);
  // Free frames waiting in the class that a frame of `bytes` belongs to (0 for a heap frame).
  static size_t freeCount(size_t bytes);
  // Frames taken from the heap so far: for a class running dry, and for every large frame.
  static long heapFrames();
  // Frees every free frame; frames in use stay theirs.
  static void Release();
};

}  // namespace engine
