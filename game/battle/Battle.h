#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/battle/BattleStatus.h"
#include "game/presentation/Frame.h"
#include "game/presentation/OrientationLayout.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace jewelkin {

class Monster;
class UserStatus;

// The script of the scene "Battle": the player's three members fight three opponents one pair
// at a time. Each of the six shows its ability in turn; then a loop, once per displayed frame,
// fills the two fighters' action bars by their speeds and lets a full bar attack. The player
// picks the member on the field by tapping its panel.
class Battle : public engine::Component {
 public:
  static constexpr int32_t PADDING = 20;
  // A panel's step lasts 0.2 s: after a turn its place is set once more when this many frames
  // have passed.
  static constexpr int32_t REPLACE_FRAMES = 20;
  // Where the fighters stand, apart: the member lower left of the middle, the opponent upper
  // right; their random spots are drawn around these.
  static constexpr engine::Vec3 kMemberHome{-160, -150, 0};
  static constexpr engine::Vec3 kEnemyHome{160, 150, 0};
  // On a wide screen the line-ups stand at the sides: the fighters keep to the middle.
  static constexpr engine::Vec3 kMemberHomeWide{-80, -150, 0};
  static constexpr engine::Vec3 kEnemyHomeWide{80, 150, 0};

  engine::Ref<engine::GameObject> game_object_Panel_Tips;
  engine::Ref<engine::RectTransform> rect_transform_AbilityBand;
  engine::Ref<engine::Image> image_Background;
  engine::Ref<engine::RectTransform> rect_transform_BattleField;
  engine::Ref<engine::RectTransform> rect_transform_BattleStatus;
  engine::Ref<engine::RectTransform> rect_transform_AbilityEffect;
  engine::Ref<engine::Image> image_AbilityEffect;
  engine::Ref<engine::Image> image_AbilityUser;
  engine::Ref<engine::Text> text_AbilityEffect;
  engine::Ref<engine::Slider> slider_ActionBar_Ally, slider_ActionBar_Enemy;
  engine::Ref<engine::Image> image_ActionBar_Ally, image_ActionBar_Enemy;

  std::shared_ptr<Monster> monster_AllyFighter;
  std::shared_ptr<Monster> monster_NextAllyFighter;
  std::shared_ptr<Monster> monster_EnemyFighter;
  int32_t speed_ally = 0, speed_enemy = 0;
  int32_t action_point_ally = 0, action_point_enemy = 0;
  int32_t ability_number = 6;
  bool waiting = false;

  static const FrameTable frames_AbilityPanelIn;
  static const FrameTable frames_AbilityPanelOut;

  void Start() override;
  void Update() override;

  void ShowAbility(const std::shared_ptr<Monster>& monster);
  engine::Routine ProgressBattle();
  engine::Routine ShowAbility1(std::shared_ptr<Monster> monster);
  engine::Routine WaitAbility1(std::shared_ptr<Monster> monster);
  void HideAbility1();
  void AllyChange(const std::shared_ptr<Monster>& monster);
  void EnemyChange();
  static bool CheckAnnihilation();
  engine::Routine Win();
  engine::Routine Lose();
  void Result();

 private:
  // One frame of the fight; false when the frame ends early (a busy fighter, none on the field).
  void FrameStep();
  void SetActionBars();
  // The line-ups' panels at their places for the status area's size (the screen may have
  // turned), each fighter's a step forward.
  void PlaceLineUps();
  engine::Vec3 MemberHome() const;
  engine::Vec3 EnemyHome() const;
  engine::Ref<engine::GameObject> friend_image_;
  OrientationLayout layout_;
  engine::Vec2 placed_for_{0, 0};
  // Frames until the panels are placed once more after a turn, when steps under way have ended.
  int32_t replace_in_ = 0;
  const Monster* ability_user_ = nullptr;  // the monster showing its ability, a step forward
  // The banner's text (the ability's English and Japanese names), composed here in place.
  std::string banner_;
  void ComposeBanner(const Monster& m);
};

}  // namespace jewelkin
