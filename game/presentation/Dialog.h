#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace jewelkin {

class EmojiText;

// Script of the "Dialog" scene: hands the scene's dialog elements to DialogManager and carries
// the handlers of its OK and Cancel buttons (the close button of plain dialogs is bound to OK).
// The buttons look disabled exactly while they would ignore a tap (the dialog closing, or input
// locked by an effect still running), and a plain dialog also closes with a tap on the dimmed
// screen outside its panel.
class Dialog : public engine::Component {
 public:
  void Start() override;
  // Follows a turn of the screen while a dialog is open, and shows whether its buttons take taps.
  void Update() override;
  void OK_OnClick();
  void Cancel_OnClick();

  engine::Image* image_DialogBackground = nullptr;
  engine::RectTransform* rect_transform_Dialog = nullptr;
  engine::RectTransform* rect_transform_MessageBox = nullptr;
  engine::Image* image_DialogTitle = nullptr;
  engine::Text* text_DialogTitle = nullptr;
  EmojiText* text_DialogMessage = nullptr;
  engine::GameObject* game_object_CloseDialog = nullptr;
  engine::RectTransform* rect_transform_OK = nullptr;  // the question's buttons, under the close
  engine::RectTransform* rect_transform_Cancel = nullptr;

 private:
  // With reduced flashing the light bursts draw under the dialog, never over its text.
  void PlaceLightUnderDialog();
  int effect_sort_order_ = -1;  // the light's canvas's own order, read on the first frame
};

}  // namespace jewelkin
