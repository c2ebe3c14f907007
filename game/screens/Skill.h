#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "game/monsters/Element.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/OrientationLayout.h"

namespace engine {
class RectTransform;
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace jewelkin {

class UserStatus;

// The script of the scene "Skill": the player's statistics and the five element skill ranks,
// each raised by spending XP, the element's own first and then the common pool. A rank caps the
// level of the player's monsters of its element. An affordable rank-up pulses, faster when the
// element's own XP covers it.
class Skill : public engine::Component {
 public:
  engine::RectTransform* rect_transform_Skill = nullptr;
  engine::RectTransform* rect_transform_SkillBackground = nullptr;
  std::unique_ptr<AnimationManager> animation_manager;
  UserStatus* user_status = nullptr;
  engine::Text* text_Name = nullptr;
  engine::Text* text_XP = nullptr;
  engine::Text* text_Rate = nullptr;
  engine::Text* text_BattleCount = nullptr;
  engine::Text* text_BoxCount = nullptr;
  engine::Text* text_Days = nullptr;
  engine::Text* text_TotalAssets = nullptr;
  engine::Text* text_QuestsCleared = nullptr;
  engine::Text* text_BossRushRecord = nullptr;
  std::array<engine::Image*, 5> image_SkillRank{};
  std::array<engine::Button*, 5> button_SkillRank{};
  std::array<engine::Text*, 5> text_SkillRank{};
  std::array<engine::Text*, 5> text_SkillXP{};
  std::array<engine::Slider*, 5> slider_SkillXP{};
  // A rank-up question has been asked and not answered yet: further presses are ignored.
  bool question_pending = false;

  void Start() override;
  void Update() override;

  void RankUpWood();
  void RankUpFire();
  void RankUpEarth();
  void RankUpMetal();
  void RankUpWater();
  void Back_OnClick();

  void UpdateStatus();
  void ConfirmRankUp(Element element);
  void ExecuteRankUp(Element element);

  static std::string ElementName(Element element);
  static std::string QuestionMessage(Element element, int64_t cost);

 private:
  // On a landscape screen (1920 x 1080 units, the header at the top middle) the panels stand in two
  // columns.
  void AddLandscapePlaces();
  OrientationLayout layout_;
};

}  // namespace jewelkin
