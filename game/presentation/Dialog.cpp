/*
 * Connects the dialog's scene objects to DialogManager. Registration binds names to members and
 * click handlers, Start hands the bound members over, and from then on each update and button
 * click is forwarded to the manager, so no dialog state is kept here.
 */
#include "game/presentation/Dialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/EmojiText.h"

namespace jewelkin {

namespace {

// The object exists for its initialiser, which does the registering. Button_Close is bound as a
// reference only; the two handlers serve OK and Cancel.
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

}  // namespace

void Dialog::Start() {
  // Needs the reference already bound, since it is dereferenced without a check.
  image_DialogBackground->enabled = false;
  DialogManager::SetDialog(image_DialogBackground, rect_transform_Dialog, rect_transform_MessageBox,
                           image_DialogTitle, text_DialogTitle, text_DialogMessage,
                           game_object_CloseDialog, rect_transform_OK, rect_transform_Cancel);
}

void Dialog::Update() {
  // Runs on every update, whether or not a dialog is open.
  DialogManager::FollowOrientation();
}

// The flag passed on is all that distinguishes OK from Cancel.
void Dialog::OK_OnClick() {
  DialogManager::CloseDialog(true);
}

void Dialog::Cancel_OnClick() {
  DialogManager::CloseDialog(false);
}

}  // namespace jewelkin
