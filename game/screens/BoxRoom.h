#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/OrientationLayout.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace jewelkin {

// The script of the scene "BoxRoom": three treasure boxes that each give random monster jewels.
// The bronze box is free; the silver and gold boxes cost a key of their kind and raise the
// lowest rarity they can give. Each box shows what it can give, from the rules that draw it.
class BoxRoom : public engine::Component {
 public:
  engine::RectTransform* rect_transform_Room = nullptr;
  engine::RectTransform* rect_transform_BoxRoomBackground = nullptr;
  std::unique_ptr<AnimationManager> animation_manager;
  engine::Button* button_SilverBox = nullptr;
  engine::Button* button_GoldBox = nullptr;
  engine::Text* text_SilverKeys = nullptr;
  engine::Text* text_GoldKeys = nullptr;
  engine::RectTransform* rect_transform_Treasure = nullptr;
  engine::Text* text_OddsBronze = nullptr;
  engine::Text* text_OddsSilver = nullptr;
  engine::Text* text_OddsGold = nullptr;

  void Start() override;
  void Update() override;

  void Bronze_OnClick();
  void Silver_OnClick();
  void Gold_OnClick();
  void Back_OnClick();

  // Refreshes the key counts and the box buttons at once and then every second.
  engine::Routine UpdateStatus();
  void UpdateStatus1();
  void DrawRandomMonster(int32_t lower_limit, engine::Color color_Light);
  void DrawRandomMonster1(int32_t lower_limit);
  void DrawRandomMonster2(int32_t lower_limit);

 private:
  // On a landscape screen (1920 x 1080 units, the header at the top middle) the panels stand in two
  // columns.
  void AddLandscapePlaces();
  OrientationLayout layout_;
  void Open(int32_t box_rank);
  void CloseTreasure1();
};

}  // namespace jewelkin
