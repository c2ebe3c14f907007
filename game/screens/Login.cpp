#include "game/screens/Login.h"

#include "engine/core/Bind.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/App.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/text/Utf.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/screens/OptionsPanel.h"
#include "game/state/GameStatus.h"
#include "game/state/KeptData.h"
#include "game/state/UserStatus.h"

#ifndef JEWELKIN_WEBSITE_URL
#error "JEWELKIN_WEBSITE_URL is set by the build (game/CMakeLists.txt)"
#endif

namespace jewelkin {
namespace {

// The compiler checks the member pointers here but not the strings, so a renamed object or handler
// has to be changed on both sides by hand.
const auto kRegistration =
    engine::ScriptClass<Login>("Login")
        .Reference("InputField_UserName", &Login::input_field_UserName)
        .Reference("Button_Login", &Login::button_Login)
        .Reference("Image_LoginBackground", &Login::rect_transform_LoginBackground)
        .Reference("Image_Logo", &Login::rect_transform_Logo)
        .Reference("Panel_Login", &Login::rect_transform_Login)
        .Reference("Button_WebSite", &Login::rect_transform_WebSite)
        .Reference("Button_Reset", &Login::rect_transform_Reset)
        .Reference("Button_Options", &Login::rect_transform_Options)
        .Handler("NameChanged", &Login::NameChanged)
        .Handler("Login_OnClick", &Login::Login_OnClick)
        .Handler("OpenWebSite_OnClick", &Login::OpenWebSite_OnClick)
        .Handler("Options_OnClick", &Login::Options_OnClick)
        .Handler("Initialize_OnClick", &Login::Initialize_OnClick)
        .Handler("InitializeConfirmation", &Login::InitializeConfirmation)
        .Handler("InitializeUserData", &Login::InitializeUserData)
        .Handler("Cancel", &Login::Cancel);

constexpr const char* kResetQuestion =
    "Are you sure you want to\nreset your game "
    "data?\n\nセーブデータを初期化します。\nよろしいですか？";
constexpr const char* kResetConfirmation =
    "Reset operation can't be undone.\nAre you really "
    "sure?\n\nこの操作は元に戻せません。\n本当によろしいですか？";
constexpr const char* kResetComplete =
    "Reset is complete.\nPlease enjoy this game "
    "again!\n\n初期化しました。\n改めてゲームをお楽しみください！";

}  // namespace

const char* Login::WebSiteAddress() {
  return JEWELKIN_WEBSITE_URL;
}

// Utf::Next moves i past one character, so the loop counts steps rather than bytes: "あa" is four
// bytes but counts as 2.
size_t Login::CountCharacters(const std::string& text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) engine::Utf::Next(text, i);
  return count;
}

// Cuts only where Utf::Next has stopped, so a multi-byte character is never split. A text shorter
// than the limit comes back whole.
std::string Login::FirstCharacters(const std::string& text, size_t limit) {
  size_t i = 0;
  for (size_t n = 0; n < limit && i < text.size(); ++n) engine::Utf::Next(text, i);
  return text.substr(0, i);
}

void Login::Awake() {
  // The field itself refuses a thirteenth character: a long paste stops there at once.
  if (input_field_UserName) input_field_UserName->maxCharacters = static_cast<int>(NAME_LIMIT);
  // Landscape: the logo on the left with the options under it, the name and the buttons on the
  // right.
  layout_.Cover(rect_transform_LoginBackground);
  layout_.Add(rect_transform_Logo, {{-470, 40}, {880, 440}});
  layout_.Add(rect_transform_Login, {{470, 90}, {860, 700}});
  layout_.Add(rect_transform_WebSite, {{255, -380}, {420, 150}});
  layout_.Add(rect_transform_Reset, {{685, -380}, {420, 150}});
  layout_.Add(rect_transform_Options, {{-470, -380}, {420, 150}});
}

void Login::Update() {
  layout_.Follow();
}

void Login::Start() {
  if (!GameStatus::user_status) {
    engine::Log::Error("Login: no game is running; the title screen cannot log in");
    button_Login->interactable = false;
    return;
  }
  const std::string stored = GameStatus::user_status->user_name();
  input_field_UserName->set_text(stored);
  // The field reports only a change of its text: an empty stored name reports nothing.
  NameChanged();
  // A stored name the field cannot show as it is (control characters, more than twelve
  // characters) is cut or cleaned: the record as it was is kept first, and the player told.
  const std::string shown = input_field_UserName->text();
  if (shown != stored) {
    if (const auto key = UserStatus::KeepStoredValue(
            "the stored name is changed for the title screen to \"" + shown + "\"")) {
      KeptData::NoteRecord(KeptData::Record::Name, *key, shown);
      // Kept now: the changed name is written by the next save, the kept record with it.
      engine::Prefs::Save();
    }
  }
  // Whatever was set aside at start-up is told on this first screen.
  if (KeptData::TakeNotice())
    DialogManager::OpenDialog(ResourceManager::sprite_Information, "", KeptData::Message());
}

// With 13 characters the field is cut to 12 and this handler runs again from set_text. That inner
// call sets the button, so the outer one must return without touching it.
void Login::NameChanged() {
  const std::string& text = input_field_UserName->text();
  if (CountCharacters(text) > NAME_LIMIT) {
    input_field_UserName->set_text(FirstCharacters(text, NAME_LIMIT));  // reports again
    return;
  }
  button_Login->interactable = !text.empty();
}

void Login::Login_OnClick() {
  const std::string name = FirstCharacters(input_field_UserName->text(), NAME_LIMIT);
  // NameChanged enables the button by the text alone, so the record has to be tested again before
  // it is used.
  if (name.empty() || !GameStatus::user_status) return;
  UserStatus& record = *GameStatus::user_status;
  record.set_user_name(name);
  const std::string next = record.tutorial_flag() != 0 ? SceneName::MainMenu : SceneName::Narration;
  // Collection stands for both shared scenes, since they are loaded together below and unloaded
  // together by a reset.
  if (engine::SceneManager::IsLoaded(SceneName::Collection)) {
    SceneController::ChangeScene(next, SceneName::Login);
    return;
  }
  // The first login of the run (or the first after a reset): the header and the collection
  // overlay come with the first screen.
  SceneController::FadeOut(
      [next] {
        // The target scene is requested after the two it shares the screen with, and Login goes
        // only after all three. The lambda holds its own copy of next because it may run after
        // this method has returned.
        SceneController::LoadSceneBackground(SceneName::Status);
        SceneController::LoadSceneBackground(SceneName::Collection);
        SceneController::LoadSceneBackground(next);
        SceneController::UnloadScene(SceneName::Login);
        SceneController::FadeIn();
      },
      next);
}

void Login::Options_OnClick() {
  OptionsPanel::Open();
}

void Login::OpenWebSite_OnClick() {
  engine::App::OpenURL(WebSiteAddress());
}

void Login::Initialize_OnClick() {
  if (question_pending_) return;
  question_pending_ = true;
  DialogManager::OpenDialogOKCancel(ResourceManager::sprite_Question, "", kResetQuestion,
                                    engine::Bind(this, &Login::InitializeConfirmation),
                                    engine::Bind(this, &Login::Cancel));
}

void Login::InitializeConfirmation() {
  question_pending_ = true;
  DialogManager::OpenDialogOKCancel(ResourceManager::sprite_Question, "", kResetConfirmation,
                                    engine::Bind(this, &Login::InitializeUserData),
                                    engine::Bind(this, &Login::Cancel));
}

// The flag is released before the early return, so the reset button stays usable in either case.
void Login::InitializeUserData() {
  question_pending_ = false;
  if (!GameStatus::user_status) return;
  GameStatus::user_status->Initialize();
  GameStatus::CreateMonsters();
  GameStatus::quest_data = {};
  GameStatus::CreateQuests();
  BattleStatus::RemoveAllAlly();
  // Comes before the pointers are emptied below, because the member list is reached through
  // BattleStatus::collection.
  BattleStatus::UpdateMemberList();
  SceneController::UnloadScene(SceneName::Status);
  SceneController::UnloadScene(SceneName::Collection);
  // Emptied here rather than left to the unloading scenes, so that later calls do not reach
  // objects on their way out.
  GameStatus::status = nullptr;
  BattleStatus::collection = nullptr;
  // Written at once: a player told the reset is complete who closes the game now must not get
  // the old record back.
  if (!GameStatus::user_status->Save())
    engine::Log::Error("Login: the reset record could not be written");
  DialogManager::OpenDialog(ResourceManager::sprite_Information, "", kResetComplete);
}

void Login::Cancel() {
  question_pending_ = false;
}

}  // namespace jewelkin
