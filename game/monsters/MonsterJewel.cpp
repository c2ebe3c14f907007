// The jewel rule of the player's monsters (kept apart from the roster and stats in Monster.cpp).
#include <cmath>
#include <string>

#include "game/monsters/Monster.h"
#include "game/monsters/SkillRecord.h"

namespace jewelkin {

namespace {

// "#,0": decimal digits grouped by thousands with commas.
std::string Grouped(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in before a digit when the digits still to write, this one included, are a
    // multiple of three. For 1234567 that happens with six and three left, giving "1,234,567"; the
    // test on i keeps a comma off the front of "123".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string Growth(int32_t before, int32_t after) {
  return std::to_string(before) + " +" + std::to_string(after - before) + " ⇒ " +
         std::to_string(after);
}

// Halves and rounds up, so 13 gives 6.5 and then 7.
int32_t HalfUp(double value) {
  return static_cast<int32_t>(std::ceil(value * 0.5));
}

}  // namespace

int32_t Monster::LevelUp(std::string& message) {
  const int32_t L = level();
  const int32_t M = max_level();
  if (L < M && L > 0) {
    // Read before set_level, because the message below shows each stat as old value, gain and new
    // value.
    const int32_t attack0 = attack(), defense0 = defense(), speed0 = speed(),
                  vitality0 = vitality();
    // Moves to the midpoint between level and maximum, rounded up: 3 of 10 becomes 7, then 9, then
    // 10. As L is below M, each jewel adds at least one level and never passes M.
    set_level(HalfUp(static_cast<double>(L) + static_cast<double>(M)));
    card().Update();
    message = emoji_element() + "<i>" + e_name_short() + "</i> has grown up!\n" + emoji_element() +
              "<i>" + j_name_short() + "</i> が成長した！\n      Carat: " + Growth(L, level()) +
              "\n    Attack: " + Growth(attack0, attack()) +
              "\nDefense: " + Growth(defense0, defense()) +
              "\n    Speed: " + Growth(speed0, speed()) +
              "\n  Vitality: " + Growth(vitality0, vitality());
  } else if (L < M && L == 0) {
    // The first jewel starts the monster at half its maximum, rounded up: 5 gives 3, and 1 gives
    // 1.
    set_level(HalfUp(static_cast<double>(M)));
    card().Initialize();
    message = "You got a new jewel of summoning:\n" + emoji_element() + "<i>" + e_name() +
              "</i>!\n\n新しい召喚ジュエルを獲得:\n" + emoji_element() + "<i>" + j_name() +
              "</i>！";
  } else {
    set_level(M);
    card().Update();
    // The award is the square of the maximum level, so 12 earns 144 and 40 earns 1600, shown as
    // "1,600".
    const uint64_t X = static_cast<uint64_t>(static_cast<double>(M) * static_cast<double>(M));
    SkillRecord::AddExperience(element(), X);
    message = emoji_element() + "<i>" + e_name_short() +
              "</i> can't level up any more!\nInstead you've earned " + Grouped(X) + " XP for " +
              e_element() + " skill!\n\n" + emoji_element() + "<i>" + j_name_short() +
              "</i> はこれ以上レベルアップできない！\n代わりに" + j_element() + "のスキルXPを" +
              Grouped(X) + "ポイント獲得！";
  }
  return level();
}

}  // namespace jewelkin
