#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/AssetPacks.h"
#include "engine/platform/Time.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "tests/game/PresentationFixture.h"

namespace jewelkin::testing {
namespace {

using engine::SceneManager;

class SceneControllerTest : public PresentationFixture {
 protected:
  // Stops two frames in, while the first fade still runs and holds one input lock. Tests that need
  // a quiet screen wait another 1.5 seconds, since that fade takes about 0.5 seconds to cover the
  // screen and as long again to clear it.
  void StartGame() {
    StartNewGame();
    StartPresentation();
    Frames(2);
  }
  bool InputOn() const { return dispatcher->GetComponent<engine::EventSystem>()->enabled; }
  float FaderAlpha() const { return fader->GetComponent<engine::Image>()->color.a; }
};

// Nothing is on the screen before the starting scene, so there is no fade out of it: the fader is
// dark from the first frame, and the starting scene loads as soon as the game's record is there
// (start_ready), then fades in and takes taps.
TEST_F(SceneControllerTest, TheStartingSceneOpensBehindADarkFaderAsSoonAsTheRecordIsThere) {
  bool ready = false;
  SceneController::start_ready = [&ready] { return ready; };
  StartGame();
  EXPECT_TRUE(SceneManager::IsLoaded("Dialog"));
  EXPECT_FLOAT_EQ(FaderAlpha(), 1.f);
  Frames(10);
  EXPECT_FALSE(SceneManager::IsLoaded("Start") || SceneManager::IsLoading("Start"));
  EXPECT_FALSE(InputOn());
  EXPECT_EQ(SceneController::lock_count, 1);
  EXPECT_FLOAT_EQ(FaderAlpha(), 1.f);

  // Asked for in the frame the record is there, built in the next, taking taps from then on
  // while it fades in.
  ready = true;
  Frames(1);
  EXPECT_TRUE(SceneManager::IsLoading("Start"));
  EXPECT_FALSE(InputOn());
  Frames(1);
  EXPECT_TRUE(SceneManager::IsLoaded("Start"));
  EXPECT_EQ(SceneController::lock_count, 0);
  EXPECT_TRUE(InputOn());
  EXPECT_GT(FaderAlpha(), 0.5f);
  Seconds(SceneController::FADING_SECONDS);
  EXPECT_FLOAT_EQ(FaderAlpha(), 0.f);
  EXPECT_EQ(SceneController::lock_count, 0);
  EXPECT_EQ(SceneController::scenes_exist.size(), 2u);
  EXPECT_FALSE(SceneController::scenes_exist.count(""));
}

TEST_F(SceneControllerTest, WithoutAStartHookTheStartingSceneLoadsAtOnce) {
  StartGame();
  EXPECT_TRUE(SceneManager::IsLoaded("Start"));
  EXPECT_TRUE(InputOn());
}

// A starting scene that fails to load still gives the input back (the game's error is logged).
TEST_F(SceneControllerTest, AStartingSceneThatDoesNotLoadLeavesNoLockBehind) {
  StartNewGame();
  BuildFirstScene();
  BuildDialog();
  WriteScene("Dialog");
  SceneController::Initialize(fader, effect, light, tips, "Missing", "Dialog");
  Frames(3);
  EXPECT_FALSE(SceneManager::IsLoaded("Missing"));
  EXPECT_EQ(SceneController::lock_count, 0);
  EXPECT_TRUE(InputOn());
  EXPECT_TRUE(Logged("Scenes/Missing"));
}

TEST_F(SceneControllerTest, NestedLocksNeedAsManyUnlocksBeforeAButtonReacts) {
  StartGame();
  Seconds(1.5f);
  ASSERT_EQ(SceneController::lock_count, 0);
  engine::GameObject* canvas = RootCanvas("Canvas_Screen", 0);
  int clicks = 0;
  engine::GameObject* button = Button("Button_Test", canvas, {0, 0}, [&] { ++clicks; });

  // The count goes to 2, so the first tap is ignored; one unlock leaves 1, and the second tap is
  // ignored too. Only the unlock that reaches 0 lets the third tap through.
  SceneController::LockInput();
  SceneController::LockInput();
  Tap(button);
  SceneController::UnlockInput();
  Tap(button);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(InputOn());
  SceneController::UnlockInput();
  Tap(button);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(SceneController::lock_count, 0);

  // No guard: an extra unlock goes below zero, and input stays on until the count is back at 1.
  SceneController::UnlockInput();
  // From here the count runs -1, 0 (on), 1 (off), 0, -1 (on). Input is switched off at 1, not by
  // each lock, so one unlock too many uses up the next lock.
  EXPECT_EQ(SceneController::lock_count, -1);
  SceneController::LockInput();
  EXPECT_TRUE(InputOn());
  SceneController::LockInput();
  EXPECT_FALSE(InputOn());
  SceneController::UnlockInput();
  SceneController::UnlockInput();
  EXPECT_TRUE(InputOn());
}

TEST_F(SceneControllerTest, ChangeSceneUnloadsTheOldAndLoadsTheNewBehindAFade) {
  StartGame();
  Seconds(1.5f);
  WriteScene("Next");
  SceneController::ChangeScene("Next", "Start");
  Frames(1);
  EXPECT_TRUE(SceneManager::IsLoaded("Start"));  // nothing changes before the screen is covered
  Seconds(0.5f);
  // The old scene is gone first and the new one is complete a frame later, so there is a frame
  // with neither of them under the opaque fader.
  EXPECT_FALSE(SceneManager::IsLoaded("Start"));
  Frames(1);
  EXPECT_TRUE(SceneManager::IsLoaded("Next"));
  EXPECT_GT(FaderAlpha(), 0.9f);  // built while the fader still covers the screen
  Seconds(0.6f);
  EXPECT_EQ(SceneController::lock_count, 0);
  // The brackets add a false entry for a missing key, so this accepts an entry that was erased as
  // well as one set to false. The checks with count() elsewhere are stricter: they demand that
  // there is no entry.
  EXPECT_FALSE(SceneController::scenes_exist["Start"]);
  EXPECT_TRUE(SceneController::scenes_exist["Next"]);
}

TEST_F(SceneControllerTest, ChangeSceneToALoadedSceneLeavesItAsItIsAndStillFades) {
  StartGame();
  WriteScene("Overlay");
  SceneController::LoadSceneBackground("Overlay");
  Seconds(1.5f);
  // The scene and its root are remembered by address, so that the checks below can tell a scene
  // left alone from one built anew under the same name.
  engine::Scene* overlay = SceneManager::GetScene("Overlay");
  ASSERT_NE(overlay, nullptr);
  engine::GameObject* root = overlay->FindRoot("Root_Overlay");

  SceneController::ChangeScene("Overlay", "Start");
  float highest = 0;
  // Sampled in every frame, because the fader is fully opaque only for a moment and a longer step
  // could miss the peak.
  for (int i = 0; i < 70; ++i) {
    Frames(1);
    highest = std::max(highest, FaderAlpha());
  }
  EXPECT_FLOAT_EQ(highest, 1.f);
  EXPECT_FALSE(SceneManager::IsLoaded("Start"));
  EXPECT_EQ(SceneManager::GetScene("Overlay"), overlay);
  EXPECT_EQ(overlay->FindRoot("Root_Overlay"), root);
  EXPECT_EQ(SceneController::lock_count, 0);

  // Loading it again fades but builds nothing; unloading what was never loaded does nothing.
  SceneController::LoadScene("Overlay");
  SceneController::UnloadScene("Never");
  Seconds(1.2f);
  EXPECT_EQ(SceneManager::GetScene("Overlay"), overlay);
  EXPECT_FALSE(SceneController::scenes_exist.count("Never"));
  EXPECT_EQ(SceneController::lock_count, 0);
}

TEST_F(SceneControllerTest, AScreenWhoseFilesAreStillComingWaitsUnderTheFadeShowingTheDownload) {
  // The fader's download bar, as the first scene has it.
  StartNewGame();
  StartPresentation();
  engine::GameObject* panel = Node("Panel_Loading", fader, {0, 300}, {720, 130});
  auto* label = Node("Text_Loading", panel, {0, 40}, {720, 70})->AddComponent<engine::Text>();
  engine::GameObject* track = Node("Image_LoadingTrack", panel, {0, -40}, {720, 24});
  engine::GameObject* fill = Node("Image_LoadingFill", track, {0, 0}, {0, 0});
  fill->AddComponent<engine::Image>();
  panel->SetActive(false);
  WriteScene("Later");
  engine::AssetPacks::Pack more;
  more.name = "more";
  more.bytes = 1000;
  more.files = {"Scenes/Later.json"};
  engine::AssetPacks::Declare({more});
  EXPECT_FALSE(engine::AssetPacks::fetchRequested());  // not before the title is there
  Frames(2);
  EXPECT_TRUE(InputOn());
  EXPECT_TRUE(engine::AssetPacks::fetchRequested());  // the title takes taps: the rest may come
  Seconds(1.5f);

  SceneController::ChangeScene("Later", "Start");
  Seconds(0.7f);
  EXPECT_TRUE(SceneManager::IsLoaded("Start"));  // the change waits whole, under the dark
  EXPECT_FALSE(SceneManager::IsLoaded("Later") || SceneManager::IsLoading("Later"));
  EXPECT_FLOAT_EQ(FaderAlpha(), 1.f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_NE(label->text().find("0%"), std::string::npos) << label->text();
  engine::AssetPacks::Progress("more", 500);
  Frames(1);
  EXPECT_FLOAT_EQ(fill->transform().anchorMax().x, 0.5f);
  EXPECT_NE(label->text().find("50%"), std::string::npos) << label->text();
  Seconds(5);
  EXPECT_FLOAT_EQ(FaderAlpha(), 1.f);  // as long as it takes, dark and locked
  EXPECT_EQ(SceneController::lock_count, 1);
  EXPECT_FALSE(InputOn());

  engine::AssetPacks::Failed("offline");
  Frames(1);
  EXPECT_NE(label->text().find("reload"), std::string::npos) << label->text();

  engine::AssetPacks::Arrived("more");
  Frames(3);
  EXPECT_FALSE(SceneManager::IsLoaded("Start"));
  EXPECT_TRUE(SceneManager::IsLoaded("Later"));
  EXPECT_FALSE(panel->activeSelf());
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(FaderAlpha(), 0.f);
  EXPECT_EQ(SceneController::lock_count, 0);
  EXPECT_TRUE(InputOn());
}

// The game's own preparation (the roster's cards) holds a change at its dark middle, one step a
// frame, whether the screen's files were there from the start or came while it waited.
class PreparedChangeTest : public SceneControllerTest,
                           public ::testing::WithParamInterface<bool> {};

TEST_P(PreparedChangeTest, AChangeWaitsUnderTheDarkUntilTheGamesPreparationIsDone) {
  const bool files_coming = GetParam();
  StartGame();
  WriteScene("Later");
  if (files_coming) {
    engine::AssetPacks::Pack more;
    more.name = "more";
    more.bytes = 10;
    more.files = {"Scenes/Later.json"};
    engine::AssetPacks::Declare({more});
  }
  Seconds(1.5f);
  int steps = 0, steps_left = 40;
  SceneController::prepare_screen = [&] {
    ++steps;
    return --steps_left <= 0;
  };
  SceneController::ChangeScene("Later", "Start");
  // Dark, the old screen still there: the first step taken, or none while the files are missing.
  Seconds(0.55f);
  const int at_dark = steps;
  if (files_coming)
    EXPECT_EQ(at_dark, 0);
  else
    EXPECT_GT(at_dark, 0);
  EXPECT_TRUE(SceneManager::IsLoaded("Start"));
  if (files_coming) engine::AssetPacks::Arrived("more");
  Frames(10);
  EXPECT_NEAR(steps - at_dark, 10, 1);  // a step a frame
  EXPECT_TRUE(SceneManager::IsLoaded("Start"));
  EXPECT_FALSE(SceneManager::IsLoaded("Later") || SceneManager::IsLoading("Later"));
  EXPECT_FLOAT_EQ(FaderAlpha(), 1.f);
  EXPECT_EQ(SceneController::lock_count, 1);
  Frames(40);
  EXPECT_EQ(steps, 40);  // no step once done
  EXPECT_FALSE(SceneManager::IsLoaded("Start"));
  EXPECT_TRUE(SceneManager::IsLoaded("Later"));
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(FaderAlpha(), 0.f);
  EXPECT_EQ(SceneController::lock_count, 0);
  EXPECT_TRUE(InputOn());
}

INSTANTIATE_TEST_SUITE_P(FilesThereOrComing, PreparedChangeTest, ::testing::Bool());

TEST_F(SceneControllerTest, AMissingSceneIsReportedByTheLoaderAndTheGameGoesOn) {
  StartGame();
  Seconds(1.5f);
  // Start-up messages are dropped, so a match below must come from this scene change.
  log.clear();
  SceneController::ChangeScene("Nowhere", "Start");
  Seconds(1.2f);
  EXPECT_TRUE(Logged("Scenes/Nowhere")) << Joined();
  EXPECT_FALSE(SceneManager::IsLoaded("Nowhere"));
  EXPECT_TRUE(SceneManager::IsLoaded("Dialog"));
  // A failed load must still run the fade to its end and give its lock back; otherwise the player
  // would be left with a dead screen.
  EXPECT_EQ(SceneController::lock_count, 0);
  EXPECT_TRUE(InputOn());
}

TEST_F(SceneControllerTest, CanvasesFollowTheOrientationWithinASecondAndASquareIsLandscape) {
  StartGame();
  Seconds(1.5f);
  engine::GameObject* late = RootCanvas("Canvas_Late", 0);  // made after the last load
  // A size that no orientation uses, so the value read below must have been written by the update.
  late->GetComponent<engine::CanvasScaler>()->referenceResolution = {1, 1};
  SceneController::UpdateAspectRatio();
  const auto reference = [&] {
    return late->GetComponent<engine::CanvasScaler>()->referenceResolution;
  };
  EXPECT_EQ(reference(), (engine::Vec2{1080, 1920}));
  EXPECT_TRUE(SceneController::is_portrait);

  // The icon ad moves with the turn, to the corner every screen keeps free for it.
  EXPECT_EQ(ad_icon->offset, SceneController::kAdIconPortrait.offset);
  struct Case {
    engine::Vec2 screen;
    engine::Vec2 expected;
    SceneController::AdPlace icon;
  };
  // The wider screen, 960 x 540, gives 1920 x 1080 and the taller one the reverse. At 700 x 700
  // neither side is longer, and the landscape values are expected.
  for (const Case& c : {Case{{960, 540}, {1920, 1080}, SceneController::kAdIconLandscape},
                        Case{{540, 960}, {1080, 1920}, SceneController::kAdIconPortrait},
                        Case{{700, 700}, {1920, 1080}, SceneController::kAdIconLandscape}}) {
    engine::App::SetScreenSize(c.screen);
    // Nothing here calls UpdateAspectRatio, so the controller has to notice the new size by itself
    // within this second.
    Seconds(1.0f);
    EXPECT_EQ(reference(), c.expected) << c.screen.x << " x " << c.screen.y;
    EXPECT_EQ(fader->GetComponent<engine::CanvasScaler>()->referenceResolution, c.expected);
    EXPECT_EQ(ad_icon->corner, c.icon.corner) << c.screen.x << " x " << c.screen.y;
    EXPECT_EQ(ad_icon->offset, c.icon.offset) << c.screen.x << " x " << c.screen.y;
  }

  // A canvas without a scaler gets one.
  engine::GameObject* bare = engine::GameObject::Create("Canvas_Bare");
  bare->AddComponent<engine::Canvas>();
  // The screen is still 700 x 700 from the last case, hence the landscape resolution below.
  SceneController::UpdateAspectRatio();
  ASSERT_NE(bare->GetComponent<engine::CanvasScaler>(), nullptr);
  EXPECT_EQ(bare->GetComponent<engine::CanvasScaler>()->referenceResolution,
            (engine::Vec2{1920, 1080}));
}

TEST_F(SceneControllerTest, AdVisibilityFollowsTheWantedFlags) {
  StartGame();
  struct Step {
    // A plain function pointer is enough, because the operations are static methods without
    // arguments.
    void (*op)();
    bool icon, banner;
  };
  // State carries over from step to step. The banner wins while both are wanted: the second step
  // hides the icon, and asking for the icon in the third changes nothing on screen. The wish is
  // kept, though, so hiding the banner in the fourth step brings the icon back. After HideAdIcon
  // has withdrawn it, hiding the banner in the last step leaves both off.
  const std::vector<Step> steps = {
      {SceneController::ShowAdIcon, true, false},    {SceneController::ShowAdBanner, false, true},
      {SceneController::ShowAdIcon, false, true},    {SceneController::HideAdBanner, true, false},
      {SceneController::HideAdIcon, false, false},   {SceneController::ShowAdBanner, false, true},
      {SceneController::HideAdBanner, false, false},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].op();
    EXPECT_EQ(ad_icon->isShown(), steps[i].icon) << "step " << i;
    EXPECT_EQ(ad_banner->isShown(), steps[i].banner) << "step " << i;
  }
}

TEST_F(SceneControllerTest, AQuestionHidesTheIconUntilItIsAnswered) {
  StartGame();
  Seconds(1.5f);
  SceneController::ShowAdIcon();
  ASSERT_TRUE(ad_icon->isShown());
  DialogManager::OpenDialogOKCancel(nullptr, "", "Sure?");
  Seconds(0.5f);
  EXPECT_FALSE(ad_icon->isShown());
  // A question shows no ad at all, whereas the plain dialog tested further down brings up the
  // banner.
  EXPECT_FALSE(ad_banner->isShown());
  SceneController::ShowAdIcon();  // a screen asking for it meanwhile waits too
  EXPECT_FALSE(ad_icon->isShown());
  DialogManager::CloseDialog(false);
  Seconds(0.5f);
  EXPECT_TRUE(ad_icon->isShown());
}

// Panels over a whole screen hide the icon while any of them is open, a question closing over
// one of them included; it comes back when the last one closes.
TEST_F(SceneControllerTest, FullScreenPanelsHideTheIconUntilTheLastCloses) {
  StartGame();
  Seconds(1.5f);
  SceneController::ShowAdIcon();
  ASSERT_TRUE(ad_icon->isShown());
  // Only the addresses matter: each names one panel as a cover, so these must be two separate
  // variables.
  const int options = 0, filters = 0;
  SceneController::CoverAdIconBy(&options, true);
  SceneController::CoverAdIconBy(&options, true);  // said every frame: once is enough
  SceneController::CoverAdIconBy(&filters, true);
  EXPECT_FALSE(ad_icon->isShown());
  DialogManager::OpenDialogOKCancel(nullptr, "", "Sure?");
  Seconds(0.5f);
  DialogManager::CloseDialog(false);
  Seconds(0.5f);
  EXPECT_FALSE(ad_icon->isShown());
  SceneController::ShowAdIcon();
  SceneController::CoverAdIconBy(&options, false);
  EXPECT_FALSE(ad_icon->isShown());
  // The options panel said true twice but false once, and that was enough to release it. Covers
  // are therefore kept per panel, not counted per call.
  SceneController::CoverAdIconBy(&filters, false);
  EXPECT_TRUE(ad_icon->isShown());
  // Off the icon stays off: a panel closing on a screen without it shows nothing.
  SceneController::HideAdIcon();
  SceneController::CoverAdIconBy(&options, true);
  SceneController::CoverAdIconBy(&options, false);
  EXPECT_FALSE(ad_icon->isShown());
}

TEST_F(SceneControllerTest, AShownIconWaitsBehindAPlainDialogAndComesBackWhenItCloses) {
  StartGame();
  Seconds(1.5f);
  DialogManager::OpenDialog(nullptr, "T", "M");
  Seconds(0.5f);
  ASSERT_TRUE(ad_banner->isShown());
  SceneController::ShowAdIcon();
  // icon_visible holds the wish of the screen, while isShown tells what is displayed; the two
  // differ as long as the dialog is open.
  EXPECT_TRUE(SceneController::icon_visible);
  EXPECT_FALSE(ad_icon->isShown());
  Tap(button_close);
  EXPECT_TRUE(ad_icon->isShown());
  EXPECT_FALSE(ad_banner->isShown());
}

TEST_F(SceneControllerTest, EveryAdClickQueuesTheThankYouDialogAndAGoldKey) {
  StartGame();
  Seconds(1.5f);
  SceneController::ShowAdIcon();
  const int32_t keys = GameStatus::user_status->keys()[0];
  ad_icon->Click();
  ad_icon->Click();
  EXPECT_EQ(GameStatus::user_status->keys()[0], keys + 2);
  // Each click queues two dialogs, the thanks and then the key, so two clicks make four, with the
  // second thanks at index 2.
  ASSERT_EQ(DialogManager::dialogs.size(), 4u);
  EXPECT_EQ(DialogManager::dialogs[0].title, "from Creator\n制作者より");
  EXPECT_EQ(DialogManager::dialogs[0].message,
            "Thank you for viewing advertisement!\n広告閲覧ありがとうございます！");
  EXPECT_EQ(DialogManager::dialogs[1].title, "Gold Key");
  EXPECT_EQ(DialogManager::dialogs[2].title, "from Creator\n制作者より");
  // A hidden view reports no click.
  SceneController::HideAdIcon();
  ad_icon->Click();
  EXPECT_EQ(GameStatus::user_status->keys()[0], keys + 2);
}

TEST_F(SceneControllerTest, EveryFadeOutShowsATipAndTheLightBurstEndsInvisible) {
  StartGame();
  Seconds(1.5f);
  // Emptied first, so that a tip found below must have been set by this fade-out.
  tips->set_text("");
  SceneController::FadeOut([] { SceneController::FadeIn(); });
  EXPECT_FALSE(tips->text().empty());
  const auto& all = ResourceManager::tips;
  EXPECT_NE(std::find(all.begin(), all.end(), tips->text()), all.end());
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(tips->color.a, 1.f);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(tips->color.a, 0.f);
  EXPECT_EQ(light->transform().localScale(), (engine::Vec3{0, 0, 0}));

  bool done = false;
  // A burst of 1 second: halfway the light is already past half its size and the callback has not
  // run. At 1.05 seconds the callback has run and the scale is back to zero.
  SceneController::Light(engine::Color{0, 1, 1, 0.5f}, 1.f, [&] { done = true; });
  EXPECT_EQ(light->GetComponent<engine::Image>()->color, (engine::Color{0, 1, 1, 0.5f}));
  Seconds(0.5f);
  EXPECT_GT(light->transform().localScale().x, 0.5f);
  EXPECT_FALSE(done);
  Seconds(0.55f);
  EXPECT_TRUE(done);
  EXPECT_EQ(light->transform().localScale(), (engine::Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace jewelkin::testing
