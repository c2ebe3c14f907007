#pragma once

#include <cstdint>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/Frame.h"
#include "game/screens/AdventureRules.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace jewelkin {

// The script of the scene "Adventure": the walk through the current chapter. At each crossing
// up to three routes open (left, right, straight), sometimes with a hint; a step plays the walk
// between the two background pictures and then either meets wild monsters (or, at the world's
// goal chapter, the warlock) or leads to the next crossing, sometimes with a silver key found on
// the way. The shared generator is seeded with the chapter number when the map opens.
class Adventure : public engine::Component {
 public:
  using Direction = AdventureRules::Direction;

  static constexpr int32_t move_pixels = 1500;
  static constexpr int32_t rotation_angle = 45;
  static constexpr float move_scale = 0.8f;
  // How far a straight step walks: the next picture comes down from here into place.
  static constexpr int32_t forward_pixels = 375;
  static constexpr float move_speed = 0.5f;
  // The route panel closes and opens again in this time.
  static constexpr float ROUTE_PANEL_SECONDS = 0.2f;
  static constexpr float PROGRESS_STEP = 0.1f;

  Adventure();

  AnimationManager animation_manager;
  engine::GameObject* game_object_PanelAdventure = nullptr;
  engine::RectTransform* rect_transform_AdventureUI = nullptr;
  engine::RectTransform* rect_transform_Background = nullptr;
  engine::Image* image_Background = nullptr;
  engine::RectTransform* rect_transform_BackgroundSub = nullptr;
  engine::Image* image_BackgroundSub = nullptr;
  engine::RectTransform* rect_transform_WorldInformation = nullptr;
  engine::Text* text_WorldInformation = nullptr;
  engine::Slider* slider_AdventureProgress = nullptr;
  engine::GameObject* game_object_ButtonTurnLeft = nullptr;
  engine::GameObject* game_object_ButtonTurnRight = nullptr;
  engine::GameObject* game_object_ButtonStraight = nullptr;
  // The holder of both pictures, scaled so that they cover the screen in either orientation.
  engine::RectTransform* rect_transform_BackgroundHolder = nullptr;
  // A dimmed copy of the world's picture behind both, showing between them during a turn.
  engine::Image* image_Backdrop = nullptr;
  // The groups placed anew when the screen turns between portrait and landscape.
  engine::RectTransform* rect_transform_WorldInformationArea = nullptr;
  engine::RectTransform* rect_transform_Progress = nullptr;
  engine::RectTransform* rect_transform_Back = nullptr;
  struct Placement {
    engine::Vec2 world_information, progress;
    float progress_scale;
    engine::Vec2 routes, back;
  };

  FrameTable frames_MoveRight;
  FrameTable frames_MoveLeft;
  FrameTable frames_MoveStraight;
  engine::Color color_transparent{1, 1, 1, 0};
  float dummy = 0;
  bool dead_end = false;
  Direction direction = Direction::None;

  void Start() override;
  void Update() override;

  // The route buttons and the back button.
  void MoveStraight();
  void MoveLeft();
  void MoveRight();
  void Back_OnClick();

  void CreateRoots();
  void Move(Action action_after_moving = nullptr);
  void AfterMove();
  void Battle();
  // The approach to the warlock: four steps on their own, the boss's background arriving in the
  // third and fourth, then its warning.
  void Boss();
  void Boss1();
  void Boss2();
  void Boss3();
  void Boss4();

  // Crossings built since the map opened (the first one included).
  int32_t crossings() const { return crossings_; }

 private:
  void Turn(Direction turn, float from_x, float from_angle, const FrameTable& frames);
  void AdvanceProgress();
  void CloseRoutePanel();
  void ResetPictures();
  // The walk itself: the next picture comes in, the current one goes, and `action` runs when
  // both have arrived (while this screen lives).
  void PlayStep(const FrameTable& frames, Action action);
  void ToBossScene();
  engine::Routine UnloadWhenCovered();

  int32_t crossings_ = 0;
  enum class Layout { Unset, Portrait, Landscape };
  Layout layout_ = Layout::Unset;
  Placement portrait_;
};

}  // namespace jewelkin
