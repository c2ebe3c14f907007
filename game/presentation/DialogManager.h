#pragma once

#include <deque>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/DialogObject.h"
#include "game/presentation/EmojiText.h"

namespace jewelkin {

// The queue of the game's modal dialogs: plain notices, OK/Cancel questions and cards of newly
// won monsters. Requests wait in order and open one at a time, each after the previous one has
// closed and its close action has run; the queue is checked every 0.1 s.
class DialogManager {
 public:
  static constexpr float PADDING = 20.0f;
  static constexpr float OPEN_SECONDS = 0.2f;
  static constexpr float CLOSE_SECONDS = 0.2f;

  static inline std::unique_ptr<AnimationManager> animation_manager;
  static inline std::deque<DialogObject> dialogs;
  static inline engine::Ref<engine::RectTransform> rect_transform_Dialog;
  static inline engine::Ref<engine::RectTransform> rect_transform_MessageBox;
  static inline engine::Ref<engine::RectTransform> rect_transform_MessageItem;
  static inline engine::Ref<engine::Image> image_DialogBackground;
  static inline engine::Ref<engine::Image> image_DialogTitle;
  static inline engine::Ref<engine::Text> text_DialogTitle;
  static inline engine::Ref<EmojiText> text_DialogMessage;
  static inline engine::Ref<engine::GameObject> game_object_CloseDialog;
  static inline Action action_OK;
  static inline Action action_Cancel;
  // Runs once when the queue is empty and no dialog is open, then is cleared. Handlers added
  // while it runs are kept for the next time.
  static inline engine::Event<> action_AllDialogClosed;
  static inline bool dialog_waiting = false;

  static void OpenDialog(engine::SpriteRef sprite_title, const std::string& title,
                         const std::string& message, Action action_Close = nullptr,
                         Action action_Open = nullptr);
  // A plain dialog that shows `rect_transform_Item` in the message box; the message goes to the
  // status ticker.
  static void OpenDialog(engine::SpriteRef sprite_title, const std::string& title,
                         engine::RectTransform* rect_transform_Item, const std::string& message,
                         Action action_Close = nullptr, Action action_Open = nullptr);
  static void OpenDialogOKCancel(engine::SpriteRef sprite_title, const std::string& title,
                                 const std::string& message, Action action_OK = nullptr,
                                 Action action_Cancel = nullptr, Action action_Open = nullptr);

  static void SetDialog(engine::Image* image_DialogBackground,
                        engine::RectTransform* rect_transform_Dialog,
                        engine::RectTransform* rect_transform_MessageBox,
                        engine::Image* image_DialogTitle, engine::Text* text_DialogTitle,
                        EmojiText* text_DialogMessage, engine::GameObject* game_object_CloseDialog);
  // Closes the dialog now open; ignored while none is open or it is already closing.
  static void CloseDialog(bool is_ok);

  // Scale and local position of an item of size `item` in a message box of size `box`.
  static void PlaceItem(engine::RectTransform& item, engine::Vec2 box);

  static bool closing() { return closing_; }
  // What the script driver reads: {"open", "title", "message", "queued"}, the title and message
  // of the dialog now open as they were requested.
  static nlohmann::ordered_json State();
  static void ResetForTests();

 private:
  static engine::Routine CheckDialogQueue();
  static void OpenDialog1(DialogObject dialog_object);

  static inline bool closing_ = false;
  static inline std::string open_title_, open_message_;
  static inline engine::Ref<engine::Component> queue_host_;
};

}  // namespace jewelkin
