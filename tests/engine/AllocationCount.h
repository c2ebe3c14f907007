#pragma once

// Heap allocations made through operator new on the calling thread, counted by the test
// binary's own operator new (AllocationCount.cpp). A sanitizer build keeps its own allocator,
// so there nothing is counted: counting() is false and a test of allocations skips.
//
//   AllocationCount count;
//   text->set_text("...");
//   EXPECT_EQ(count.since(), 0);
class AllocationCount {
 public:
  AllocationCount() : start_(Now()) {}
  // Allocations since this object was made (or last reset).
  long since() const { return Now() - start_; }
  void Reset() { start_ = Now(); }
  // This build counts allocations.
  static bool counting();

 private:
  static long Now();
  long start_;
};
