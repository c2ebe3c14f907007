/*
 * Drives the title screen by taps and typed text and checks the name field, the login, the reset
 * and the web site button. A test that needs a player with progress sets and saves the record
 * before Start, because the title shows the name it finds there. After each tap the test gives the
 * scene change or dialog time to end, then reads the result from the widgets, from the live record
 * in GameStatus and from the JSON in the preference store. The reset tests follow the chain of two
 * questions and a closing message, answering each in turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UISystem.h"
#include "game/monsters/ResourceManager.h"
#include "tests/game/screens/MenuFixture.h"

namespace jewelkin {
namespace {

using testing::MenuFixture;

// The dialog texts are compared whole, so a change to the wording or the line breaks of a question
// has to be made here too.
constexpr const char* kFirstQuestion =
    "Are you sure you want to\nreset your game "
    "data?\n\nセーブデータを初期化します。\nよろしいですか？";
constexpr const char* kSecondQuestion =
    "Reset operation can't be undone.\nAre you really "
    "sure?\n\nこの操作は元に戻せません。\n本当によろしいですか？";
constexpr const char* kComplete =
    "Reset is complete.\nPlease enjoy this game "
    "again!\n\n初期化しました。\n改めてゲームをお楽しみください！";

class LoginTest : public MenuFixture {
 protected:
  engine::InputField* Field() { return Get<engine::InputField>("InputField_UserName"); }
  engine::Button* LoginButton() { return Get<engine::Button>("Button_Login"); }

  // A player well into the game.
  void Progress() {
    UserStatus& r = Record();
    r.set_user_name("Gale");
    r.set_tutorial_flag(6);
    // These values differ from what a reset leaves (step 0, keys 0 and 0, chapter 1), so the reset
    // test can see each one change.
    r.keys() = {4, 7};
    r.set_chapter_number(42);
    GameStatus::SetMonsterLevel(3, 20);
    GameStatus::SetMonsterLevel(12, 5);
    r.Save();
  }
  // Read this only once WaitForDialog has returned true, so that it is the text of the dialog on
  // the screen.
  static std::string Message() { return DialogManager::State()["message"].get<std::string>(); }
};

TEST_F(LoginTest, TheLoginButtonFollowsTheNameWhichIsCutToTwelveCharacters) {
  Start();
  EXPECT_EQ(Field()->text(), "");
  EXPECT_FALSE(LoginButton()->interactable) << "no stored name: nothing to log in with";
  struct Case {
    std::string typed, kept;
  };
  // The limit counts characters, not bytes: each emoji takes four bytes in UTF-8 and two units in
  // UTF-16 but counts as one. A tag gets no special treatment: "<size=900>" uses up ten of the
  // twelve, which leaves room for "Ga".
  const std::vector<Case> cases = {
      {"Gale", "Gale"},
      {"ジュエルキンの見習い魔導士です", "ジュエルキンの見習い魔導"},  // 15 characters
      {"😀😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀😀😀"},                               // outside the basic plane
      {"<size=900>Gale", "<size=900>Ga"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Emptying the field from code must switch the button off as well, and it keeps one case's
    // text out of the next.
    Field()->set_text("");
    EXPECT_FALSE(LoginButton()->interactable);
    TypeName(c.typed);
    EXPECT_EQ(Field()->text(), c.kept);
    // A short name keeps its own length: "Gale" gives 4, the longer cases give 12.
    EXPECT_EQ(Login::CountCharacters(Field()->text()),
              std::min<size_t>(12, Login::CountCharacters(c.typed)));
    EXPECT_TRUE(LoginButton()->interactable);
  }
}

TEST_F(LoginTest, AStoredNameIsShownAndLogsInToTheMenuWithTheHeader) {
  Progress();
  Start();
  EXPECT_EQ(Field()->text(), "Gale");
  EXPECT_TRUE(LoginButton()->interactable);
  // A name other than the stored one, so that the check of "un" below proves the login stored what
  // the field held.
  Field()->set_text("Flow");
  Tap(Find("Button_Login"));
  Seconds(1.5f);
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::MainMenu));
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::Status));
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::Login));
  // The game state must point at the very header in the loaded scene, not at another instance.
  EXPECT_EQ(GameStatus::status.get(), static_cast<StatusHeader*>(Header()));
  EXPECT_EQ(Stored()["un"], "Flow");
}

TEST_F(LoginTest, BackAtTheTitleTheNextLoginKeepsTheHeaderItHas) {
  Progress();
  Start();
  Tap(Find("Button_Login"));
  Seconds(1.5f);
  CloseAllDialogs();
  // Kept as a pointer, to tell the same header from one built anew by the second login.
  Status* header = Header();
  ASSERT_NE(header, nullptr);
  Tap(Find("Button_ToLogin"));
  Seconds(1.5f);
  ASSERT_NE(Title(), nullptr);
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::MainMenu));
  Tap(Find("Button_Login"));
  Seconds(1.5f);
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::MainMenu));
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::Login));
  EXPECT_EQ(Header(), header) << "the header stays the one loaded at the first login";
  // A lock not given back by one of the three scene changes would show up here.
  EXPECT_EQ(SceneController::lock_count, 0);
}

// The rectangle of an object on the screen, in pixels from the upper left.
engine::Rect OnScreen(const std::string& name) {
  engine::GameObject* o = engine::GameObject::Find(name);
  engine::Mat4 m;
  // An object that is not found gives an empty rectangle, which fails the checks on covering the
  // screen and on the height of the band.
  if (!o || !engine::UISystem::LocalToScreen(o->transform(), m)) return {};
  const engine::Rect r = o->transform().rect();
  // Local y grows upwards and screen y downwards, so the upper left corner is xMin with yMax and
  // the lower right one is xMax with yMin.
  const engine::Vec3 a = m.MultiplyPoint({r.xMin(), r.yMax(), 0});
  const engine::Vec3 b = m.MultiplyPoint({r.xMax(), r.yMin(), 0});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

TEST_F(LoginTest, BackgroundsCoverEveryShapeAndTheLogoStaysClearOfTheHeader) {
  Progress();
  Start();
  Tap(Find("Button_Login"));
  Seconds(1.5f);
  CloseAllDialogs();
  // The shapes run from narrower than the usual 540 x 960 (420 / 980 is about 0.43) to very wide
  // (980 / 420 is about 2.33).
  const struct {
    float width, height;
  } screens[] = {{420, 980}, {432, 960}, {540, 960}, {960, 540}, {1000, 450}, {980, 420}};
  const auto covered = [&](const std::string& background) {
    for (const auto& s : screens) {
      engine::App::SetScreenSize({s.width, s.height});
      SceneController::UpdateAspectRatio();
      Frames(2);
      const engine::Rect r = OnScreen(background);
      SCOPED_TRACE(background + " at " + std::to_string(s.width) + " x " +
                   std::to_string(s.height));
      // Half a pixel is allowed for rounding: at a width of 420 the right edge must reach at least
      // 419.5.
      EXPECT_LE(r.x, 0.5f);
      EXPECT_LE(r.y, 0.5f);
      EXPECT_GE(r.x + r.width, s.width - 0.5f);
      EXPECT_GE(r.y + r.height, s.height - 0.5f);
    }
    // Back to the usual size, since the taps and the comparison of band and logo that follow are
    // made at it.
    engine::App::SetScreenSize({540, 960});
    SceneController::UpdateAspectRatio();
    Frames(2);
  };
  covered("Image_MainMenuBackground");
  Tap(Find("Button_ToLogin"));
  Seconds(1.5f);
  ASSERT_NE(Title(), nullptr);
  covered("Image_LoginBackground");
  // Back at the title the header band stays: the logo starts below it.
  const engine::Rect band = OnScreen("Panel_Header");
  const engine::Rect logo = OnScreen("Image_Logo");
  ASSERT_GT(band.height, 0);
  EXPECT_GE(logo.y, band.y + band.height);
}

TEST_F(LoginTest, TheWebSiteButtonOpensTheBuildsAddress) {
  std::vector<std::string> opened;
  // Records the address and reports success in place of opening a browser.
  engine::App::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Start();
  Tap(Find("Button_WebSite"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], Login::WebSiteAddress());
  EXPECT_TRUE(engine::App::IsWebAddress(opened[0]));
}

TEST_F(LoginTest, CancellingEitherQuestionChangesNothing) {
  Progress();
  Start();
  const std::string before = Record().ToJson();
  // The first round cancels the first question, the second accepts it and cancels the next. Both
  // use the same title screen, so the first cancel must also leave it ready to ask again.
  for (int cancelled_at = 1; cancelled_at <= 2; ++cancelled_at) {
    SCOPED_TRACE(cancelled_at);
    Tap(Find("Button_Reset"));
    ASSERT_TRUE(WaitForDialog());
    EXPECT_EQ(Message(), kFirstQuestion);
    if (cancelled_at == 2) {
      Answer("Button_OK");
      ASSERT_TRUE(WaitForDialog());
      EXPECT_EQ(Message(), kSecondQuestion);
    }
    Answer("Button_Cancel");
    EXPECT_FALSE(DialogManager::dialog_waiting);
    EXPECT_EQ(Record().ToJson(), before);
    EXPECT_EQ(Stored()["tf"], 6);
    EXPECT_FALSE(Title()->question_pending());
  }
}

TEST_F(LoginTest, TwoQuickPressesOfTheResetAskOnce) {
  Start();
  Login* title = Title();
  // The handler is called directly, with no frame in between, so the second press comes before the
  // first question can be answered.
  title->Initialize_OnClick();
  title->Initialize_OnClick();
  EXPECT_EQ(DialogManager::dialogs.size(), 1u);
  Answer("Button_Cancel");
  EXPECT_FALSE(DialogManager::dialog_waiting);
  EXPECT_TRUE(DialogManager::dialogs.empty());
}

TEST_F(LoginTest, AResetIsStoredAtOnceAndTheNextLoginBuildsTheHeaderAgainAndTellsTheOpening) {
  Progress();
  Start();
  // Into the game and back to the title, so the header is up.
  Tap(Find("Button_Login"));
  Seconds(1.5f);
  CloseAllDialogs();
  ASSERT_NE(Header(), nullptr);
  Tap(Find("Button_ToLogin"));
  Seconds(1.5f);
  ASSERT_NE(Title(), nullptr);

  Tap(Find("Button_Reset"));
  // Answer waits for a dialog by itself, so these two calls take the first and the second question
  // in turn.
  Answer("Button_OK");
  Answer("Button_OK");
  ASSERT_TRUE(WaitForDialog());
  EXPECT_EQ(Message(), kComplete);
  // Stored before the player can close the game.
  const nlohmann::json stored = Stored();
  EXPECT_EQ(stored["tf"], 0);
  EXPECT_EQ(stored["un"], "");
  EXPECT_EQ(stored["ky"], nlohmann::json::array({0, 0}));
  EXPECT_EQ(stored["cn"], 1);
  EXPECT_EQ(GameStatus::monsters().at(3)->level(), 0);
  // The reset lets go of the header at once, while its scene is checked as gone only after the
  // closing message is answered.
  EXPECT_FALSE(GameStatus::status);
  Answer("Button_Close");
  Frames(2);
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::Status));
  EXPECT_EQ(Header(), nullptr);

  // The field still shows the name; logging in stores it and starts over with the opening.
  EXPECT_EQ(Field()->text(), "Gale");
  Tap(Find("Button_Login"));
  Seconds(1.5f);
  // After a reset the login leads to the narration instead of the main menu, and the text shown
  // must be the opening.
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::Narration));
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::Status));
  ASSERT_NE(Header(), nullptr);
  EXPECT_EQ(GameStatus::status.get(), static_cast<StatusHeader*>(Header()));
  EXPECT_EQ(Record().user_name(), "Gale");
  engine::GameObject* narration = Find("Text_Narration");
  ASSERT_NE(narration, nullptr);
  EXPECT_EQ(narration->GetComponent<engine::Text>()->text(), ResourceManager::opening);
  // The collection overlay is asked for again: loaded, or its absence logged.
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::Collection) ||
              Logged("cannot load scene \"Collection\""));
}

}  // namespace
}  // namespace jewelkin
