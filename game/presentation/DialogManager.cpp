#include "game/presentation/DialogManager.h"

#include <algorithm>
#include <utility>

#include "game/audio/Sounds.h"
#include "game/options/Options.h"
#include "game/presentation/Actor.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/SceneController.h"
#include "game/presentation/WaitFor.h"
#include "game/state/GameStatus.h"

namespace jewelkin {

void DialogManager::OpenDialog(engine::SpriteRef sprite_title, const std::string& title,
                               const std::string& message, Action action_Close,
                               Action action_Open) {
  dialogs.emplace_back(std::move(sprite_title), title, nullptr, message, false, action_Close,
                       action_Close, std::move(action_Open));
}

void DialogManager::OpenDialog(engine::SpriteRef sprite_title, const std::string& title,
                               engine::RectTransform* rect_transform_Item,
                               const std::string& message, Action action_Close,
                               Action action_Open) {
  dialogs.emplace_back(std::move(sprite_title), title, rect_transform_Item, message, false,
                       action_Close, action_Close, std::move(action_Open));
}

void DialogManager::OpenDialogOKCancel(engine::SpriteRef sprite_title, const std::string& title,
                                       const std::string& message, Action action_OK_,
                                       Action action_Cancel_, Action action_Open) {
  dialogs.emplace_back(std::move(sprite_title), title, nullptr, message, true,
                       std::move(action_OK_), std::move(action_Cancel_), std::move(action_Open));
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
float Seconds(float seconds) {
  return Calm() ? std::max(seconds, kCalmSeconds) : seconds;
}

}  // namespace

void DialogManager::SetDialog(engine::Image* image_DialogBackground_,
                              engine::RectTransform* rect_transform_Dialog_,
                              engine::RectTransform* rect_transform_MessageBox_,
                              engine::Image* image_DialogTitle_, engine::Text* text_DialogTitle_,
                              EmojiText* text_DialogMessage_,
                              engine::GameObject* game_object_CloseDialog_) {
  animation_manager = std::make_unique<AnimationManager>();
  if (rect_transform_Dialog_) rect_transform_Dialog_->set_localScale({0, 0, 0});
  image_DialogBackground = image_DialogBackground_;
  rect_transform_Dialog = rect_transform_Dialog_;
  rect_transform_MessageBox = rect_transform_MessageBox_;
  image_DialogTitle = image_DialogTitle_;
  text_DialogTitle = text_DialogTitle_;
  text_DialogMessage = text_DialogMessage_;
  game_object_CloseDialog = game_object_CloseDialog_;
  engine::GameObject* host = engine::GameObject::Create("");
  queue_host_ = host->AddComponent<Actor>();
  queue_host_->StartRoutine(CheckDialogQueue());
}

engine::Routine DialogManager::CheckDialogQueue() {
  for (;;) {
    while (!dialog_waiting && !dialogs.empty()) {
      DialogObject next = std::move(dialogs.front());
      dialogs.pop_front();
      OpenDialog1(std::move(next));
    }
    if (!dialog_waiting && dialogs.empty() && action_AllDialogClosed) {
      // Cleared before it runs, so that a handler which waits for dialogs of its own again is
      // kept for the next time instead of being dropped with this one.
      engine::Event<> run = std::move(action_AllDialogClosed);
      action_AllDialogClosed = nullptr;
      run();
    }
    co_await WaitFor::split_second;
  }
}

void DialogManager::PlaceItem(engine::RectTransform& item, engine::Vec2 box) {
  const engine::Vec2 size = item.sizeDelta();
  const float avail_w = box.x - 296;
  const float avail_h = box.y - 40;
  const float s = std::min(avail_w / size.x, avail_h / size.y);
  item.set_localScale({s, s, 1});
  item.set_localPosition({128 - avail_w * 0.5f, avail_h * 0.5f, 0});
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
    PlaceItem(*item, rect_transform_MessageBox->sizeDelta());
    GameStatus::ShowMessage(dialog_object.message);
  }

  if (!dialog_object.ok_cancel_mode) {
    SceneController::ShowAdBanner();
    if (game_object_CloseDialog) game_object_CloseDialog->SetActive(true);
  } else {
    SceneController::CoverAdIcon();
    if (game_object_CloseDialog) game_object_CloseDialog->SetActive(false);
  }

  action_OK = std::move(dialog_object.action_OK);
  action_Cancel = std::move(dialog_object.action_Cancel);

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
  return j;
}

void DialogManager::ResetForTests() {
  if (animation_manager) animation_manager->StopAllAnimations();
  animation_manager.reset();
  dialogs.clear();
  rect_transform_Dialog = nullptr;
  rect_transform_MessageBox = nullptr;
  rect_transform_MessageItem = nullptr;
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
  if (queue_host_) engine::GameObject::Destroy(queue_host_->gameObject());
  queue_host_ = nullptr;
}

}  // namespace jewelkin
