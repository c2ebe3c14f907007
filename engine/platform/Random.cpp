/*
 * Turns a seed into a repeatable stream of numbers by filling four state words and then advancing
 * them one step per draw. Random works on the single global state here, while RandomStream passes
 * its own words to the same helpers, so both give equal draws for equal seeds. Changing a helper
 * changes the sequence of both.
 */
#include "engine/platform/Random.h"

#include <chrono>

namespace engine {
namespace {

struct State {
  uint32_t s[4];
  bool seeded = false;
};

State g_state;

constexpr uint32_t Rotl(uint32_t x, int k) {
  // k must stay between 1 and 31, because shifting 32 bits by 32 is undefined.
  return (x << k) | (x >> (32 - k));
}

void SeedWords(uint32_t (&s)[4], int32_t seed) {
  // The unsigned cast stops sign extension: seed -1 becomes 0x00000000FFFFFFFF rather than 64 set
  // bits.
  uint64_t z = static_cast<uint32_t>(seed);
  for (uint32_t& word : s) {
    z += 0x9E3779B97F4A7C15ull;
    uint64_t w = z;
    w = (w ^ (w >> 30)) * 0xBF58476D1CE4E5B9ull;
    w = (w ^ (w >> 27)) * 0x94D049BB133111EBull;
    w ^= w >> 31;
    word = static_cast<uint32_t>(w);
  }
  // From an all-zero state every later draw would be 0.
  if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

uint32_t Next(uint32_t (&s)[4]) {
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int32_t RangeOf(uint32_t draw, int32_t minInclusive, int32_t maxExclusive) {
  // Widened first, since the span from INT32_MIN to INT32_MAX does not fit in int32_t.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Scales without a modulo: for span 6, draw 0x80000000 gives 3 and the largest draw gives 5.
  const uint64_t offset = (static_cast<uint64_t>(draw) * span) >> 32;
  return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float ValueOf(uint32_t draw) {
  // The 23 bits left reach 8388607 at most, which a float holds exactly.
  return static_cast<float>(draw >> 9) / 8388607.0f;
}

void Seed(int32_t seed) {
  SeedWords(g_state.s, seed);
  g_state.seeded = true;
}

}  // namespace

void Random::InitState(int32_t seed) {
  Seed(seed);
}

uint32_t Random::NextUInt32() {
  if (!g_state.seeded) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Seed(static_cast<int32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
  }
  return Next(g_state.s);
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return RangeOf(NextUInt32(), minInclusive, maxExclusive);
}

float Random::value() {
  return ValueOf(NextUInt32());
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float v = value();
  return minInclusive * (1.0f - v) + maxInclusive * v;
}

void RandomStream::Seed(int32_t seed) {
  SeedWords(s_, seed);
}

uint32_t RandomStream::NextUInt32() {
  return Next(s_);
}

int32_t RandomStream::Range(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return RangeOf(NextUInt32(), minInclusive, maxExclusive);
}

float RandomStream::value() {
  return ValueOf(NextUInt32());
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
  const float v = value();
  return minInclusive * (1.0f - v) + maxInclusive * v;
}

}  // namespace engine
