#include "game/presentation/DialogManager.h"

#include <algorithm>
#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "game/audio/Sounds.h"
#include "game/presentation/Actor.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/Options.h"
#include "game/presentation/SceneController.h"
#include "game/presentation/StatusHeader.h"
#include "game/presentation/WaitFor.h"

namespace jewelkin {

void DialogManager::OpenDialog(engine::SpriteRef sprite_title, const std::string& title,
                               const std::string& message, Action action_Close,
                               Action action_Open) {
  dialogs.emplace_back(std::move(sprite_title), title, nullptr, message, false, action_Close,
                       action_Close, std::move(action_Open));
  HoldForQueued();
}

void DialogManager::OpenDialog(engine::SpriteRef sprite_title, const std::string& title,
                               engine::RectTransform* rect_transform_Item,
                               const std::string& message, Action action_Close,
                               Action action_Open) {
  dialogs.emplace_back(std::move(sprite_title), title, rect_transform_Item, message, false,
                       action_Close, action_Close, std::move(action_Open));
  HoldForQueued();
}

void DialogManager::OpenDialogOKCancel(engine::SpriteRef sprite_title, const std::string& title,
                                       const std::string& message, Action action_OK_,
                                       Action action_Cancel_, Action action_Open) {
  dialogs.emplace_back(std::move(sprite_title), title, nullptr, message, true,
                       std::move(action_OK_), std::move(action_Cancel_), std::move(action_Open));
  HoldForQueued();
}

void DialogManager::HoldForQueued() {
  // Without the queue's routine (no dialog scene yet) nothing would ever release it.
  if (queue_hold_ || dialog_waiting || !queue_host_) return;
  queue_hold_ = true;
  SceneController::LockInput();
}

void DialogManager::OpenQueued() {
  while (!dialog_waiting && !dialogs.empty()) {
    DialogObject next = std::move(dialogs.front());
    dialogs.pop_front();
    OpenDialog1(std::move(next));
  }
  // Released once the dialog holds the input itself (it grows), or when nothing is left to open.
  if (queue_hold_ && (dialog_waiting || dialogs.empty())) {
    queue_hold_ = false;
    SceneController::UnlockInput();
  }
}

namespace {

// With reduced flashing a dialog grows to its size and folds away without the springy swell, in
// half a second each way, and the screen stays dimmed from one queued dialog to the next: a run
// of reward dialogs tapped through as fast as they open is then a gentle change of brightness,
// not a flicker of the dimming and the bright panel (at most two flashes a second).
constexpr float kCalmSeconds = 0.5f;
bool Calm() {
  return Options::current().reduced_flashing;
}
// Lengthens short animations only: the 0.2 s opening becomes 0.5 s when calm, while anything
// longer than 0.5 s keeps its length.
float Seconds(float seconds) {
  return Calm() ? std::max(seconds, kCalmSeconds) : seconds;
}

}  // namespace

void DialogManager::SetDialog(engine::Image* image_DialogBackground_,
                              engine::RectTransform* rect_transform_Dialog_,
                              engine::RectTransform* rect_transform_MessageBox_,
                              engine::Image* image_DialogTitle_, engine::Text* text_DialogTitle_,
                              EmojiText* text_DialogMessage_,
                              engine::GameObject* game_object_CloseDialog_,
                              engine::RectTransform* rect_transform_OK,
                              engine::RectTransform* rect_transform_Cancel) {
  animation_manager = std::make_unique<AnimationManager>();
  if (rect_transform_Dialog_) rect_transform_Dialog_->set_localScale({0, 0, 0});
  image_DialogBackground = image_DialogBackground_;
  rect_transform_Dialog = rect_transform_Dialog_;
  rect_transform_MessageBox = rect_transform_MessageBox_;
  image_DialogTitle = image_DialogTitle_;
  text_DialogTitle = text_DialogTitle_;
  text_DialogMessage = text_DialogMessage_;
  message_font_size_ = text_DialogMessage_ ? text_DialogMessage_->fontSize : 0;
  game_object_CloseDialog = game_object_CloseDialog_;
  scene_places_.clear();
  arranged_portrait_.reset();
  for (engine::RectTransform* t :
       {rect_transform_Dialog_, image_DialogTitle_ ? &image_DialogTitle_->transform() : nullptr,
        text_DialogTitle_ ? &text_DialogTitle_->transform() : nullptr, rect_transform_MessageBox_,
        game_object_CloseDialog_ ? &game_object_CloseDialog_->transform() : nullptr,
        rect_transform_OK, rect_transform_Cancel})
    scene_places_.push_back(
        Place{t, t ? t->anchoredPosition() : engine::Vec2{}, t ? t->sizeDelta() : engine::Vec2{}});
  engine::EventSystem::backAction = [] { return Back(); };
  engine::GameObject* host = engine::GameObject::Create("");
  queue_host_ = host->AddComponent<Actor>();
  queue_host_->StartRoutine(CheckDialogQueue());
}

engine::Routine DialogManager::CheckDialogQueue() {
  for (;;) {
    OpenQueued();
    if (!dialog_waiting && dialogs.empty() && action_AllDialogClosed) {
      // Cleared before it runs, so that a handler which waits for dialogs of its own again is
      // kept for the next time instead of being dropped with this one.
      engine::Event<> run = std::move(action_AllDialogClosed);
      action_AllDialogClosed = nullptr;
      run();
    }
    // Every frame: a dialog asked for opens in the frame it was asked for, or the next one.
    co_await engine::NextFrame{};
  }
}

void DialogManager::PlaceItem(engine::RectTransform& item, const engine::Rect& box) {
  const engine::Vec2 size = item.sizeDelta();
  // Avoids dividing by zero below; an item without a size keeps its scale and position.
  if (size.x <= 0 || size.y <= 0) return;
  // For an item of 400 x 600 in a box of 440 x 700 the limits are 400/400 = 1, 660/600 = 1.1 and
  // ITEM_SCALE 1.1, so it shows at 1.
  const float s = std::min(
      {(box.width - 2 * PADDING) / size.x, (box.height - 2 * PADDING) / size.y, ITEM_SCALE});
  item.set_localScale({s, s, 1});
  const engine::Vec2 pivot = item.pivot();
  // The position is that of the pivot, so it is shifted from the box's centre by the pivot's
  // offset from the item's middle: with pivot.x 0, width 400 and scale 1 it lies 200 to the left.
  item.set_localPosition({box.x + box.width / 2 + (pivot.x - 0.5f) * size.x * s,
                          box.y + box.height / 2 + (pivot.y - 0.5f) * size.y * s, 0});
}

void DialogManager::FitMessage() {
  EmojiText* message = text_DialogMessage.get();
  if (!message || message_font_size_ <= 0) return;
  // The text sets itself smaller while it is taller than its box, down to the floor.
  message->fontSize = message_font_size_;
  message->minFontSize = MESSAGE_MIN_FONT_SIZE;
}

void DialogManager::ArrangeDialog() {
  for (const Place& p : scene_places_)
    if (p.transform) {
      p.transform->set_anchoredPosition(p.pos);
      p.transform->set_sizeDelta(p.size);
    }
  arranged_portrait_ = SceneController::is_portrait;
  engine::RectTransform* item = rect_transform_MessageItem.get();
  if (!rect_transform_MessageBox || !rect_transform_Dialog || scene_places_.size() < 7) return;
  const Place &panel = scene_places_[0], &picture = scene_places_[1], &title = scene_places_[2],
              &box = scene_places_[3], &button = scene_places_[4], &ok = scene_places_[5],
              &cancel = scene_places_[6];
  auto put = [](const Place& p, engine::Vec2 pos, engine::Vec2 size) {
    if (!p.transform) return;
    p.transform->set_anchoredPosition(pos);
    p.transform->set_sizeDelta(size);
  };
  if (!item) {
    // A message taller than the scene's box at its own size grows the dialog downward and
    // upward alike (the rows above and below the box keep their distances from the edges), up
    // to the room the screen has; a message taller still is set smaller.
    EmojiText* message = text_DialogMessage.get();
    if (!message || message->text().empty() || message_font_size_ <= 0) return;
    message->fontSize = message_font_size_;
    const int floor = message->minFontSize;
    message->minFontSize = message_font_size_;
    const float need = message->preferredHeight() + rect_transform_MessageBox->rect().height -
                       message->transform().rect().height;
    message->minFontSize = floor;
    if (need <= box.size.y) return;
    const float most =
        SceneController::is_portrait ? ITEM_PORTRAIT_HEIGHT_MAX : MESSAGE_LANDSCAPE_HEIGHT_MAX;
    const float h = std::clamp(panel.size.y + need - box.size.y, panel.size.y, most);
    const float grow = (h - panel.size.y) / 2;
    const float y = SceneController::is_portrait && grow > 0 ? ITEM_PORTRAIT_Y : panel.pos.y;
    put(panel, {panel.pos.x, y}, {panel.size.x, h});
    put(picture, picture.pos + engine::Vec2{0, grow}, picture.size);
    put(title, title.pos + engine::Vec2{0, grow}, title.size);
    put(box, box.pos, {box.size.x, box.size.y + 2 * grow});
    put(button, button.pos - engine::Vec2{0, grow}, button.size);
    put(ok, ok.pos - engine::Vec2{0, grow}, ok.size);
    put(cancel, cancel.pos - engine::Vec2{0, grow}, cancel.size);
    return;
  }
  const engine::Vec2 need = item->sizeDelta() * ITEM_SCALE + engine::Vec2{2, 2} * PADDING;
  if (SceneController::is_portrait) {
    // The scene's rows above and below the box keep their distances from the dialog's edges.
    const float rows = panel.size.y - box.size.y;
    const float h = std::clamp(need.y + rows, panel.size.y, ITEM_PORTRAIT_HEIGHT_MAX);
    const float grow = (h - panel.size.y) / 2;
    put(panel, {panel.pos.x, grow > 0 ? ITEM_PORTRAIT_Y : panel.pos.y}, {panel.size.x, h});
    put(picture, picture.pos + engine::Vec2{0, grow}, picture.size);
    put(title, title.pos + engine::Vec2{0, grow}, title.size);
    put(box, box.pos, {box.size.x, box.size.y + 2 * grow});
    put(button, button.pos - engine::Vec2{0, grow}, button.size);
    put(ok, ok.pos - engine::Vec2{0, grow}, ok.size);
    put(cancel, cancel.pos - engine::Vec2{0, grow}, cancel.size);
  } else {
    // The scene's height; the box fills it beside a column with the title over the button.
    const float h = panel.size.y, box_h = h - 2 * ITEM_MARGIN;
    const float s = std::min(ITEM_SCALE, (box_h - 2 * PADDING) / item->sizeDelta().y);
    const float box_w = item->sizeDelta().x * s + 2 * PADDING;
    const float w = 3 * ITEM_MARGIN + ITEM_LANDSCAPE_COLUMN + box_w;
    const float column = -w / 2 + ITEM_MARGIN + ITEM_LANDSCAPE_COLUMN / 2;
    const float top = h / 2 - (panel.size.y / 2 - picture.pos.y);
    put(panel, panel.pos, {w, h});
    // The title picture, half as large again, and the title side by side in the middle of the
    // room the column has above its button.
    const engine::Vec2 icon = picture.size * 1.5f;
    const float room_top = h / 2 - ITEM_MARGIN, room_bottom = -top + button.size.y / 2;
    const float row_y = (room_top + room_bottom) / 2, gap = 16;
    const float text_room = ITEM_LANDSCAPE_COLUMN - icon.x - gap;
    float text_w = text_room;
    if (text_DialogTitle) {
      put(title, title.pos, {text_room, title.size.y});
      text_w = std::min(text_room, text_DialogTitle->preferredWidth() + 2);
    }
    const float row_left = column - (icon.x + gap + text_w) / 2;
    put(picture, {row_left + icon.x / 2, row_y}, icon);
    put(title, {row_left + icon.x + gap + text_w / 2, row_y}, {text_w, title.size.y});
    put(box, {w / 2 - ITEM_MARGIN - box_w / 2, 0}, {box_w, box_h});
    put(button, {column, -top}, {ITEM_LANDSCAPE_COLUMN, button.size.y});
    const engine::Vec2 half{ITEM_LANDSCAPE_COLUMN / 2, button.size.y};
    put(ok, {column - half.x / 2, -top}, half);
    put(cancel, {column + half.x / 2, -top}, half);
  }
  PlaceItem(*item, rect_transform_MessageBox->rect());
}

void DialogManager::FollowOrientation() {
  // The stored orientation is empty until the first layout. ArrangeDialog updates it, so one turn
  // of the screen leads to one new layout.
  if (dialog_waiting && arranged_portrait_ != SceneController::is_portrait) {
    ArrangeDialog();
    FitMessage();
  }
}

void DialogManager::OpenDialog1(DialogObject dialog_object) {
  dialog_waiting = true;
  if (image_DialogBackground) image_DialogBackground->enabled = true;
  if (dialog_object.action_Open) dialog_object.action_Open();
  // After the dialog's own opening action, which may play its fanfare: no chime over that, nor
  // over the victory or rank-up fanfare that opened this dialog.
  Sound::PlayDialogOpening();

  open_title_ = dialog_object.title;
  open_message_ = dialog_object.message;
  if (image_DialogTitle) {
    image_DialogTitle->sprite = dialog_object.sprite_title;
    image_DialogTitle->enabled = dialog_object.sprite_title != nullptr;  // no white square
  }
  if (text_DialogTitle) text_DialogTitle->set_text(dialog_object.title);

  engine::RectTransform* item = dialog_object.rect_transform_DialogItem.get();
  if (!item || !rect_transform_MessageBox) {
    if (text_DialogMessage) text_DialogMessage->set_text(dialog_object.message);
    rect_transform_MessageItem = nullptr;
  } else {
    if (text_DialogMessage) text_DialogMessage->set_text("");
    rect_transform_MessageItem = item;
    item->gameObject()->SetActive(true);
    item->SetParent(rect_transform_MessageBox.get(), false);
    open_status_header.Call(&StatusHeader::ShowMessage, dialog_object.message);
  }
  ArrangeDialog();
  FitMessage();

  if (!dialog_object.ok_cancel_mode) {
    SceneController::ShowAdBanner();
    if (game_object_CloseDialog) game_object_CloseDialog->SetActive(true);
  } else {
    SceneController::CoverAdIcon();
    if (game_object_CloseDialog) game_object_CloseDialog->SetActive(false);
  }

  action_OK = std::move(dialog_object.action_OK);
  action_Cancel = std::move(dialog_object.action_Cancel);
  question_ = dialog_object.ok_cancel_mode;

  // Input waits while the dialog grows (its buttons look disabled meanwhile, see TakesTaps).
  SceneController::LockInput();
  if (rect_transform_Dialog) {
    rect_transform_Dialog->set_localScale({0, 0, 0});
    animation_manager->Animation(
        rect_transform_Dialog.get(),
        Calm() ? AnimationPattern::frames_Revert : AnimationPattern::frames_OpenDialog,
        Seconds(OPEN_SECONDS), 1, [] { SceneController::UnlockInput(); });
  } else {
    SceneController::UnlockInput();
  }
}

bool DialogManager::TakesTaps() {
  return dialog_waiting && !closing_ && SceneController::lock_count == 0;
}

namespace {

// The buttons that close a panel or go back one screen, by the scenes' names.
constexpr const char* kBackButtons[] = {"Button_CloseSetting", "Button_OptionsClose",
                                        "Button_CloseMemberList", "Button_CloseCollection",
                                        "Button_Back"};

bool Pressable(const engine::Button* b) {
  if (!b || !b->interactable || !b->enabled || !b->gameObject()->activeInHierarchy()) return false;
  const engine::Vec3 s = b->transform().lossyScale();
  return s.x != 0 && s.y != 0;
}

}  // namespace

bool DialogManager::Back() {
  if (dialog_waiting) {
    if (!TakesTaps()) return false;
    CloseDialog(!question_);
    return true;
  }
  if (SceneController::lock_count > 0) return false;
  // The topmost canvas first: a panel's dimmed canvas that closes it on a tap, or the close or
  // back button inside it.
  const auto& canvases = engine::UISystem::canvasesInOrder();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    engine::GameObject* root = (*it)->gameObject();
    if (!root->activeInHierarchy()) continue;
    std::vector<engine::Button*> buttons;
    root->GetComponentsInChildren(buttons);
    engine::Button* own = root->GetComponent<engine::Button>();
    for (const char* name : kBackButtons)
      for (engine::Button* b : buttons)
        if (b->gameObject()->name == name && Pressable(b)) {
          if (engine::Button::anyClick) engine::Button::anyClick(*b);
          b->onClick.Invoke();
          return true;
        }
    if (own && root->name.rfind("Canvas_", 0) == 0 && Pressable(own)) {
      if (engine::Button::anyClick) engine::Button::anyClick(*own);
      own->onClick.Invoke();
      return true;
    }
  }
  return false;
}

void DialogManager::CloseDialog(bool is_ok) {
  // A second press in the frame of the first, or a scripted close with nothing open, would run
  // the close actions twice.
  if (!dialog_waiting || closing_) return;
  closing_ = true;
  const bool calm = Calm();
  if (image_DialogBackground && !calm) image_DialogBackground->enabled = false;
  SceneController::LockInput();
  SceneController::HideAdBanner();
  auto finish = [is_ok, calm] {
    if (rect_transform_MessageItem) {
      rect_transform_MessageItem->set_localScale({0, 0, 0});
    }
    rect_transform_MessageItem = nullptr;
    SceneController::UnlockInput();
    const Action run = is_ok ? action_OK : action_Cancel;
    if (run) run();
    // Calm: the dimming goes once no dialog follows (the action may have asked for one).
    if (calm && image_DialogBackground && dialogs.empty()) image_DialogBackground->enabled = false;
    closing_ = false;
    dialog_waiting = false;
    // The next one opens at once: a frame without a dialog between two would show the screen
    // free and let it take a tap that the next dialog then swallows.
    OpenQueued();
  };
  if (rect_transform_Dialog)
    animation_manager->Animation(
        rect_transform_Dialog.get(),
        calm ? AnimationPattern::frames_CloseVertical : AnimationPattern::frames_CloseDialog,
        Seconds(CLOSE_SECONDS), 1, std::move(finish));
  else
    finish();
}

nlohmann::ordered_json DialogManager::State() {
  nlohmann::ordered_json j;
  j["open"] = dialog_waiting;
  j["title"] = dialog_waiting ? open_title_ : "";
  j["message"] = dialog_waiting ? open_message_ : "";
  j["queued"] = dialogs.size();
  j["ready"] = TakesTaps();
  return j;
}

void DialogManager::ResetForTests() {
  if (animation_manager) animation_manager->StopAllAnimations();
  animation_manager.reset();
  dialogs.clear();
  rect_transform_Dialog = nullptr;
  rect_transform_MessageBox = nullptr;
  rect_transform_MessageItem = nullptr;
  scene_places_.clear();
  arranged_portrait_.reset();
  image_DialogBackground = nullptr;
  image_DialogTitle = nullptr;
  text_DialogTitle = nullptr;
  text_DialogMessage = nullptr;
  game_object_CloseDialog = nullptr;
  action_OK = nullptr;
  action_Cancel = nullptr;
  action_AllDialogClosed = nullptr;
  dialog_waiting = false;
  closing_ = false;
  question_ = false;
  queue_hold_ = false;
  engine::EventSystem::backAction = nullptr;
  if (queue_host_) engine::GameObject::Destroy(queue_host_->gameObject());
  queue_host_ = nullptr;
}

}  // namespace jewelkin
