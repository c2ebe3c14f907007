/*
 * Draws what a treasure box gives and works out the odds that can be shown for it. The jewel count
 * draw and its odds use the same constants, so a changed chance moves both. OddsText joins the
 * rarity, count and key odds into one text, with Percent writing the numbers. No state is kept
 * between calls.
 */
#include "game/screens/BoxRoomRules.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/Random.h"
#include "game/monsters/BaseMonster.h"
#include "game/monsters/Element.h"

namespace jewelkin {
namespace {

// ForRank indexes this table by the enum's value, so the rows must stay in the order Gold 0,
// Silver 1, Bronze 2.
const std::array<BoxRoomRules::Box, 3> kBoxes = {{
    {BoxRank::Gold, 3, {1, 0.92156863f, 0.015686275f, 1}, "Gold Box", "ゴールドの宝箱"},
    {BoxRank::Silver, 2, {0, 1, 1, 1}, "Silver Box", "シルバーの宝箱"},
    {BoxRank::Bronze, 1, {1, 1, 1, 1}, "Bronze Box", "ブロンズの宝箱"},
}};

}  // namespace

const BoxRoomRules::Box& BoxRoomRules::ForRank(BoxRank rank) {
  return kBoxes.at(static_cast<size_t>(rank));
}

std::array<double, 6> BoxRoomRules::RarityOdds(int32_t lower_limit) {
  std::array<double, 6> odds{};
  const int32_t top = BaseMonster::TOP_RARITY;
  const double stop = BaseMonster::RARITY_STOP_CHANCE;
  if (lower_limit < 1) lower_limit = 1;
  if (lower_limit >= top) {
    odds[static_cast<size_t>(top)] = 1;
    return odds;
  }
  double reach = 1;  // the chance of getting as far as rarity r
  // Each step stops at r with the stop chance s or goes on. With a top of 5, a limit of 3 gives s,
  // (1 - s)s and (1 - s)², which add up to 1.
  for (int32_t r = lower_limit; r < top; ++r) {
    odds[static_cast<size_t>(r)] = reach * stop;
    reach *= 1 - stop;
  }
  odds[static_cast<size_t>(top)] = reach;
  return odds;
}

BoxRoomRules::JewelCountOdds BoxRoomRules::JewelCounts() {
  const double ten = TEN_JEWELS_CHANCE;
  const double two = TWO_JEWELS_CHANCE;
  // The two-jewel test counts only after the ten-jewel test failed: 0.99 × 0.9 = 89.1%, 0.99 × 0.1
  // = 9.9%, and 1%.
  return {(1 - ten) * (1 - two), (1 - ten) * two, ten};
}

int32_t BoxRoomRules::DrawJewelCount() {
  if (engine::Random::value() < TEN_JEWELS_CHANCE) return 10;
  if (engine::Random::value() < TWO_JEWELS_CHANCE) return 2;
  return 1;
}

int32_t BoxRoomRules::DrawJewel(int32_t lower_limit) {
  return BaseMonster::ChooseMonsterIDAtRandom(BaseMonster::DrawRarity(lower_limit), Element::Void);
}

bool BoxRoomRules::DrawSilverKey() {
  return engine::Random::value() < SILVER_KEY_CHANCE;
}

std::string BoxRoomRules::Percent(double chance) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", std::round(chance * 10000) / 100);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  // The point ends the stripping of zeros, so 60.00 becomes "60." and then "60", not "6".
  if (text.back() == '.') text.pop_back();
  return text + "%";
}

std::string BoxRoomRules::OddsText(int32_t lower_limit) {
  const std::array<double, 6> odds = RarityOdds(lower_limit);
  std::string rarities;
  int32_t on_line = 0;
  for (int32_t r = 1; r <= BaseMonster::TOP_RARITY; ++r) {
    if (odds[static_cast<size_t>(r)] <= 0) continue;
    if (on_line == 3) {
      rarities += "\n";
      on_line = 0;
    } else if (on_line > 0) {
      rarities += "   ";
    }
    rarities += "★" + std::to_string(r) + ": " + Percent(odds[static_cast<size_t>(r)]);
    ++on_line;
  }
  const JewelCountOdds counts = JewelCounts();
  return "<b>Chances / 確率</b>\n" + rarities +
         "\nTwo jewels / ジュエル2個: " + Percent(counts.two) +
         "\nTen jewels / ジュエル10個: " + Percent(counts.ten) +
         "\nSilver Key / シルバーキー: " + Percent(SILVER_KEY_CHANCE);
}

}  // namespace jewelkin
