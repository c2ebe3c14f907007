#pragma once

#include <cstdint>

namespace engine {

// The one random generator of the game. The algorithm is fixed so that a seed gives the same
// sequence on every platform and compiler:
//   seeding:  z = (uint64)(uint32)seed; four times: z += 0x9E3779B97F4A7C15, w = z,
//             w = (w ^ (w >> 30)) * 0xBF58476D1CE4E5B9, w = (w ^ (w >> 27)) * 0x94D049BB133111EB,
//             w ^= w >> 31, state word i = low 32 bits of w  (SplitMix64);
//             an all-zero state cannot arise in practice but is replaced by {1, 0, 0, 0};
//   next():   xoshiro128** on four 32-bit words: r = rotl(s1 * 5, 7) * 9; t = s1 << 9;
//             s2 ^= s0; s3 ^= s1; s1 ^= s2; s0 ^= s3; s2 ^= t; s3 = rotl(s3, 11); return r;
//   Range(int min, int max):  max <= min gives min (no draw); otherwise one draw r and
//             min + ((uint64)r * (max - min) >> 32)  (upper end excluded);
//   value():  one draw r, (r >> 9) / 8388607.0f, so 0 and 1 are both reachable;
//   Range(float min, float max): v = value(), min * (1 - v) + max * v  (both ends included).
// Before the first InitState the generator is seeded from the system clock.
struct Random {
  static void InitState(int32_t seed);
  static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float value();

  static uint32_t NextUInt32();  // one raw draw
};

// A generator of its own with the same algorithm and the same draws for a seed, for a sequence
// that must not shift when other code draws from Random in between (a battle's rules, whose
// rolls must not depend on how many animation frames ran between two hits).
class RandomStream {
 public:
  RandomStream() { Seed(0); }
  explicit RandomStream(int32_t seed) { Seed(seed); }
  void Seed(int32_t seed);
  int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  float Range(float minInclusive, float maxInclusive);
  float value();
  uint32_t NextUInt32();

 private:
  uint32_t s_[4];
};

}  // namespace engine
