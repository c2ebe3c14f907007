/*
 * Shows and changes the options, and moves a saved game in and out as a transfer code. Start fills
 * the controls from Options::current(); a handler then copies the current options, changes one
 * field and hands the whole back to Options::Set, so the other settings survive. Codes from the
 * input field and from the kept game both pass TransferCode::Check and then the question in
 * AskToReplace, the one place that imports. Open and Close_OnClick load and unload the panel as a
 * scene of its own over the screen that opened it.
 */
#include "game/screens/OptionsPanel.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/ScriptRegistry.h"
#include "engine/platform/App.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/base/SceneNames.h"
#include "game/monsters/ResourceManager.h"
#include "game/options/TransferCode.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/Options.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "game/state/KeptData.h"

namespace jewelkin {
namespace {

// The three speed buttons fill one array: index 0 is speed 1 and index 2 is speed 3. Show relies
// on this offset.
const auto kRegistration =
    engine::ScriptClass<OptionsPanel>("OptionsPanel")
        .Reference("Slider_Music", &OptionsPanel::slider_Music)
        .Reference("Slider_Effects", &OptionsPanel::slider_Effects)
        .Reference("Button_Speed1", &OptionsPanel::image_Speed, 0)
        .Reference("Button_Speed2", &OptionsPanel::image_Speed, 1)
        .Reference("Button_Speed3", &OptionsPanel::image_Speed, 2)
        .Reference("Text_Flashing", &OptionsPanel::text_Flashing)
        .Reference("InputField_TransferCode", &OptionsPanel::input_field_TransferCode)
        .Reference("Panel_Options", &OptionsPanel::rect_transform_Options)
        .Handler("Music_OnChanged", &OptionsPanel::Music_OnChanged)
        .Handler("Effects_OnChanged", &OptionsPanel::Effects_OnChanged)
        .Handler("Speed1_OnClick", &OptionsPanel::Speed1_OnClick)
        .Handler("Speed2_OnClick", &OptionsPanel::Speed2_OnClick)
        .Handler("Speed3_OnClick", &OptionsPanel::Speed3_OnClick)
        .Handler("Flashing_OnClick", &OptionsPanel::Flashing_OnClick)
        .Handler("Close_OnClick", &OptionsPanel::Close_OnClick)
        .Handler("Export_OnClick", &OptionsPanel::Export_OnClick)
        .Handler("Paste_OnClick", &OptionsPanel::Paste_OnClick)
        .Handler("Import_OnClick", &OptionsPanel::Import_OnClick)
        .Handler("Kept_OnClick", &OptionsPanel::Kept_OnClick);

// A long code in lines of 40 characters, so that it fits the dialog (Import ignores the breaks).
std::string Lines(const std::string& code) {
  std::string out;
  // A code of 100 characters becomes lines of 40, 40 and 20, since substr stops at the end of the
  // text. The break is written before each later piece, so there is none at the start or the end,
  // and an empty code stays empty.
  for (size_t i = 0; i < code.size(); i += 40) {
    if (i) out += '\n';
    out += code.substr(i, 40);
  }
  return out;
}

}  // namespace

void OptionsPanel::Start() {
  // Landscape: the sounds, the speed and the flashing at the left, the transfer code and the
  // close button at the right, all of it below the header and left of the icon ad.
  static const OrientationLayout::Row kLandscape[] = {
      {"", {-107, -125}, {1560, 720}, 1.f},
      {"Text_OptionsTitle", {0, 270}, {1400, 100}, 1.f},
      {"Text_MusicLabel", {-580, 150}, {300, 110}, 1.f},
      {"Slider_Music", {-200, 150}, {420, 48}, 1.f},
      {"Text_EffectsLabel", {-580, 30}, {300, 110}, 1.f},
      {"Slider_Effects", {-200, 30}, {420, 48}, 1.f},
      {"Text_SpeedLabel", {-580, -90}, {300, 110}, 1.f},
      {"Button_Speed1", {-345, -90}, {140, 100}, 1.f},
      {"Button_Speed2", {-195, -90}, {140, 100}, 1.f},
      {"Button_Speed3", {-45, -90}, {140, 100}, 1.f},
      {"Text_FlashingLabel", {-580, -210}, {300, 110}, 1.f},
      {"Button_Flashing", {-255, -210}, {320, 100}, 1.f},
      {"InputField_TransferCode", {290, 150}, {500, 100}, 1.f},
      {"Button_Paste", {645, 150}, {170, 100}, 1.f},
      {"Button_Export", {205, 30}, {330, 100}, 1.f},
      {"Button_Import", {555, 30}, {330, 100}, 1.f},
      {"Button_OptionsClose", {385, -210}, {420, 120}, 1.f},
      {"Button_Kept", {385, -90}, {420, 100}, 1.f},
  };
  // The kept game's button shows only while a game is kept; in portrait it then shares the
  // close button's row.
  const bool kept = KeptData::Newest().has_value();
  if (engine::RectTransform* t = rect_transform_Options->Find("Button_Kept"))
    t->gameObject()->SetActive(kept);
  if (engine::RectTransform* close = rect_transform_Options->Find("Button_OptionsClose");
      close && kept) {
    close->set_anchoredPosition({215, -430});
    close->set_sizeDelta({390, 120});
  }
  layout_.AddTable(rect_transform_Options, kLandscape);
  // Registered under this panel's pointer; OnDestroy takes it back with the same pointer.
  SceneController::CoverAdIconBy(this, true);
  const Options& o = Options::current();
  // ready_ is still false here, so change events caused by filling the sliders are ignored and
  // write nothing back to the options.
  slider_Music->set_value(static_cast<float>(o.music_volume));
  slider_Effects->set_value(static_cast<float>(o.effects_volume));
  ready_ = true;
  Show();
}

void OptionsPanel::Update() {
  layout_.Follow();
}

void OptionsPanel::OnDestroy() {
  // Done on destruction and not in Close_OnClick, so the ad icon is released however the panel's
  // scene goes away.
  SceneController::CoverAdIconBy(this, false);
}

void OptionsPanel::Show() {
  // Reads the stored options and not the pressed button, so callers must run Options::Set first.
  // Index i stands for speed i + 1: with battle_speed 2, the button at index 1 is highlighted.
  const Options& o = Options::current();
  // The chosen speed stands out; the others are dimmed.
  for (int i = 0; i < 3; ++i)
    image_Speed[static_cast<size_t>(i)]->color = i + 1 == o.battle_speed
                                                     ? engine::Color(1, 0.85f, 0.3f, 1)
                                                     : engine::Color(0.75f, 0.75f, 0.75f, 1);
  text_Flashing->set_text(o.reduced_flashing ? "ON / オン" : "OFF / オフ");
}

void OptionsPanel::Music_OnChanged() {
  if (!ready_) return;
  Options o = Options::current();
  // The slider gives a float and the option is a whole number, so it is rounded to the nearest,
  // halves away from zero: 6.4 becomes 6 and 6.5 becomes 7.
  o.music_volume = static_cast<int>(std::lround(slider_Music->value()));
  Options::Set(o);
}

void OptionsPanel::Effects_OnChanged() {
  // The same guard as for the music. Show is not needed after a slider change, since it draws only
  // the speed and the flashing.
  if (!ready_) return;
  Options o = Options::current();
  o.effects_volume = static_cast<int>(std::lround(slider_Effects->value()));
  Options::Set(o);
}

void OptionsPanel::SetSpeed(int speed) {
  Options o = Options::current();
  o.battle_speed = speed;
  Options::Set(o);
  Show();
}

void OptionsPanel::Flashing_OnClick() {
  Options o = Options::current();
  // Flips the stored value, not the label, so the text cannot drift from the setting.
  o.reduced_flashing = !o.reduced_flashing;
  Options::Set(o);
  Show();
}

void OptionsPanel::Close_OnClick() {
  SceneController::UnloadScene(SceneName::Options);
}

void OptionsPanel::Open() {
  // Needs no panel object, so the title and the menu can call it directly; the panel sets itself
  // up in Start once its scene is loaded.
  SceneController::LoadSceneBackground(SceneName::Options);
}

void OptionsPanel::Export_OnClick() {
  const std::string code = TransferCode::Export();
  // An empty code means there is nothing to export, and the clipboard keeps what it held.
  if (code.empty()) {
    DialogManager::OpenDialog(ResourceManager::sprite_Information, "Transfer code",
                              "There is no saved game yet.\nまだセーブデータがありません。");
    return;
  }
  // Without a clipboard (headless runs, a system that refuses) the dialog says so and shows the
  // code all the same, to be copied by hand.
  const bool copied = SDL_SetClipboardText(code.c_str()) == 0;
  if (!copied) engine::Log::Info(std::string("transfer code: no clipboard: ") + SDL_GetError());
  DialogManager::OpenDialog(
      ResourceManager::sprite_Information, "Transfer code",
      std::string(copied ? "Copied to the clipboard.\nクリップボードにコピーしました。"
                         : "No clipboard: copy the code by hand.\n"
                           "クリップボードなし：手で写してください。") +
          "\n\n" + Lines(code));
}

void OptionsPanel::Paste_OnClick() {
  // SDL hands over a buffer that the caller must release with SDL_free, so the text is copied into
  // a string first. An empty clipboard gives a null pointer, which SDL_free accepts, and Paste
  // then reports that there is nothing to paste.
  char* text = SDL_HasClipboardText() ? SDL_GetClipboardText() : nullptr;
  const std::string pasted = text ? text : "";
  SDL_free(text);
  Paste(pasted);
}

void OptionsPanel::Paste(std::string_view pasted) {
  // Far longer than any code: said so, and the field is left as it was.
  if (pasted.size() > TransferCode::kMaxCodeLength) {
    engine::Log::Info("transfer code: the clipboard holds " + std::to_string(pasted.size()) +
                      " bytes, more than a code's " + std::to_string(TransferCode::kMaxCodeLength));
    DialogManager::OpenDialog(ResourceManager::sprite_Information, "Transfer code",
                              "The text on the clipboard is too long to be a transfer code.\n"
                              "クリップボードのテキストは長すぎるため、引き継ぎコードとして"
                              "使えません。");
    return;
  }
  // A text of only spaces, tabs and line breaks counts as empty, and the field keeps its content.
  if (pasted.find_first_not_of(" \t\r\n") == std::string::npos) {
    DialogManager::OpenDialog(ResourceManager::sprite_Information, "Transfer code",
                              "There is no text on the clipboard to paste.\n"
                              "クリップボードに貼り付けるテキストがありません。");
    return;
  }
  // The text goes in unchecked; whether it is a code is decided when the import button is pressed.
  input_field_TransferCode->set_text(std::string(pasted));
}

void OptionsPanel::Import_OnClick() {
  const std::string code = input_field_TransferCode->text();
  const TransferCode::Checked checked = TransferCode::Check(code);
  // A refused code ends here, before the question, so the player is asked only about a code that
  // can be used. The log gets the detail and the dialog gets the message for the player.
  if (!checked.ok) {
    engine::Log::Warning("transfer code refused: " + checked.detail);
    DialogManager::OpenDialog(ResourceManager::sprite_Information, "Transfer code",
                              checked.message);
    return;
  }
  AskToReplace(code, "Transfer code",
               "Replace this device's game with the one of the code?\nThe current one is kept as "
               "a backup.\n\nこの端末のデータをコードのデータで置き換えますか？\n今のデータは"
               "バックアップとして残ります。");
}

void OptionsPanel::AskToReplace(const std::string& code, const std::string& title,
                                const std::string& question) {
  // The answer comes after this method has returned, so code and title are captured by value;
  // references to them would dangle. The panel itself is not captured, so the answer does not
  // depend on it still being open.
  DialogManager::OpenDialogOKCancel(
      ResourceManager::sprite_Question, title, question, [code, title] {
        // Nothing is replaced before OK is pressed. If Import fails, the game goes on with the old
        // record; if it succeeds, the game quits when the second dialog is closed.
        if (!TransferCode::Import(code)) {
          DialogManager::OpenDialog(ResourceManager::sprite_Information, title,
                                    "The code could not be stored; nothing was changed.\n"
                                    "コードを保存できませんでした。何も変わっていません。");
          return;
        }
        // The screens hold the old record's monsters: the game closes and its next start plays
        // the new record.
        DialogManager::OpenDialog(
            ResourceManager::sprite_Information, title,
            "The game of the code is stored.\nThe game now closes: start it again to play it.\n\n"
            "コードのデータを保存しました。\nゲームを終了します。もう一度起動してください。",
            [] { engine::App::Quit(0); });
      });
}

void OptionsPanel::Kept_OnClick() {
  // Looked up again on each press, since Start used the result only to show or hide the button. If
  // nothing is kept any more, the press does nothing.
  const auto kept = KeptData::Newest();
  if (!kept) return;
  // The kept record is turned into a code so that it runs through the same check and import as a
  // code from another device.
  const std::string code = TransferCode::CodeOf(kept->stored);
  const TransferCode::Checked checked = TransferCode::Check(code);
  if (checked.ok) {
    AskToReplace(code, "Kept game",
                 "Bring back the game that was kept aside?\nThe current one is kept as a "
                 "backup.\n\n保管しているゲームを戻しますか？\n今のデータはバックアップとして"
                 "残ります。");
    return;
  }
  // Not a game this version can play as it is: its code, to keep or to bring to another device
  // or a newer version.
  engine::Log::Info("kept game under " + kept->key +
                    " is not playable as it is: " + checked.detail);
  // The result only adds the "copied" note; the dialog shows the code either way, so it can still
  // be written down by hand.
  const bool copied = SDL_SetClipboardText(code.c_str()) == 0;
  DialogManager::OpenDialog(
      ResourceManager::sprite_Information, "Kept game",
      std::string("The kept game cannot be played as it is. Its transfer code:\n"
                  "保管しているゲームはこのままでは遊べません。引き継ぎコード：") +
          (copied ? "\n(copied / コピーしました)" : "") + "\n\n" + Lines(code));
}

}  // namespace jewelkin
