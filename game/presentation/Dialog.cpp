/*
 * Connects the dialog scene's elements to the static DialogManager, which owns the queue, the
 * animations and the close actions. Start hands the elements over once; from then on Update polls
 * the manager each frame and copies its readiness onto the buttons. Presses on the buttons and
 * taps on the dimmed screen both end in DialogManager::CloseDialog, whose argument picks the OK or
 * the Cancel action.
 */
#include "game/presentation/Dialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/EmojiText.h"
#include "game/presentation/Options.h"
#include "game/presentation/SceneController.h"

namespace jewelkin {

namespace {

// Initialising this constant does the registering. The compiler cannot notice two swapped members
// of the same type, such as those of Button_OK and Button_Cancel.
const auto kRegistration = engine::ScriptClass<Dialog>("Dialog")
                               .Reference("Canvas_Dialog", &Dialog::image_DialogBackground)
                               .Reference("Panel_Dialog", &Dialog::rect_transform_Dialog)
                               .Reference("Panel_MessageBox", &Dialog::rect_transform_MessageBox)
                               .Reference("Image_DialogTitle", &Dialog::image_DialogTitle)
                               .Reference("Text_DialogTitle", &Dialog::text_DialogTitle)
                               .Reference("EmojiText_DialogMessage", &Dialog::text_DialogMessage)
                               .Reference("Button_Close", &Dialog::game_object_CloseDialog)
                               .Reference("Button_OK", &Dialog::rect_transform_OK)
                               .Reference("Button_Cancel", &Dialog::rect_transform_Cancel)
                               .Handler("OK_OnClick", &Dialog::OK_OnClick)
                               .Handler("Cancel_OnClick", &Dialog::Cancel_OnClick);

// The dimmed screen around the panel: a tap there closes a plain dialog that takes taps. Taps on
// the panel (its text, a card without a tap of its own) reach here too and are ignored.
class DialogDim : public engine::Component, public engine::IPointerClickHandler {
 public:
  // A question is left open because a tap outside gives no answer. If the panel is gone or the
  // point cannot be converted, the tap counts as outside.
  void OnPointerClick(const engine::PointerEventData& e) override {
    if (!DialogManager::TakesTaps() || DialogManager::question()) return;
    engine::RectTransform* panel = DialogManager::rect_transform_Dialog.get();
    engine::Vec2 local;
    if (panel && engine::UISystem::ScreenToLocal(*panel, e.position, local) &&
        panel->rect().Contains(local))
      return;
    // A plain dialog stores the same action for OK and Cancel, so true loses nothing here.
    DialogManager::CloseDialog(true);
  }
};

// The buttons' disabled look: greyed, but opaque, so the close button still hides the question's
// OK and Cancel under it.
constexpr engine::Color kDisabled{0.6f, 0.6f, 0.6f, 1};

// A missing object, or one without a Button, is passed over.
void SetTakesTaps(engine::GameObject* o, bool takes) {
  engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
  if (!b) return;
  b->interactable = takes;
  b->disabledColor = kDisabled;
  b->ApplyTint();  // this frame, whichever runs first
}

}  // namespace

void Dialog::Start() {
  // Stays off until DialogManager opens a dialog and enables it.
  image_DialogBackground->enabled = false;
  if (!image_DialogBackground->gameObject()->GetComponent<DialogDim>())
    image_DialogBackground->gameObject()->AddComponent<DialogDim>();
  // SetDialog records the current positions and sizes as the layout that later arrangements start
  // from, so the elements must still stand as the scene placed them.
  DialogManager::SetDialog(image_DialogBackground, rect_transform_Dialog, rect_transform_MessageBox,
                           image_DialogTitle, text_DialogTitle, text_DialogMessage,
                           game_object_CloseDialog, rect_transform_OK, rect_transform_Cancel);
}

void Dialog::PlaceLightUnderDialog() {
  engine::RectTransform* effect = SceneController::rect_transform_CanvasEffect.get();
  engine::Canvas* light = effect ? effect->gameObject()->GetComponent<engine::Canvas>() : nullptr;
  engine::Canvas* dialog = image_DialogBackground->gameObject()->GetComponent<engine::Canvas>();
  if (!light || !dialog) return;
  // Read once, before the first write below; a later read could take the lowered order for the
  // light's own. With the light at 20 and the dialog at 10, reduced flashing gives 9, and turning
  // it off restores 20.
  if (effect_sort_order_ < 0) effect_sort_order_ = light->sortOrder;
  const int order =
      Options::current().reduced_flashing ? dialog->sortOrder - 1 : effect_sort_order_;
  if (light->sortOrder != order) light->sortOrder = order;
}

void Dialog::Update() {
  DialogManager::FollowOrientation();
  PlaceLightUnderDialog();
  // Polled because the input lock also changes outside this class; one reading keeps the three
  // buttons in step.
  const bool takes = DialogManager::TakesTaps();
  SetTakesTaps(game_object_CloseDialog, takes);
  if (rect_transform_OK) SetTakesTaps(rect_transform_OK->gameObject(), takes);
  if (rect_transform_Cancel) SetTakesTaps(rect_transform_Cancel->gameObject(), takes);
}

// The action runs when the closing animation ends, not during this call; a second press meanwhile
// is ignored.
void Dialog::OK_OnClick() {
  DialogManager::CloseDialog(true);
}

void Dialog::Cancel_OnClick() {
  DialogManager::CloseDialog(false);
}

}  // namespace jewelkin
