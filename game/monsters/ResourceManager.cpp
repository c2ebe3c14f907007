/*
 * Turns the text catalogue into shared, read-only monster records and keeps monster pictures by
 * name once they have been looked up. Each line goes through ParseMonsterRow, whose helpers throw
 * on bad numbers; ReadMonsters adds the row and line to the message and hands it to Fail.
 * ReadMonsters only appends, so the catalogue has to be empty before it runs, which ReadResources
 * sees to before it calls ReadShared. Pictures are not loaded with the catalogue but at the first
 * request for their name.
 */
#include "game/monsters/ResourceManager.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/platform/Assets.h"
#include "engine/render/SpriteStore.h"

namespace jewelkin {

namespace {

constexpr size_t kCatalogueColumns = 14;

// The range from tab to carriage return also takes in line feed, vertical tab and form feed. Bytes
// of Japanese UTF-8 text fall outside it whether char is signed or not, and no locale is involved.
bool IsNumberSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A plain decimal integer with optional surrounding white space and sign.
template <typename T>
T ParseInteger(std::string_view text, const char* column) {
  // Trimming works on this view; text stays whole so that the error can quote the column as it was
  // written.
  std::string_view s = text;
  while (!s.empty() && IsNumberSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsNumberSpace(s.back())) s.remove_suffix(1);
  bool negative = false;
  // The sign is removed by hand because from_chars accepts none for an unsigned type. Only one is
  // taken, so "+-5" still has a sign in front of its digits and is refused.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  // The end check refuses "12x", where from_chars would stop happily after 12, and ec refuses an
  // empty rest or a number too big for 64 bits.
  const bool digits_only = !s.empty() && ec == std::errc() && end == s.data() + s.size();
  const auto fail = [&](const char* why) {
    return std::runtime_error(std::string("column ") + column + " \"" + std::string(text) + "\" " +
                              why);
  };
  if (!digits_only) throw fail("is not a decimal integer");
  constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<T>::max());
  if (negative) {
    if constexpr (std::is_unsigned_v<T>) {
      // An unsigned column accepts "-0" as 0 but no other negative number.
      if (magnitude != 0) throw fail("is out of range");
      return 0;
    } else {
      // The negative side reaches one further than the positive: for int32_t, -2147483648 passes
      // while +2147483648 does not. The negation is done in 64 bits because that magnitude does
      // not fit in int32_t.
      if (magnitude > kMax + 1) throw fail("is out of range");
      return static_cast<T>(-static_cast<int64_t>(magnitude));
    }
  }
  if (magnitude > kMax) throw fail("is out of range");
  return static_cast<T>(magnitude);
}

Element ParseElement(std::string_view s) {
  if (s == "火") return Element::Fire;
  if (s == "土") return Element::Earth;
  if (s == "金") return Element::Metal;
  if (s == "水") return Element::Water;
  return Element::Wood;  // "木" and any other text
}

Camp ParseTarget(std::string_view s) {
  if (s == "仲") return Camp::Ally;
  if (s == "敵") return Camp::Enemy;
  return Camp::Self;  // "自" and any other text
}

Attribute ParseAttribute(std::string_view s) {
  if (s == "防") return Attribute::Defense;
  if (s == "速") return Attribute::Speed;
  return Attribute::Attack;  // "攻" and any other text
}

}  // namespace

BaseMonster ResourceManager::ParseMonsterRow(std::string_view line, int32_t index) {
  const auto c = Split(line, '\t');
  // Checked before any column is indexed. Columns beyond the fourteenth are ignored, and so is
  // column 0: the monster's index comes from the caller's row count.
  if (c.size() < kCatalogueColumns)
    throw std::runtime_error("has " + std::to_string(c.size()) + " columns, 14 are needed");
  BaseMonster m;
  m.index = index;
  m.j_name = c[1];
  m.e_name = c[2];
  m.icon = c[3];
  m.element = ParseElement(c[4]);
  m.rarity = ParseInteger<uint32_t>(c[5], "5 (rarity)");
  m.attack_coefficient = ParseInteger<int32_t>(c[6], "6 (attack)");
  m.defense_coefficient = ParseInteger<int32_t>(c[7], "7 (defense)");
  m.speed_coefficient = ParseInteger<int32_t>(c[8], "8 (speed)");
  m.vitality_coefficient = ParseInteger<int32_t>(c[9], "9 (vitality)");
  m.ability_target = ParseTarget(c[10]);
  m.ability_attribute = ParseAttribute(c[11]);
  m.j_ability_name = c[12];
  m.e_ability_name = c[13];
  return m;
}

void ResourceManager::ReadResources() {
  monster_sprites_.clear();
  base_monsters.clear();
  ReadShared();
}

void ResourceManager::ReadMonsters() {
  int32_t index = 0;
  try {
    const std::string text = NormalizeLines(engine::Assets::ReadText("Text/Monsters"));
    // A blank line that reaches this loop is not skipped; it lacks the columns and ends the
    // reading as an error.
    for (std::string_view line : Split(text, '\n')) {
      BaseMonster row;
      try {
        row = ParseMonsterRow(line, index);
      } catch (const std::exception& e) {
        throw std::runtime_error("Text/Monsters row " + std::to_string(index) + " (line " +
                                 std::to_string(index + 1) + ") " + e.what());
      }
      // Summed in 64 bits so that four large coefficients cannot overflow. Coefficients 3, 2, 2
      // and 1 add up to 8, so the row must state rarity 3.
      const int64_t sum = int64_t{row.attack_coefficient} + row.defense_coefficient +
                          row.speed_coefficient + row.vitality_coefficient - 5;
      if (int64_t{row.rarity} != sum)
        Fail(kMonsterFailure, "Text/Monsters row " + std::to_string(index) + " \"" + row.e_name +
                                  "\": rarity " + std::to_string(row.rarity) +
                                  " is not the coefficients' sum minus 5 (" + std::to_string(sum) +
                                  ")");
      // The index advances only together with this push, so in a list that started empty a
      // monster's position equals its index.
      base_monsters.push_back(std::make_shared<const BaseMonster>(std::move(row)));
      ++index;
    }
  } catch (const std::exception& e) {
    // One bad row stops the loop; the rows read before it stay in base_monsters.
    Fail(kMonsterFailure, e.what());
  }
}

engine::SpriteRef ResourceManager::GetMonsterSprite(const std::string& name) {
  if (const auto found = monster_sprites_.find(name); found != monster_sprites_.end())
    return found->second;
  engine::SpriteRef sprite = LoadMonsterSprite(name);
  // An empty result is stored as well, so a name without a picture is not searched for again until
  // the map is cleared.
  monster_sprites_.emplace(name, sprite);
  return sprite;
}

engine::SpriteRef ResourceManager::LoadMonsterSprite(const std::string& name) {
  const std::string asset = "Sprites/Monster/" + name;
  try {
    // No such picture is no sprite; a picture that is there but cannot be loaded is fatal.
    if (!engine::Assets::Exists(asset, ".png")) return nullptr;
    return engine::SpriteStore::Get(asset);
  } catch (const std::exception& e) {
    Fail(kMonsterSpriteFailure, std::string(e.what()) + "\n(while loading \"" + asset + "\")");
    return nullptr;
  }
}

void ResourceManager::ResetForTests() {
  ResetSharedForTests();
  monster_sprites_.clear();
  base_monsters.clear();
}

}  // namespace jewelkin
