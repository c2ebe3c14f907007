#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/platform/Random.h"

using engine::Random;

// The expected draws were worked out by hand-coding the algorithm documented in Random.h, so
// these values pin the sequence every platform must produce for a seed.
TEST(Random, SeedGivesTheDocumentedSequence) {
  struct Case {
    int32_t seed;
    std::vector<uint32_t> draws;
  };
  const Case cases[] = {{0, {3413504692u, 1230390642u, 393209181u, 2793473942u}},
                        {42, {204391854u, 1829846404u, 4021786942u, 3145627450u}},
                        {-7, {3689676563u, 2977962151u, 3997109879u, 3999331412u}}};
  for (const Case& c : cases) {
    Random::InitState(c.seed);
    for (uint32_t expected : c.draws) EXPECT_EQ(Random::NextUInt32(), expected) << c.seed;
  }
  Random::InitState(12345);
  const int32_t range[] = {25, 21, 77, 30, 24, 83, 64, 99};
  for (int32_t expected : range) EXPECT_EQ(Random::Range(0, 100), expected);
  Random::InitState(1);
  for (uint32_t bits : {517000u, 2333479u, 3279009u, 1045743u})
    EXPECT_FLOAT_EQ(Random::value(), static_cast<float>(bits) / 8388607.0f);
}

TEST(Random, IntegerRangeExcludesUpperEndAndDegenerateRangesGiveMin) {
  Random::InitState(7);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int32_t v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, -3), 5);
  // A degenerate range makes no draw: the sequence continues as if it had not been called.
  Random::InitState(9);
  const uint32_t first = Random::NextUInt32();
  Random::InitState(9);
  Random::Range(4, 4);
  EXPECT_EQ(Random::NextUInt32(), first);
  // The widest range does not overflow.
  for (int i = 0; i < 100; ++i) {
    const int32_t v = Random::Range(INT32_MIN, INT32_MAX);
    ASSERT_LT(v, INT32_MAX);
  }
}

TEST(Random, FloatRangesIncludeBothEnds) {
  Random::InitState(3);
  for (int i = 0; i < 5000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const float r = Random::Range(2.0f, 5.0f);
    ASSERT_GE(r, 2.0f);
    ASSERT_LE(r, 5.0f);
  }
  EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}
