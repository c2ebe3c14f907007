#pragma once

#include <cstdint>
#include <string>

namespace jewelkin {

// A whole number with its digits grouped in threes by commas ("#,0"), as every screen shows
// totals, XP and vitality: 1234567 is "1,234,567".
std::string FormatNumber(uint64_t value);

}  // namespace jewelkin
