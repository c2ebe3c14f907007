// The packaged first scene and dialog, played headless the way the game binary starts them, with
// screenshots of what the player sees (build/screenshots/presentation/).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads/AdView.h"
#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/EmojiText.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "tests/engine/TempDir.h"

namespace jewelkin::testing {
namespace {

namespace fs = std::filesystem;

// Fixture that runs the packaged game by hand: the clock is fixed, the random generator is seeded,
// and the game moves on only when a test calls Frames or Seconds. A test normally calls StartGame,
// opens a dialog, waits with UntilOpen, checks state or a screenshot, and presses buttons with
// Tap. The checks read static state of GameStatus, SceneController and DialogManager, so each test
// begins and ends with a full reset.
class PresentationScenesTest : public ::testing::Test {
 protected:
  TempDir data;
  engine::RenderBackend backend;
  std::vector<std::string> log;
  static constexpr float kDt = engine::Engine::kFixedStep;

  void SetUp() override {
    // The game keeps its state in statics, so whatever an earlier test in the same process left
    // behind is cleared before anything is set up.
    engine::ResetAllForTests();
    engine::Prefs::Open(data.path);
    // A fixed time and seed make each run see the same random choices, which keeps the screenshots
    // comparable between runs.
    engine::Clock::SetFixed({2026, 12, 23, 14, 20, 0, 0});
    engine::Random::InitState(7);
    engine::Log::SetListenerForTests(
        [this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
    engine::App::SetScreenSize({540, 960});
    backend.Open(engine::RenderBackend::Mode::None, 540, 960);
    engine::UISystem::Install(&backend);
    fs::create_directories(Shots());
  }
  // Order matters: the UI system was given a pointer to the backend, so it is uninstalled before
  // the backend closes. The log listener captures this fixture and must be removed before the
  // fixture is destroyed; it goes last, so lines logged during the reset still have a place to go.
  void TearDown() override {
    engine::UISystem::Uninstall();
    engine::ResetAllForTests();
    backend.Close();
    engine::Log::SetListenerForTests(nullptr);
  }

  static fs::path Shots() { return fs::path(JEWELKIN_BINARY_DIR) / "screenshots" / "presentation"; }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(kDt);
  }
  // Rounds to the nearest whole step. With a step of 1/60 s, 0.3 s becomes 18 steps; without the
  // added half, a quotient of 17.99 would be cut to 17.
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
  // Searches for a substring in the lines gathered since SetUp, so a test can look for a path
  // without knowing the whole message.
  bool Logged(const std::string& text) const {
    for (const auto& l : log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  // The game as the binary starts it: the first scene, whose script sets everything up.
  void StartGame() {
    // The load is asynchronous and needs steps to finish; two seconds also cover the fade, after
    // which lock_count must be back at 0. The ASSERT macros return from the function they stand
    // in, which is why this helper and Tap return void.
    engine::SceneManager::LoadSceneAsync("Fader");
    Seconds(2.0f);
    ASSERT_TRUE(engine::SceneManager::IsLoaded("Fader"));
    ASSERT_TRUE(engine::SceneManager::IsLoaded("Dialog"));
    ASSERT_TRUE(GameStatus::user_status);
    ASSERT_EQ(SceneController::lock_count, 0);
  }
  static void UntilOpen() {
    // Steps one frame at a time, so the test goes on as soon as the dialog is waiting and its
    // panel has grown to full scale. Measuring or tapping earlier would meet a panel that is still
    // being scaled. The limit of 120 steps keeps a dialog that never opens from hanging the test.
    for (int i = 0; i < 120 && !(DialogManager::dialog_waiting &&
                                 DialogManager::rect_transform_Dialog->localScale().x == 1.f);
         ++i)
      Frames(1);
    ASSERT_TRUE(DialogManager::dialog_waiting);
  }
  // Presses by position and not by calling the button, so the tap takes the same route as a
  // player's finger. The frame between down and up lets the press be handled before the release,
  // and the last frame lets the click take effect.
  static void Tap(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    ASSERT_NE(o, nullptr) << name;
    engine::Vec2 c;
    ASSERT_TRUE(engine::UISystem::ScreenCenterOf(o->transform(), c));
    engine::EventSystem::PointerDown(0, c);
    Frames(1);
    engine::EventSystem::PointerUp(0, c);
    Frames(1);
  }
  // Writes the frame and returns it for pixel checks (freed by the caller).
  static SDL_Surface* Shot(const std::string& name) {
    const fs::path file = Shots() / (name + ".png");
    // EXPECT is used here because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(engine::UISystem::Screenshot(file));
    SDL_Surface* s = IMG_Load(file.string().c_str());
    EXPECT_NE(s, nullptr) << file;
    // On a little-endian machine this format lays the bytes out as red, green, blue, alpha, which
    // is the order Pixel reads. Pictures of another depth would break its four bytes per pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    return rgba;
  }
  // Needs a surface in the format that Shot returns and a point inside it; nothing here checks the
  // bounds. Rows are found by pitch, since a row may be longer than its width times 4.
  static SDL_Color Pixel(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  }
  // The share of pixels in a box that are much brighter than `base`: text or pictures drawn there.
  static float Drawn(SDL_Surface* s, SDL_Rect box, int threshold) {
    int n = 0, lit = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
      for (int x = box.x; x < box.x + box.w; ++x, ++n) {
        const SDL_Color c = Pixel(s, x, y);
        // The three channels add up to at most 765, so a threshold of 500 asks for an average of
        // about 167 per channel. Alpha is left out.
        if (c.r + c.g + c.b > threshold) ++lit;
      }
    // An empty box gives 0 and avoids a division by zero.
    return n ? static_cast<float>(lit) / n : 0.f;
  }
};

TEST_F(PresentationScenesTest, TheFirstSceneStartsTheGameAndItsTipIsReadableOverTheFader) {
  // Loads the scene directly, because StartGame would run two seconds and the tip under test would
  // be gone. After three frames the fader is still nearly opaque.
  engine::SceneManager::LoadSceneAsync("Fader");
  Frames(3);
  engine::Text* tips = SceneController::text_Tips.get();
  ASSERT_NE(tips, nullptr);
  EXPECT_FALSE(tips->text().empty());
  EXPECT_GT(SceneController::image_Fader->color.a, 0.8f);
  SDL_Surface* s = Shot("fader_tip");
  // Dark all around, light letters in the middle.
  const SDL_Color corner = Pixel(s, 10, 10);
  // A sum below 120 means an average below 40 per channel, which is close to black.
  EXPECT_LT(corner.r + corner.g + corner.b, 120);
  // The box holds 420 * 300 = 126000 pixels, so 2% asks for more than 2520 bright ones.
  EXPECT_GT(Drawn(s, {60, 330, 420, 300}, 500), 0.02f);
  SDL_FreeSurface(s);

  Seconds(1.f);
  // The title screen follows once the record is loaded, and fades in.
  EXPECT_FALSE(Logged("Scenes/Login")) << log.size();
  EXPECT_TRUE(engine::SceneManager::IsLoaded("Login"));
  EXPECT_TRUE(engine::SceneManager::IsLoaded("Dialog"));
  EXPECT_TRUE(GameStatus::user_status);
  EXPECT_EQ(SceneController::lock_count, 0);
  EXPECT_TRUE(SceneController::ad_icon && SceneController::ad_banner);
  EXPECT_FLOAT_EQ(SceneController::image_Fader->color.a, 0.f);
  Frames(10);
}

TEST_F(PresentationScenesTest, APlainDialogWithEmojiAndItsBanner) {
  StartGame();
  int closed = 0;
  DialogManager::OpenDialog(ResourceManager::sprite_Information, "from Creator\n制作者より",
                            "You got [GM] x3 and [KG] x1!\n\n[GM]を3個と[KG]を1個手に入れた！",
                            [&] { ++closed; });
  UntilOpen();
  Frames(2);
  EXPECT_TRUE(SceneController::ad_banner->isShown());
  EmojiText* message = DialogManager::text_DialogMessage.get();
  // The text names [GM] and [KG] twice each, once per language, which makes four pictures. The
  // loop below then checks that the four are really active objects under the message.
  ASSERT_EQ(message->emojis.size(), 4u);
  int pictures = 0;
  for (engine::RectTransform* c : message->transform().children())
    if (c->gameObject()->activeSelf()) ++pictures;
  EXPECT_EQ(pictures, 4);
  SDL_Surface* s = Shot("dialog_plain");
  SDL_FreeSurface(s);
  Tap("Button_Close");
  // Leaves time for the closing animation. The counter then shows that the callback ran exactly
  // once.
  Seconds(0.3f);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(SceneController::ad_banner->isShown());
  EXPECT_EQ(SceneController::lock_count, 0);
}

TEST_F(PresentationScenesTest, AMessageTallerThanItsBoxIsSetSmallerUntilItFits) {
  StartGame();
  EmojiText* message = DialogManager::text_DialogMessage.get();
  ASSERT_NE(message, nullptr);
  // Taken before any dialog opens, as the size that a fitting message must return to.
  const int scene_size = message->fontSize;
  // A transfer code of a long game: 10 lines of 40 characters under two lines of text.
  std::string code;
  // Each round adds a line break and 40 copies of one letter, from A to J. With the two lines
  // above, the message has 12 lines.
  for (int i = 0; i < 10; ++i) code += "\n" + std::string(40, static_cast<char>('A' + i));
  DialogManager::OpenDialog(ResourceManager::sprite_Information, "Transfer code",
                            "Copied to the clipboard.\nクリップボードにコピーしました。\n" + code);
  UntilOpen();
  const float room = message->transform().rect().height;
  // The long text must really have been shrunk, yet not below the smallest permitted size, and its
  // height at that size must fit the box.
  EXPECT_LT(message->fittedFontSize(), scene_size);
  EXPECT_GE(message->fittedFontSize(), DialogManager::MESSAGE_MIN_FONT_SIZE);
  EXPECT_LE(message->preferredHeight(), room);
  EXPECT_TRUE(message->fits());
  SDL_FreeSurface(Shot("dialog_long_message"));
  Tap("Button_Close");
  Seconds(0.3f);
  // The next, short message is set at the scene's size again.
  DialogManager::OpenDialog(ResourceManager::sprite_Information, "Transfer code", "Short.");
  UntilOpen();
  // Shows that the reduced size belongs to one message and is not carried into the next.
  EXPECT_EQ(message->fittedFontSize(), scene_size);
  Tap("Button_Close");
  Seconds(0.3f);
}

TEST_F(PresentationScenesTest, AQuestionAnsweredWithCancel) {
  StartGame();
  int ok = 0, cancel = 0;
  DialogManager::OpenDialogOKCancel(
      ResourceManager::sprite_Question, "Reset data?\nデータ消去",
      "All progress will be lost.\n\n全ての進行状況が失われます。", [&] { ++ok; },
      [&] { ++cancel; });
  UntilOpen();
  // A question has to be answered with one of its two buttons, so the plain close button must not
  // be found. The banner, shown under plain notices, stays hidden as well.
  EXPECT_FALSE(engine::GameObject::Find("Button_Close"));
  EXPECT_FALSE(SceneController::ad_banner->isShown());
  SDL_Surface* s = Shot("dialog_question");
  SDL_FreeSurface(s);
  Tap("Button_Cancel");
  Seconds(0.3f);
  // Just one of the two callbacks may run, and only once.
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(cancel, 1);
}

TEST_F(PresentationScenesTest, AJewelDialogShowsTheMonstersCard) {
  StartGame();
  // GetJewel opens the dialog itself, so the test only has to wait for it.
  GameStatus::GetJewel(0);
  UntilOpen();
  Seconds(2.2f);  // the light of a rarity-1 newcomer and the war cry are over
  const Monster& m = *GameStatus::monsters()[0];
  ASSERT_TRUE(m.card().rect_transform);
  // The monster's own card is placed inside the message box; it is not a copy.
  EXPECT_EQ(m.card().rect_transform->parent(), DialogManager::rect_transform_MessageBox.get());
  SDL_Surface* s = Shot("dialog_jewel");
  SDL_FreeSurface(s);
  EXPECT_EQ(DialogManager::State()["title"], "NEW!");
  Tap("Button_Close");
  Seconds(0.3f);
  // The same monster a second time: the title changes from NEW! to the UP! form.
  GameStatus::GetJewel(0);
  UntilOpen();
  Seconds(0.6f);  // mid-cry
  s = Shot("dialog_jewel_up");
  SDL_FreeSurface(s);
  EXPECT_EQ(DialogManager::State()["title"], "↑ UP!");
}

// The rectangle of an element on the screen, in pixels (y down).
engine::Rect OnScreen(const engine::RectTransform& t) {
  engine::Mat4 m;
  EXPECT_TRUE(engine::UISystem::LocalToScreen(t, m));
  const engine::Rect r = t.rect();
  // Two opposite corners are enough as long as the element is not rotated. The mapping to y down
  // can swap them, so min and max put the edges back in order.
  const engine::Vec3 a = m.MultiplyPoint({r.xMin(), r.yMin(), 0});
  const engine::Vec3 b = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return engine::Rect{x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

// Allows half a pixel of rounding on each side: an inner edge at 540.4 still counts as inside an
// outer edge at 540.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.xMin() >= outer.xMin() - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
         inner.yMin() >= outer.yMin() - 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
}

// Rectangles must share more than half a pixel on both axes. If one ends at 100.3 and the next
// starts at 100, then 100 < 99.8 is false and they count as merely touching.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f && a.yMin() < b.yMax() - 0.5f &&
         b.yMin() < a.yMax() - 0.5f;
}

TEST_F(PresentationScenesTest, AJewelDialogShowsTheCardReadablyOnEveryScreen) {
  StartGame();
  const Monster& m = *GameStatus::monsters()[0];
  GameStatus::GetJewel(0);
  UntilOpen();
  Seconds(2.2f);
  // Portrait first, then the screen turned while the dialog is open.
  struct Screen {
    engine::Vec2 size;
    const char* shot;
    float smallest;  // pixels of the card's smallest text
  };
  for (const Screen& screen : {Screen{{540, 960}, "dialog_jewel_portrait", 13.f},
                               Screen{{960, 540}, "dialog_jewel_landscape", 12.f}}) {
    SCOPED_TRACE(screen.shot);
    engine::App::SetScreenSize(screen.size);
    // The layout is measured only after more than a second of steps, so that the change of screen
    // size has been taken up and the panel has settled.
    Seconds(1.05f);
    const engine::Rect display{0, 0, screen.size.x, screen.size.y};
    const engine::Rect panel = OnScreen(*DialogManager::rect_transform_Dialog);
    const engine::Rect box = OnScreen(*DialogManager::rect_transform_MessageBox);
    const engine::Rect card = OnScreen(*m.card().rect_transform);
    const engine::Rect close = OnScreen(DialogManager::game_object_CloseDialog->transform());
    EXPECT_TRUE(Inside(panel, display));
    EXPECT_TRUE(Inside(box, panel));
    EXPECT_TRUE(Inside(card, box));
    EXPECT_TRUE(Inside(close, panel));
    EXPECT_FALSE(Overlap(close, box));
    for (const char* name : {"Image_DialogTitle", "Text_DialogTitle"}) {
      const engine::Rect r = OnScreen(engine::GameObject::Find(name)->transform());
      EXPECT_TRUE(Inside(r, panel)) << name;
      EXPECT_FALSE(Overlap(r, box)) << name;
      EXPECT_FALSE(Overlap(r, close)) << name;
    }
    // The banner shown under a notice covers none of it.
    engine::GameObject* banner = engine::GameObject::Find("AdBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(Overlap(OnScreen(banner->transform()), panel));
    // Every text of the card at a readable size.
    std::vector<engine::Text*> texts;
    m.card().game_object->GetComponentsInChildren(texts, true);
    // Without this check, a card with no texts would pass the loop below without testing anything.
    ASSERT_FALSE(texts.empty());
    for (engine::Text* t : texts) {
      // Screen height over local height is the scale of the text. A font size of 30 in a rectangle
      // 40 high that covers 20 pixels comes out at 15 pixels.
      const float pixels =
          t->fontSize * OnScreen(t->transform()).height / t->transform().rect().height;
      EXPECT_GE(pixels, screen.smallest) << t->gameObject()->name;
      EXPECT_TRUE(Inside(OnScreen(t->transform()), card)) << t->gameObject()->name;
    }
    SDL_Surface* s = Shot(screen.shot);
    SDL_FreeSurface(s);
  }
  // A plain notice afterwards has the scene's own arrangement again.
  engine::App::SetScreenSize({540, 960});
  Seconds(1.05f);
  // Read while the jewel dialog is still open, to show below that the plain notice uses a lower
  // panel.
  const engine::Vec2 tall = DialogManager::rect_transform_Dialog->sizeDelta();
  Tap("Button_Close");
  Seconds(0.3f);
  DialogManager::OpenDialog(ResourceManager::sprite_GoldKey, "Gold Key", "You got a Gold Key!");
  UntilOpen();
  EXPECT_LT(DialogManager::rect_transform_Dialog->sizeDelta().y, tall.y);
  EXPECT_EQ(DialogManager::rect_transform_MessageBox->sizeDelta(), (engine::Vec2{896, 520}));
}

TEST_F(PresentationScenesTest, TheLandscapeLayoutKeepsTheDialogOnScreen) {
  StartGame();
  // The screen is turned before the dialog opens here, whereas the card test turns it while the
  // dialog is open.
  engine::App::SetScreenSize({960, 540});
  Seconds(1.05f);
  EXPECT_FALSE(SceneController::is_portrait);
  DialogManager::OpenDialog(ResourceManager::sprite_GoldKey, "Gold Key",
                            "You got a Gold Key!\n\nゴールドキーを1個手に入れた！");
  UntilOpen();
  Frames(2);
  engine::GameObject* canvas = engine::GameObject::Find("Canvas_Dialog");
  ASSERT_NE(canvas, nullptr);
  // At 960 by 540 this reference makes one canvas unit half a pixel on both axes.
  EXPECT_EQ(canvas->GetComponent<engine::CanvasScaler>()->referenceResolution,
            (engine::Vec2{1920, 1080}));
  for (const char* name : {"Panel_Dialog", "Button_Close"}) {
    engine::GameObject* o = engine::GameObject::Find(name);
    ASSERT_NE(o, nullptr);
    engine::Mat4 m;
    ASSERT_TRUE(engine::UISystem::LocalToScreen(o->transform(), m));
    const engine::Rect r = o->transform().rect();
    for (engine::Vec2 corner :
         {engine::Vec2{r.xMin(), r.yMin()}, engine::Vec2{r.xMax(), r.yMax()}}) {
      const engine::Vec3 p = m.MultiplyPoint({corner.x, corner.y, 0});
      EXPECT_GE(p.x, 0) << name;
      EXPECT_LE(p.x, 960) << name;
      EXPECT_GE(p.y, 0) << name;
      EXPECT_LE(p.y, 540) << name;
    }
  }
  // Nothing, the banner included, covers the button.
  engine::GameObject* close = engine::GameObject::Find("Button_Close");
  engine::Vec2 c;
  ASSERT_TRUE(engine::UISystem::ScreenCenterOf(close->transform(), c));
  // Asks what a tap at the button's centre would reach; anything lying over the button would be
  // returned in its place.
  EXPECT_EQ(engine::EventSystem::ClickTargetAt(c), close);
  SDL_Surface* s = Shot("landscape");
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace jewelkin::testing
