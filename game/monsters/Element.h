#pragma once

#include <cstdint>
#include <string>

namespace jewelkin {

// The five elements of the generating cycle; Void is never a catalogue element: bosses carry it,
// and as a filter it means any element. Indexes every per-element array of the save record.
enum class Element : int32_t { Wood = 0, Fire = 1, Earth = 2, Metal = 3, Water = 4, Void = 5 };

inline constexpr int kElementCount = 5;

// The element's sign, and its English and Japanese names with the sign in front (㊍, ㊍Wood,
// ㊍木行); empty for Void or any value outside the cycle.
std::string ElementToEmoji(Element element);
std::string ElementToEnglish(Element element);
std::string ElementToJapanese(Element element);

}  // namespace jewelkin
