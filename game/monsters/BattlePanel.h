#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "game/presentation/Frame.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace engine {
template <typename T>
class TemplateBinding;
}  // namespace engine

namespace jewelkin {

class Monster;

// The battle-status panel of a monster in a line-up: a copy of the panel template with its
// names, rarity, level, battle values and vitality, the step it takes forward when it fights
// or shows its ability, the effect texts of abilities beside it and its flash when hit. Each
// monster owns its panel holder; the panel itself is built on first use and again after it was
// destroyed.
class BattlePanel {
 public:
  explicit BattlePanel(Monster& monster);
  ~BattlePanel();
  BattlePanel(const BattlePanel&) = delete;
  BattlePanel& operator=(const BattlePanel&) = delete;

  // Each builds the panel on first use and again after it was destroyed.
  engine::GameObject* game_object();
  engine::Image* image();
  engine::Button* button();
  engine::RectTransform* rect_transform();
  // The panel when it exists, without building one.
  engine::GameObject* existing_game_object() const;

  // A new panel from the template, filled from the monster's values.
  void Build();
  // The name, level, battle values and vitality (the field picture's bar too) from the
  // monster's current values; the button takes taps while the monster stands.
  void Update();
  // Lays the values' text out once at its longest on a canvas of this scale (behind a fight's
  // fade), so that its string and layout keep that room and no later value grows them; then
  // the monster's own values again.
  void PrepareRoom(float canvas_scale);
  // The panel goes (a friend's or an opponent's after a battle).
  void Destroy();

  // One step toward the field (the fighter, the ability's user) and back.
  void Forward();
  void Backward();
  // An ability's effect on this monster: the text beside the panel and the panel's pulse.
  void Expand(const std::string& effect);
  void Shrink(const std::string& effect);
  void PlayEffect(const std::string& effect, FrameTable frames);
  // The flash of a hit, `repeat` times, then back to the camp's colour.
  void Flash(int32_t repeat);

  engine::Ref<engine::Text> text_EName, text_JName, text_Rarity, text_Level, text_Attribute,
      text_Vitality;
  engine::Ref<engine::RectTransform> rect_transform_Icon;
  engine::Ref<engine::Image> image_Icon;
  engine::Ref<engine::Image> image_Element;
  engine::Ref<engine::Slider> slider_Vitality;

  static constexpr int32_t forward_pixels = 30;
  // The floating text of an ability's effect beside a battle panel: its size, its gap to the
  // panel and how far it rises.
  static constexpr int32_t PANEL_EFFECT_FONT_SIZE = 48;
  static constexpr float PANEL_EFFECT_GAP = 24;
  static constexpr float PANEL_EFFECT_RISE = 100;
  static const FrameTable frames_Forward, frames_Backward;

 private:
  // The panel's parts in a copy of Templates/Panel_MonsterBattleData.
  static const engine::TemplateBinding<BattlePanel> kParts;
  // One forward or backward move of the panel by the given frames.
  void Step(const FrameTable& frames, bool forward);

  Monster& monster_;
  engine::Ref<engine::GameObject> game_object_;
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::Button> button_;
  engine::Ref<engine::RectTransform> rect_transform_;
  std::string attributes_;  // the values' text, written again in place by every Update
};

}  // namespace jewelkin
