/*
 * Implements a boss whose stats are computed from a level and a world number, and which fights
 * through pictures, animations and taps. The constructors settle level, world and name line first,
 * because the stat getters read them on each call. InitializeBattleEntity must run before
 * PutToBattleField, which uses the anchor and picture it stores. A boss's attack runs from
 * AttackTo through HitTo to the target; a hit on the boss goes through TakeDamage, which leads to
 * FallDown once the flash has ended. The action counter is raised when a step begins and lowered
 * when it finishes, often in another method.
 */
#include "game/battle/BossMonster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/Sounds.h"
#include "game/battle/BattleStatus.h"
#include "game/presentation/AnimationPattern.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

using engine::Vec3;

// The boss's vitality bar sits under its picture, which grows to twice the template's size.
constexpr Vec3 kVitalityBarPosition{0, -236, 0};
constexpr Vec3 kVitalityBarScale{1.8f, 1.4f, 1};

// Finds a child of the entity by path. A missing child and a child without the wanted component
// end in the same exception, so callers use the result without a null check.
template <typename T>
T* Part(engine::GameObject* root, std::string_view path) {
  engine::RectTransform* t = root->transform().Find(path);
  T* part = nullptr;
  if (t) {
    if constexpr (std::is_same_v<T, engine::RectTransform>)
      part = t;
    else
      part = t->gameObject()->template GetComponent<T>();
  }
  if (!part)
    throw std::runtime_error("template \"" + root->name + "\" has no usable \"" +
                             std::string(path) + "\"");
  return part;
}

Frame ScaleTo(Vec3 scale) {
  Frame f;
  f.set_scale(scale);
  f.scale_style = AnimationStyle::Absolute;
  return f;
}

const FrameTable& frames_Grow() {
  static const FrameTable table = MakeFrameTable({ScaleTo({2, 2, 2})});
  return table;
}
const FrameTable& frames_Flatten() {
  static const FrameTable table = MakeFrameTable({ScaleTo({8, 0, 1})});
  return table;
}
const ColorTable& colors_Elements() {
  static const ColorTable table =
      MakeColorTable({Monster::color_wood, Monster::color_fire, Monster::color_earth,
                      Monster::color_metal, Monster::color_water});
  return table;
}

const std::string& NameAt(const std::vector<std::string>& names, size_t line) {
  static const std::string none;
  return line < names.size() ? names[line] : none;
}

}  // namespace

// ---- Values ----

int32_t BossMonster::VitalityFactor(int32_t w) {
  // The factor jumps here: world 15 gives 15 x 64 + 64 = 1024, world 16 gives 3968.
  if (w >= 16) return 3968;
  return static_cast<int32_t>(int64_t{w} * 64 + 64);
}

// Multiplies in 64 bits and clamps afterwards, so the product cannot wrap around. Level 10 in
// world 1 gives 10 x 128 = 1280.
int32_t BossMonster::Vitality(int32_t level, int32_t w) {
  const int64_t v = int64_t{level} * VitalityFactor(w);
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t BossMonster::StartingVitality(int32_t vitality, int32_t boss_damage) {
  // std::clamp needs a lower bound no greater than the upper one, so a negative vitality becomes 0
  // first. With vitality 1280, damage 300 leaves 980 and damage 5000 leaves 0.
  const int32_t full = std::max(vitality, 0);
  return full - std::clamp(boss_damage, 0, full);
}

size_t BossMonster::NameLine(int64_t n, size_t count) {
  if (count == 0) return 0;
  const auto c = static_cast<int64_t>(count);
  int64_t line = n % c;
  if (line < 0) line += c;
  return static_cast<size_t>(line);
}

uint64_t BossMonster::DefeatXP(int32_t level) {
  const double xp = std::pow(static_cast<double>(level), 3.0) * 5;
  // Converting a negative double to an unsigned type is undefined, so a level of 0 or less yields
  // 0 here; level 10 goes on with 5000.
  if (!(xp > 0)) return 0;
  if (xp >= 18446744073709551615.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(xp);
}

int32_t BossMonster::NextWorld(int32_t w) {
  return w == std::numeric_limits<int32_t>::max() ? w : w + 1;
}

BossMonster::BossMonster() : Monster(0, 0, Camp::Enemy) {
  const UserStatus& record = *GameStatus::user_status;
  world = record.world_number();
  id_ = static_cast<int32_t>(NameLine(int64_t{world} - 1, ResourceManager::boss_e_names.size()));
  level_ = record.chapter_number();
  // The reset comes after the level and world that the stats are computed from, and before the
  // vitality is set, so that the value reduced by earlier tries stands.
  ResetBattleData();
  current_vitality = StartingVitality(vitality(), record.boss_damage());
}

BossMonster::BossMonster(int32_t id) : Monster(0, 0, Camp::Enemy) {
  // Id 0 is world 1. The sum is taken in 64 bits and capped, so even the largest id cannot
  // overflow.
  world = static_cast<int32_t>(std::min<int64_t>(int64_t{id} + 1, 1 << 30));
  id_ = static_cast<int32_t>(NameLine(id, ResourceManager::boss_e_names.size()));
  level_ = GameStatus::GoalChapter(world);
  ResetBattleData();
}

std::string BossMonster::e_name() const {
  return NameAt(ResourceManager::boss_e_names, static_cast<size_t>(id_));
}
std::string BossMonster::j_name() const {
  return NameAt(ResourceManager::boss_j_names, static_cast<size_t>(id_));
}
int32_t BossMonster::attack() const {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{level_} * 2, INT32_MIN, INT32_MAX));
}
int32_t BossMonster::defense() const {
  return attack();
}
int32_t BossMonster::speed() const {
  return attack();
}
int32_t BossMonster::vitality() const {
  return Vitality(level_, world);
}
engine::SpriteRef BossMonster::sprite() const {
  return ResourceManager::sprite_Warlock;
}
engine::SpriteRef FinalBossMonster::sprite() const {
  return ResourceManager::sprite_FinalWarlock;
}

// ---- On the field ----

void BossMonster::InitializeBossEntity() {
  engine::GameObject* anchor = ResourceManager::CreateNewMonsterBattleEntity();
  set_game_object_Anchor(anchor);
  set_rect_transform_Anchor(&anchor->transform());
  set_rect_transform_BattleEntity(Part<engine::RectTransform>(anchor, "Image_Monster"));
  set_image_BattleEntity(Part<engine::Image>(anchor, "Image_Monster"));
  engine::RectTransform* bar = Part<engine::RectTransform>(anchor, "Slider_Vitality");
  set_rect_transform_Vitality_BattleEntity(bar);
  slider_Vitality_BattleEntity = Part<engine::Slider>(anchor, "Slider_Vitality");
  bar->set_localPosition(kVitalityBarPosition);
  bar->set_localScale(kVitalityBarScale);

  engine::Image* picture = image_BattleEntity();
  picture->color = color_element();
  BattleStatus::animation_manager.AnimationLoopWithRandomInterval(
      rect_transform_BattleEntity(), AnimationPattern::frames_Flip, 1, 5);
  slider_Vitality_BattleEntity->set_maxValue(static_cast<float>(vitality()));
  slider_Vitality_BattleEntity->set_minValue(0);
  slider_Vitality_BattleEntity->set_value(static_cast<float>(current_vitality));
}

void BossMonster::InitializeBattleEntity() {
  InitializeBossEntity();
}

void FinalBossMonster::InitializeBattleEntity() {
  InitializeBossEntity();
  // The anchor is enlarged, not the picture, because PutToBattleField resets and animates the
  // picture's own scale. The two multiply: a picture grown to 2 appears at 3.
  rect_transform_Anchor()->set_localScale({1.5f, 1.5f, 1.5f});
  BattleStatus::animation_manager.Animation(rect_transform_BattleEntity(),
                                            AnimationPattern::frames_RotateClockwise, 1, -1);
  // The panel is built first when it does not exist yet, so that its portrait spins too.
  rect_transform_BattleStatus();
  BattleStatus::animation_manager.Animation(rect_transform_Icon_Battle.get(),
                                            AnimationPattern::frames_RotateClockwise, 1, -1);
}

void BossMonster::PutToBattleField(engine::RectTransform* transform_battlefield,
                                   engine::Vec3 vector3_position) {
  // Stays raised until the callback at the end of the growing animation lowers it.
  ++action;
  rect_transform_BattleStatus();  // the panel exists before its parts are touched
  if (image_Element_Battle) image_Element_Battle->enabled = false;
  game_object_Anchor()->SetActive(true);
  rect_transform_Anchor()->SetParent(transform_battlefield, false);
  rect_transform_Anchor()->set_localPosition(vector3_position);
  engine::Image* picture = image_BattleEntity();
  rect_transform_BattleEntity()->set_localScale({0, 0, 0});
  picture->sprite = sprite();
  animation_manager.Animation(rect_transform_BattleEntity(), frames_Grow(), 5, 1,
                              IfAlive([](Monster& m) { --m.action; }));
  BattleStatus::animation_manager.PaletteAnimation(image_Icon_Battle.get(), colors_Elements(), 5,
                                                   -1);

  // A tap on the picture deals 0 to the world number in damage.
  const int32_t world_now = GameStatus::user_status ? GameStatus::user_status->world_number() : 1;
  // The upper bound of the roll is exclusive: in world 4 it is 5, and a tap rolls 0 to 4. The
  // floor of 1 keeps the range from being empty.
  max_damage_ = std::max(static_cast<int32_t>(std::min<int64_t>(
                             int64_t{world_now} + 1, std::numeric_limits<int32_t>::max())),
                         1);
  picture->raycastTarget = true;
  engine::GameObject* object = picture->gameObject();
  engine::Button* button = object->GetComponent<engine::Button>();
  // The listener is added only together with a new button, so entering the field again does not
  // make one tap count twice. It reads max_damage_ at the tap, so a later value applies too.
  if (!button) {
    button = object->AddComponent<engine::Button>();
    button->targetGraphic = picture;
    button->onClick.AddListener(IfAlive([](Monster& m) {
      auto& boss = static_cast<BossMonster&>(m);
      boss.TakeDamage(BattleStatus::rolls.Range(0, boss.max_damage_), nullptr);
    }));
  }
  button->interactable = true;
}

void BossMonster::FallDown() {
  // Each hit's flash ends in its own callback, and several of them can find the boss dead; without
  // this test the later ones would start the fall again.
  if (fallen_) return;
  fallen_ = true;
  engine::Image* picture = image_BattleEntity();
  if (auto* button = picture->gameObject()->GetComponent<engine::Button>())
    button->interactable = false;
  BattleStatus::animation_manager.PaletteAnimation(picture, AnimationPattern::colors_Flash, 0.1f,
                                                   -1);
  animation_manager.Animation(
      rect_transform_BattleEntity(), frames_Flatten(), 5, 1, IfAlive([](Monster& m) {
        if (engine::GameObject* panel = m.existing_game_object_BattleStatus())
          panel->SetActive(false);
        m.game_object_Anchor()->SetActive(false);
      }));
}

// ---- Attacks ----

void BossMonster::AttackTo(Monster* monster_target) {
  ++action;
  const float dx = static_cast<float>(monster_target->x() - x());
  const float dy = static_cast<float>(monster_target->y() - y());
  // The target is pushed by half its distance from the boss: with the boss at x 0 and the target
  // at x 200, the push is 100.
  Frame push;
  push.set_position({0.5f * dx, 0.5f * dy, 0});
  HitTo(monster_target, std::make_shared<std::vector<Frame>>(1, push));
}

void BossMonster::HitTo(Monster* monster_target, AttackFrames frames_attack) {
  const int32_t damage = RollDamage(current_attack, monster_target->current_defense, max_level());
  monster_target->TakeDamage(damage, std::move(frames_attack));
  // Closes the count that AttackTo opened, so a direct call to HitTo needs action raised
  // beforehand.
  --action;
}

void BossMonster::TakeDamage(int32_t damage, AttackFrames /*frames_attack*/) {
  ++action;
  // Negative damage counts as 0 and the result stops at 0: a hit of 50 on 30 leaves 0. This
  // precedes the panel update, which has to show the new value.
  current_vitality =
      static_cast<int32_t>(std::max<int64_t>(int64_t{current_vitality} - std::max(damage, 0), 0));
  Sound::Play(Sound::Hit);
  UpdateBattleStatus();
  ShowDamage(damage);
  FlashBattlePanel(1);
  // Death is judged when the flash ends, not at the moment of the hit. A survivor gets its element
  // colour back because the flash has changed the picture's colour.
  animation_manager.PaletteAnimation(image_BattleEntity(), AnimationPattern::colors_Flash, 0.05f, 1,
                                     IfAlive([](Monster& m) {
                                       auto& boss = static_cast<BossMonster&>(m);
                                       if (boss.is_dead())
                                         boss.FallDown();
                                       else
                                         boss.image_BattleEntity()->color = boss.color_element();
                                     }));
}

void BossMonster::ShowDamage(int32_t damage) {
  const int32_t rx = engine::Random::Range(-50, 50);
  const int32_t ry = engine::Random::Range(-50, 50);
  Frame drift;
  // Subtracting the current position makes each hit aim for a spot within about 50 of home_offset,
  // so repeated hits do not carry the boss further and further away.
  drift.set_position({static_cast<float>(rx - x()) + home_offset.x,
                      static_cast<float>(ry - y()) + home_offset.y, 0});
  animation_manager.Animation(rect_transform_Anchor(), MakeFrameTable({drift}), 0.2f, 1);
  const Vec3 on_panel = DamagePlace(rect_transform_BattleStatus(), {0, 0, 0});
  ResourceManager::CreateNewTextDamage(rect_transform_BattleStatus(), on_panel.x, on_panel.y, 1,
                                       std::to_string(damage));
  engine::RectTransform* anchor = rect_transform_Anchor();
  const Vec3 at =
      DamagePlace(anchor->parent(), {static_cast<float>(x()), static_cast<float>(y()), 0});
  engine::GameObject* number =
      ResourceManager::CreateNewTextDamage(anchor->parent(), at.x, at.y, 1, std::to_string(damage));
  if (auto* gradient = number->GetComponentInChildren<engine::Gradient>(true))
    gradient->bottomColor = color_camp();
  if (auto* text = number->GetComponentInChildren<engine::Text>(true))
    text->fontSize = DamageFontSize(damage, vitality(), text->fontSize);
  // Matches the increment in TakeDamage; without that one the count would end up one too low.
  --action;
}

}  // namespace jewelkin
