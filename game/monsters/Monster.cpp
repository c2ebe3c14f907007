/*
 * Turns a catalogue row, a level and a side into the stats, texts, colours and idle motions that a
 * monster's pictures show. The stats are computed from the row's coefficients on each call, while
 * the battle values are copies taken by ResetBattleData, which has to run again before a changed
 * level shows in them. The constructor ties this together: it makes the three views, looks up the
 * row, fills the battle values and, for the player's side, builds the status card or leaves it for
 * later. The text builders go through the virtual getters, except for the coefficient letters,
 * which come straight from the row.
 */
#include "game/monsters/Monster.h"

#include <charconv>
#include <climits>
#include <stdexcept>

#include "engine/core/Bind.h"
#include "game/monsters/LineUps.h"
#include "game/monsters/SkillRecord.h"

namespace jewelkin {
namespace {

// Game values use 32-bit arithmetic that wraps instead of clamping.
int32_t Mul32(int32_t a, int32_t b) {
  // Signed overflow is undefined in C++, so the product is taken unsigned, modulo 2^32, and then
  // converted back: 2147483647 times 2 gives -2.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Gives the text before the first separator, or the whole text when there is none. The separator
// is matched as a whole string, so a multi-byte one such as the Japanese comma is never cut in
// half.
std::string UpTo(const std::string& text, std::string_view separator) {
  const size_t at = text.find(separator);
  return at == std::string::npos ? text : text.substr(0, at);
}

void AppendNumber(std::string& out, int32_t value) {
  // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of room.
  // No terminator is written; the append goes by length.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

// A battle value, coloured when it differs from the stat: green above it, red below, magenta
// below zero.
void AppendCompareLine(std::string& out, int32_t current, int32_t stat) {
  if (current == stat) {
    AppendNumber(out, current);
    return;
  }
  out += "<color=";
  // The comparison with the stat comes first, so a negative value above a still lower stat is
  // green; magenta is left for negative values below the stat.
  out += current > stat ? "#88ff88" : current >= 0 ? "#ff8888" : "#ff88ff";
  out += "><b>";
  AppendNumber(out, current);
  out += "</b></color>";
}

}  // namespace

namespace {

Frame ScaleTo(engine::Vec3 v) {
  Frame f;
  f.set_scale(v);
  return f;
}
Frame Move(engine::Vec3 v) {
  Frame f;
  f.set_position(v);
  return f;
}
Frame ScaleToAndMove(engine::Vec3 scale, engine::Vec3 offset) {
  Frame f = ScaleTo(scale);
  f.set_position(offset);
  return f;
}

}  // namespace

const FrameTable Monster::frames_BlinkWood =
    MakeFrameTable({ScaleTo({1, 1, 1}), ScaleTo({1, 1, 1}), ScaleTo({0.8f, 1.2f, 1})});
const FrameTable Monster::frames_BlinkFire =
    MakeFrameTable({Move({5, -20, 0}), Move({-10, -20, 0}), Move({10, -20, 0}), Move({-5, -20, 0}),
                    Move({0, -20, 0}), Move({0, 50, 0}), Move({0, 0, 0}), Move({0, 50, 0})});
const FrameTable Monster::frames_BlinkEarth = MakeFrameTable(
    {ScaleToAndMove({1, 1, 1}, {0, 32, 0}), ScaleToAndMove({1, 0.75f, 1}, {0, -32, 0})});
const FrameTable Monster::frames_BlinkMetal = MakeFrameTable(
    {Move({0, 5, 0}), Move({0, -5, 0}), Move({0, 5, 0}), Move({0, -5, 0}), Move({0, 0, 0}),
     Move({0, 0, 0}), Move({0, 15, 0}), Move({0, 15, 0}), Move({0, 20, 0}), Move({0, -50, 0})});
const FrameTable Monster::frames_BlinkWater =
    MakeFrameTable({Move({10, 5, 0}), Move({-10, -5, 0}), Move({-20, 0, 0}), Move({-10, 5, 0}),
                    Move({10, -5, 0}), Move({20, 0, 0})});

// Elements without a motion give a null table, so whoever starts the animation has to allow for
// one.
FrameTable Monster::frames_Blink() const {
  switch (element()) {
    case Element::Wood:
      return frames_BlinkWood;
    case Element::Fire:
      return frames_BlinkFire;
    case Element::Earth:
      return frames_BlinkEarth;
    case Element::Metal:
      return frames_BlinkMetal;
    case Element::Water:
      return frames_BlinkWater;
    default:
      return nullptr;
  }
}

// The views receive this monster while base_monster is still null, so their constructors may keep
// the reference but must not read a stat, name or element through it.
Monster::Monster(int32_t id, int32_t level, Camp camp_, CardBuild card_build)
    : camp(camp_),
      id_(id),
      level_(level),
      card_(std::make_unique<StatusCard>(*this)),
      panel_(std::make_unique<BattlePanel>(*this)),
      entity_(std::make_unique<FieldEntity>(*this)) {
  // The id doubles as the index into the catalogue, which therefore has to be loaded before a
  // monster is made. A bad id throws here, before anything reads the row.
  if (id < 0 || static_cast<size_t>(id) >= ResourceManager::base_monsters.size())
    throw std::out_of_range("Monster: no catalogue row " + std::to_string(id));
  base_monster = ResourceManager::base_monsters[static_cast<size_t>(id)];
  // Needs both the row, for the stats, and the panel, which it checks for a text to refresh.
  ResetBattleData();
  if (camp != Camp::Self) return;
  if (card_build == CardBuild::kLater)
    card_->BuildLater();
  else
    card_->Build();
}

Monster::~Monster() = default;

int32_t Monster::attack() const {
  return Mul32(base_monster->attack_coefficient, level());
}
int32_t Monster::defense() const {
  return Mul32(base_monster->defense_coefficient, level());
}
int32_t Monster::speed() const {
  return Mul32(base_monster->speed_coefficient, level());
}
int32_t Monster::vitality() const {
  // Three times the scale of the other stats: coefficient 4 at level 10 gives 4 * 10 * 3 = 120,
  // where an attack coefficient of 4 gives 40.
  return Mul32(Mul32(base_monster->vitality_coefficient, level()), 3);
}

engine::SpriteRef Monster::sprite() const {
  return ResourceManager::GetMonsterSprite(icon());
}

engine::SpriteRef Monster::sprite_element() const {
  const auto e = static_cast<size_t>(element());
  // An element beyond the loaded sprites gives a null sprite instead of reading past the end; a
  // negative value would become a huge index and fail the same test.
  return e < ResourceManager::sprite_Element.size() ? ResourceManager::sprite_Element[e] : nullptr;
}

int32_t Monster::max_level() const {
  if (camp != Camp::Self) return level();
  return SkillRecord::Rank(element());
}

std::string Monster::e_name_short() const {
  return UpTo(e_name(), ",");
}
std::string Monster::j_name_short() const {
  return UpTo(j_name(), "、");
}
std::string Monster::emoji_element() const {
  return ElementToEmoji(element());
}
std::string Monster::e_element() const {
  return ElementToEnglish(element());
}
std::string Monster::j_element() const {
  return ElementToJapanese(element());
}

engine::Color Monster::color_element() const {
  switch (element()) {
    case Element::Wood:
      return color_wood;
    case Element::Fire:
      return color_fire;
    case Element::Earth:
      return color_earth;
    case Element::Metal:
      return color_metal;
    case Element::Water:
      return color_water;
    default:
      return color_void;
  }
}

engine::Color Monster::color_camp() const {
  switch (camp) {
    case Camp::Self:
      return color_self;
    case Camp::Enemy:
      return color_enemy;
    case Camp::Ally:
      return color_ally;
    default:
      return engine::Color::White();
  }
}

std::string Monster::rarity_string() const {
  switch (rarity()) {
    case 1:
      return "★";
    case 2:
      return "★★";
    case 3:
      return "★\n★★";
    case 4:
      return "★★\n★★";
    case 5:
      return "★★\n★★★";
    default:
      // Every rarity outside 1 to 5, zero included, ends up here with seven stars.
      return "★★\n★★★\n★★";
  }
}

std::string Monster::attribute_string() const {
  return std::to_string(attack()) + "\n" + std::to_string(defense()) + "\n" +
         std::to_string(speed()) + "\n" + std::to_string(vitality());
}

char Monster::CoefficientLetter(int32_t coefficient) {
  switch (coefficient) {
    case 2:
      return 'B';
    case 3:
      return 'A';
    case 4:
      return 'S';
    // Covers 1 and also any value outside 2 to 4, so a coefficient of 5 would read as C, not as
    // something above S.
    default:
      return 'C';
  }
}

// Keeps the line order of attribute_string (attack, defense, speed, vitality), so that line n of
// one belongs to line n of the other.
std::string Monster::attribute_coefficient_string() const {
  const BaseMonster& b = *base_monster;
  return std::string{
      CoefficientLetter(b.attack_coefficient), '\n', CoefficientLetter(b.defense_coefficient), '\n',
      CoefficientLetter(b.speed_coefficient),  '\n', CoefficientLetter(b.vitality_coefficient)};
}

std::string Monster::battle_attribute_string() const {
  std::string out;
  WriteBattleAttributes(out);
  return out;
}

void Monster::WriteBattleAttributes(std::string& out) const {
  out.clear();
  AppendCompareLine(out, current_attack, attack());
  out += '\n';
  AppendCompareLine(out, current_defense, defense());
  out += '\n';
  AppendCompareLine(out, current_speed, speed());
}

void Monster::WriteLongestBattleAttributes(std::string& out) {
  out.clear();
  for (int line = 0; line < 3; ++line) {
    if (line > 0) out += '\n';
    // The least value against a stat of 0 takes the coloured branch with the longest number: 7 + 7
    // + 4 + 11 + 12 = 41 bytes a line. Changing the markup in AppendCompareLine means changing
    // kBattleAttributesMost too.
    AppendCompareLine(out, INT32_MIN, 0);
  }
}

std::string Monster::ElementName(Element element) {
  switch (element) {
    case Element::Wood:
      return "Wood";
    case Element::Fire:
      return "Fire";
    case Element::Earth:
      return "Earth";
    case Element::Metal:
      return "Metal";
    case Element::Water:
      return "Water";
    default:
      return "Void";
  }
}

void Monster::SetRecent() {
  // Counting up before copying makes each later mark the larger one; from the initial 0, the first
  // monster marked gets 1, above the 0 of an unmarked one.
  ++recent_number;
  recent = recent_number;
}

void Monster::ResetBattleData() {
  current_attack = attack();
  current_defense = defense();
  current_speed = speed();
  current_vitality = vitality();
  // The attribute text stands for a built panel; without it there is nothing to refresh, as when
  // the constructor calls this.
  if (panel_->text_Attribute) panel_->Update();
}

// Leaves the status card alone; DropCard removes that separately.
void Monster::Dispose() {
  panel_->Destroy();
  entity_->Forget();
}

void Monster::set_entity(std::unique_ptr<FieldEntity> entity) {
  // The entity held until now is destroyed here, so a reference taken earlier from entity() must
  // not be used afterwards.
  entity_ = std::move(entity);
}

std::string Monster::battle_panel_name() const {
  if (camp == Camp::Self) return "BattlePanel_" + std::to_string(id());
  const LineUps::MonsterList& line_up = camp == Camp::Enemy ? LineUps::enemies : LineUps::allies;
  // Compares addresses, not ids, and counts from 1: the friend at index 1 becomes "FriendPanel_2".
  // The result follows the line-up at the time of the call, so a name taken before the monster
  // joined ends in 0 and has to be asked for again.
  size_t place = 0;
  for (size_t i = 0; i < line_up.size(); ++i)
    if (line_up[i].get() == this) place = i + 1;
  return (camp == Camp::Enemy ? "EnemyPanel_" : "FriendPanel_") + std::to_string(place);
}

}  // namespace jewelkin
