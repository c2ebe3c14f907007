/*
 * Shows the boss on the field and turns hits and taps into lost vitality. Build makes the picture
 * and a disabled tap button, PutToBattleField starts the growth and enables the button, and
 * TakeDamage leads to FallDown once no vitality is left. The monster's action counter ties the
 * steps together: each one that raises it has a matching decrease in a later call or an
 * animation's callback. Those callbacks go through IfAlive and get the monster handed to them
 * instead of holding a pointer to this entity.
 */
#include "game/battle/BossEntity.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/TemplateBinding.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/audio/Sounds.h"
#include "game/battle/BattleStatus.h"
#include "game/battle/BossMonster.h"
#include "game/monsters/DamageRules.h"
#include "game/presentation/AnimationPattern.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

using engine::Vec3;

// The boss's vitality bar sits under its picture, which grows to twice the template's size.
constexpr Vec3 kVitalityBarPosition{0, -236, 0};
constexpr Vec3 kVitalityBarScale{1.8f, 1.4f, 1};

// Absolute makes the given scale the size reached at the end, not a change to the present one. The
// growth therefore runs from 0 to 2 whatever the template's scale.
Frame ScaleTo(Vec3 scale) {
  Frame f;
  f.set_scale(scale);
  f.scale_style = AnimationStyle::Absolute;
  return f;
}

// Made at the start, not when a boss first falls.
const FrameTable kGrow = MakeFrameTable({ScaleTo({2, 2, 2})});
// From the grown size of 2 by 2 the picture spreads to 8 wide while its height shrinks to 0.
const FrameTable kFlatten = MakeFrameTable({ScaleTo({8, 0, 1})});
const FrameTable& frames_Grow() {
  return kGrow;
}
const FrameTable& frames_Flatten() {
  return kFlatten;
}
// The table is made on the first call, so it does not depend on Monster's colours being
// initialised before this file's globals.
const ColorTable& colors_Elements() {
  static const ColorTable table =
      MakeColorTable({Monster::color_wood, Monster::color_fire, Monster::color_earth,
                      Monster::color_metal, Monster::color_water});
  return table;
}

}  // namespace

BossEntity::BossEntity(BossMonster& boss) : FieldEntity(boss) {}

// Instantiate must come first, because it supplies the parts used below, such as the vitality bar
// and the slider.
void BossEntity::BuildBossEntity() {
  const Monster& m = monster_;
  engine::GameObject* anchor = kParts.Instantiate(*this);
  game_object_Anchor_ = anchor;
  rect_transform_Anchor_ = &anchor->transform();
  engine::RectTransform* bar = rect_transform_Vitality_.get();
  bar->set_localPosition(kVitalityBarPosition);
  bar->set_localScale(kVitalityBarScale);

  engine::Image* picture = image_Monster();
  picture->color = m.color_element();
  BattleStatus::animation_manager.AnimationLoopWithRandomInterval(
      rect_transform_Monster(), AnimationPattern::frames_Flip, 1, 5);
  slider_Vitality->set_maxValue(static_cast<float>(m.vitality()));
  slider_Vitality->set_minValue(0);
  // The bar may start below its maximum, since a boss can come in with damage from earlier tries.
  slider_Vitality->set_value(static_cast<float>(m.current_vitality));
}

void BossEntity::Build() {
  BuildBossEntity();
  TapButton();  // made with the picture, not when the boss enters
}

void FinalBossEntity::Build() {
  BuildBossEntity();
  TapButton();
  // Scaling the anchor enlarges the picture and the bar together: the picture's final scale of 2
  // becomes 3 on the field.
  rect_transform_Anchor()->set_localScale({1.5f, 1.5f, 1.5f});
  BattleStatus::animation_manager.Animation(rect_transform_Monster(),
                                            AnimationPattern::frames_RotateClockwise, 1, -1);
  // The panel is built first when it does not exist yet, so that its portrait spins too.
  BattlePanel& panel = monster_.panel();
  panel.rect_transform();
  BattleStatus::animation_manager.Animation(panel.rect_transform_Icon.get(),
                                            AnimationPattern::frames_RotateClockwise, 1, -1);
}

// Needs Build to have run. The action count raised here is lowered when the five-second growth
// ends, and Boss::ProgressBattle waits for that.
void BossEntity::PutToBattleField(engine::RectTransform* transform_battlefield,
                                  engine::Vec3 vector3_position) {
  Monster& m = monster_;
  BattlePanel& panel = m.panel();
  ++m.action;
  panel.rect_transform();  // the panel exists before its parts are touched
  if (panel.image_Element) panel.image_Element->enabled = false;
  game_object_Anchor()->SetActive(true);
  rect_transform_Anchor()->SetParent(transform_battlefield, false);
  rect_transform_Anchor()->set_localPosition(vector3_position);
  engine::Image* picture = image_Monster();
  // The scale is zeroed before the growth starts, so the boss does not appear at full size first.
  rect_transform_Monster()->set_localScale({0, 0, 0});
  picture->sprite = m.sprite();
  Monster::animation_manager.Animation(rect_transform_Monster(), frames_Grow(), 5, 1,
                                       m.IfAlive([](Monster& b) { --b.action; }));
  BattleStatus::animation_manager.PaletteAnimation(panel.image_Icon.get(), colors_Elements(), 5,
                                                   -1);

  // A tap on the picture deals 0 to the world number in damage.
  const int32_t world_now = GameStatus::user_status ? GameStatus::user_status->world_number() : 1;
  // The sum is made in 64 bits so that the largest world number cannot overflow, and the result is
  // at least 1 to keep the range valid. World 7 gives 8, so a tap rolls 0 to 7; a world number
  // below 0 gives 1, so a tap deals 0.
  max_damage_ = std::max(static_cast<int32_t>(std::min<int64_t>(
                             int64_t{world_now} + 1, std::numeric_limits<int32_t>::max())),
                         1);
  picture->raycastTarget = true;
  TapButton().interactable = true;
}

// May be called repeatedly: the listener is added only when the button is created, as a second one
// would make each tap hit twice.
engine::Button& BossEntity::TapButton() {
  engine::Image* picture = image_Monster();
  engine::GameObject* object = picture->gameObject();
  engine::Button* button = object->GetComponent<engine::Button>();
  if (!button) {
    button = object->AddComponent<engine::Button>();
    button->targetGraphic = picture;
    button->interactable = false;  // until the boss is on the field
    button->onClick.AddListener(monster_.IfAlive([](Monster& b) {
      auto& boss = static_cast<BossEntity&>(b.entity());
      // max_damage_ is read at the tap, so the value set on entering the field applies although
      // the listener was added earlier. The null frames are fine because TakeDamage ignores them.
      boss.TakeDamage(BattleStatus::rolls.Range(0, boss.max_damage_), nullptr);
    }));
  }
  return *button;
}

// Leaves the action counter alone, so code that waits on it does not wait for the fall; Boss::Win
// allows for it with a fixed delay.
void BossEntity::FallDown() {
  if (fallen_) return;
  fallen_ = true;
  engine::Image* picture = image_Monster();
  if (auto* button = picture->gameObject()->GetComponent<engine::Button>())
    button->interactable = false;
  BattleStatus::animation_manager.PaletteAnimation(picture, AnimationPattern::colors_Flash, 0.1f,
                                                   -1);
  Monster::animation_manager.Animation(
      rect_transform_Monster(), frames_Flatten(), 5, 1, monster_.IfAlive([](Monster& b) {
        // existing_game_object avoids building a panel just to hide it.
        if (engine::GameObject* panel = b.panel().existing_game_object()) panel->SetActive(false);
        b.entity().game_object_Anchor()->SetActive(false);
      }));
}

// ---- Attacks ----

void BossEntity::AttackTo(Monster* monster_target) {
  // Lowered again at the end of HitTo, so calling HitTo without this step would leave the count
  // one too low.
  ++monster_.action;
  const float dx = static_cast<float>(monster_target->entity().x() - x());
  const float dy = static_cast<float>(monster_target->entity().y() - y());
  Frame push;
  // The push points from the boss to the target and is half their distance: with the boss at x 100
  // and the target at 300, it is 100 further away from the boss.
  push.set_position({0.5f * dx, 0.5f * dy, 0});
  HitTo(monster_target, OneKeyframeTable(push));
}

void BossEntity::HitTo(Monster* monster_target, AttackFrames frames_attack) {
  const int32_t damage =
      DamageRules::RollDamage(monster_.current_attack, monster_target->current_defense,
                              monster_.max_level(), BattleStatus::rolls);
  monster_target->entity().TakeDamage(damage, std::move(frames_attack));
  --monster_.action;
}

// Raises the action count, which ShowDamage lowers again before this method returns; the flash
// runs on after that.
void BossEntity::TakeDamage(int32_t damage, AttackFrames /*frames_attack*/) {
  Monster& m = monster_;
  ++m.action;
  // Negative damage counts as 0 and vitality stops at 0: from 30, a hit of 50 leaves 0 and a hit
  // of -5 leaves 30.
  m.current_vitality =
      static_cast<int32_t>(std::max<int64_t>(int64_t{m.current_vitality} - std::max(damage, 0), 0));
  Sound::Play(Sound::Hit);
  // Follows the subtraction so that the panel is refreshed with the new vitality.
  m.panel().Update();
  ShowDamage(damage);
  m.panel().Flash(1);
  Monster::animation_manager.PaletteAnimation(image_Monster(), AnimationPattern::colors_Flash,
                                              0.05f, 1, m.IfAlive([](Monster& b) {
                                                auto& boss = static_cast<BossEntity&>(b.entity());
                                                // Death is judged when the flash ends, so several
                                                // overlapping hits can each get here with a dead
                                                // boss; FallDown lets the first one through. A
                                                // living boss gets its element colour back after the
                                                // flash.
                                                if (b.is_dead())
                                                  boss.FallDown();
                                                else
                                                  boss.image_Monster()->color = b.color_element();
                                              }));
}

void BossEntity::ShowDamage(int32_t damage) {
  DriftHome(50, 0.2f);
  ShowDamageOnPanel(damage);
  // The number goes on the anchor's parent, which is the battlefield once PutToBattleField has
  // run, so it is not scaled or hidden with the boss.
  engine::RectTransform* field = rect_transform_Anchor()->parent();
  const Vec3 at =
      DamageRules::DamagePlace(field, {static_cast<float>(x()), static_cast<float>(y()), 0});
  ShowDamageAt(field, at, damage);
  // Closes the action opened in TakeDamage, so this method must not be called without that
  // increase.
  --monster_.action;
}

}  // namespace jewelkin
