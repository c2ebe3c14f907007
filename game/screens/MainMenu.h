#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/OrientationLayout.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace jewelkin {

// The script of the scene "MainMenu", the hub: on arrival it grants the daily bonus, saves the
// record and refreshes the quests, then leads the player through the tutorial by disabling the
// buttons not yet meant for them and flashing the one to press next. Its six buttons lead to
// the other screens, the title button back to the login screen.
class MainMenu : public engine::Component {
 public:
  // The six menu buttons, in the order of the arrays below.
  enum MenuButton : int {
    kBoxRoom,
    kCollection,
    kSkill,
    kAdventure,
    kQuest,
    kBossRush,
    kMenuButtons
  };
  static constexpr float FLASH_SECONDS = 0.5f;
  static constexpr float DISABLED_ALPHA = 0.4f;

  // What one tutorial step shows: its dialogs in order, the button it flashes (or none), the
  // buttons it disables and the step stored afterwards (-1: unchanged).
  struct TutorialStep {
    std::vector<std::string> dialogs;
    int flash = -1;
    std::vector<int> disabled;
    int32_t flag_afterwards = -1;
  };
  static TutorialStep TutorialStepOf(int32_t tutorial_flag);

  std::unique_ptr<AnimationManager> animation_manager;
  engine::Button* button_ToCollection = nullptr;
  engine::Button* button_ToSkill = nullptr;
  engine::Button* button_ToAdventure = nullptr;
  engine::Button* button_ToQuest = nullptr;
  engine::Button* button_ToBossRush = nullptr;
  engine::Image* image_ToBoxRoom = nullptr;
  engine::Image* image_ToCollection = nullptr;
  engine::Image* image_ToSkill = nullptr;
  engine::Image* image_ToAdventure = nullptr;
  engine::Image* image_ToQuest = nullptr;
  engine::Image* image_ToBossRush = nullptr;

  // Moved for landscape.
  engine::RectTransform* rect_transform_MainMenuBackground = nullptr;
  engine::RectTransform* rect_transform_MenuTitle = nullptr;
  engine::RectTransform* rect_transform_ToLogin = nullptr;
  engine::RectTransform* rect_transform_Options = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  void ToCollection_OnClick();
  void ToBoxRoom_OnClick();
  void ToSkill_OnClick();
  void ToAdventure_OnClick();
  void ToQuest_OnClick();
  void ToBossRush_OnClick();
  void ToLogin_OnClick();
  void Options_OnClick();  // the options panel over the menu
  void BossRush();

  // The image of a menu button (by MenuButton) and its button (none for the box room).
  engine::Image* image_of(int which) const;
  engine::Button* button_of(int which) const;
  // The boss-rush question is open or waiting: further presses are ignored.
  bool question_pending() const { return question_pending_; }

 private:
  void DailyBonus();
  void Tutorial();
  void Hints();
  void Flash(int which);
  void SetInteractable(int which, bool interactable);
  // Leaves for a screen; a screen not packaged yet is logged and the menu stays.
  bool ChangeTo(const char* scene_name, bool stop_animations, bool hide_ad_icon);
  bool question_pending_ = false;
  OrientationLayout layout_;
};

}  // namespace jewelkin
