#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/Frame.h"
#include "game/presentation/OrientationLayout.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace jewelkin {

// The script of the scene "Narration": scrolls the opening story before the first main menu (or
// the ending after the final world's boss) from below the screen to above it, ten times faster
// while the screen is held, then goes on to the main menu.
class Narration : public engine::Component {
 public:
  static constexpr float START_Y = -2000;
  static constexpr float END_Y = 2000;
  static constexpr float STEP_SECONDS = 0.05f;

  std::unique_ptr<AnimationManager> animation_manager;
  engine::Text* text_Narration = nullptr;
  engine::RectTransform* rect_transform_TextNarration = nullptr;
  FrameTable frames_ScrollTextSlow;
  FrameTable frames_ScrollTextFast;
  bool is_fast = false;

  // Moved for landscape.
  engine::RectTransform* rect_transform_NarrationBackground = nullptr;
  engine::RectTransform* rect_transform_NarrationView = nullptr;

  Narration();
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void ScrollText();
  void OnDown();
  void OnUp();

 private:
  bool finished_ = false;
  OrientationLayout layout_;
};

}  // namespace jewelkin
