#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "game/presentation/Frame.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Slider;
}  // namespace engine

namespace engine {
template <typename T>
class TemplateBinding;
}  // namespace engine

namespace jewelkin {

class Monster;

// A monster's picture on the battle field and what it does there: a copy of the entity
// template (the picture with a small vitality bar under an anchor) that falls in as a jewel and
// turns into the monster, lunges at its opponent, takes hits (the damage, the knock-back, the
// flash and the floating numbers) and leaves as a jewel again. Animations chain the steps
// through completion actions; the monster's `action` counts the chains still running. Each
// monster owns its entity holder; the boss kinds bring their own (game/battle/BossEntity.h).
class FieldEntity {
 public:
  explicit FieldEntity(Monster& monster);
  virtual ~FieldEntity();
  FieldEntity(const FieldEntity&) = delete;
  FieldEntity& operator=(const FieldEntity&) = delete;

  // Each builds the entity on first use and again after it was let go.
  engine::GameObject* game_object_Anchor();
  engine::RectTransform* rect_transform_Anchor();
  engine::RectTransform* rect_transform_Monster();
  engine::Image* image_Monster();
  engine::RectTransform* rect_transform_Vitality();
  // The small vitality bar (the battle panel refreshes it with its own).
  engine::Ref<engine::Slider> slider_Vitality;

  // The anchor's local position on the field, cut toward zero.
  int32_t x();
  int32_t y();
  // Where the screen wants this fighter to stand: the random spots of entering and of drifting
  // back after a hit are drawn around it, so that the two sides keep apart on the field.
  engine::Vec3 home_offset{0, 0, 0};

  // A new entity from the template with the monster's colour, blink and vitality.
  virtual void Build();
  // Falls in as a jewel at `vector3_position` on the field, then turns into the monster.
  virtual void PutToBattleField(engine::RectTransform* transform_battlefield,
                                engine::Vec3 vector3_position);
  void ChangeToMonster();
  // Turns back into a jewel and leaves the field.
  void ReturnFromBattleField();
  void ChangeToJewel();
  // The entity goes with the scene it was put into: the holder lets it go.
  void Forget();

  // An attack's own keyframe table: the attacker's lunge, doubled in place for the knock-back.
  using AttackFrames = std::shared_ptr<std::vector<Frame>>;
  virtual void AttackTo(Monster* monster_target);
  virtual void HitTo(Monster* monster_target, AttackFrames frames_attack);
  virtual void TakeDamage(int32_t damage, AttackFrames frames_attack);
  virtual void ShowDamage(int32_t damage);

  static const FrameTable frames_FallGem_Self, frames_FallGem_Enemy, frames_FallGem_Ally;
  static const FrameTable frames_ReturnGem_Self, frames_ReturnGem_Enemy, frames_ReturnGem_Ally;

 protected:
  // The entity's parts in a copy of Templates/Panel_MonsterBattleEntity (the boss kinds' too).
  static const engine::TemplateBinding<FieldEntity> kParts;
  // Back toward the home spot after a hit, to a random place up to `spread` off it.
  void DriftHome(int32_t spread, float seconds);
  // The damage number on the monster's battle panel, and on the field under `parent` at `at`
  // (sized by the share of the vitality it takes, shaded in the camp's colour).
  void ShowDamageOnPanel(int32_t damage);
  void ShowDamageAt(engine::RectTransform* parent, engine::Vec3 at, int32_t damage);

  Monster& monster_;
  engine::Ref<engine::GameObject> game_object_Anchor_;
  engine::Ref<engine::RectTransform> rect_transform_Anchor_;
  engine::Ref<engine::RectTransform> rect_transform_Monster_;
  engine::Ref<engine::Image> image_Monster_;
  engine::Ref<engine::RectTransform> rect_transform_Vitality_;
};

}  // namespace jewelkin
