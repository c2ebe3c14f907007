#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
                        EmojiText* text_DialogMessage, engine::GameObject* game_object_CloseDialog,
                        engine::RectTransform* rect_transform_OK = nullptr,
                        engine::RectTransform* rect_transform_Cancel = nullptr);
  // Closes the dialog now open; ignored while none is open or it is already closing.
  static void CloseDialog(bool is_ok);

  // Scale and local position of an item in a message box whose rectangle is `box`: centred, as
  // large as the box allows less PADDING all round, at most ITEM_SCALE.
  static void PlaceItem(engine::RectTransform& item, const engine::Rect& box);

  // A dialog that shows an item (a monster's card) grows so that the item shows at ITEM_SCALE,
  // where its ability text is as large as a dialog's smallest: in portrait the title stays above
  // and the button below a taller message box, between the header band and the banner; in
  // landscape, where the screen is lower, the title and the button go beside the box, which takes
  // the dialog's height. Other dialogs keep the scene's arrangement.
  static constexpr float ITEM_SCALE = 1.1f;
  static constexpr float ITEM_PORTRAIT_HEIGHT_MAX = 1400;      // the room under the header band
  static constexpr float ITEM_PORTRAIT_Y = -40;                // centre, clear of band and banner
  static constexpr float ITEM_LANDSCAPE_COLUMN = 420;          // title and button beside the box
  static constexpr float ITEM_MARGIN = 32;                     // dialog edge to box and column
  static constexpr float MESSAGE_LANDSCAPE_HEIGHT_MAX = 1000;  // a long message in landscape
  // A message taller than its box is set smaller, down to this size, so no line is cut off (a
  // long transfer code, a long list of rewards): the house minimum.
  static constexpr int MESSAGE_MIN_FONT_SIZE = engine::Text::kHouseMinimum;
  // Lays the open dialog out for its content and the screen's orientation.
  static void ArrangeDialog();
  // ArrangeDialog() when the orientation changed since the open dialog was laid out.
  static void FollowOrientation();
  // Sets the message at the scene's size; the text is set smaller while it is taller than its box.
  static void FitMessage();

  static bool closing() { return closing_; }
  // The open dialog's buttons take a tap now: it is open, not closing, and no effect holds the
  // input (the light of a new jewel); its buttons look disabled otherwise.
  static bool TakesTaps();
  // The open dialog is a question (OK and Cancel), which a tap beside it does not answer.
  static bool question() { return question_; }
  // The back action (Escape, a phone's back): answers the open dialog (a question with Cancel)
  // once it takes taps, or else presses the close or back button of the topmost screen or panel
  // that has one. True when it found something to close.
  static bool Back();
  // What the script driver reads: {"open", "title", "message", "queued", "ready"}, the title and
  // message of the dialog now open as they were requested, and whether its buttons take taps.
  static nlohmann::ordered_json State();
  static void ResetForTests();

 private:
  static engine::Routine CheckDialogQueue();
  static void OpenDialog1(DialogObject dialog_object);
  // A request made while no dialog is open holds the input until it opens, so the screen
  // behind never takes a tap that the dialog, coming a frame later, would swallow.
  static void HoldForQueued();
  static void OpenQueued();

  // Where the scene puts the panel, the title picture and text, the message box, the close
  // button and the question's OK and Cancel (which the close button covers), read when the
  // dialog is set up.
  struct Place {
    engine::Ref<engine::RectTransform> transform;
    engine::Vec2 pos, size;
  };
  static inline std::vector<Place> scene_places_;
  static inline int message_font_size_ = 0;  // the scene's size of the message text
  static inline std::optional<bool> arranged_portrait_;

  static inline bool closing_ = false;
  static inline bool question_ = false;
  static inline std::string open_title_, open_message_;
  static inline engine::Ref<engine::Component> queue_host_;
  static inline bool queue_hold_ = false;  // HoldForQueued's lock is taken
};

}  // namespace jewelkin
