#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/Options.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "tests/game/PresentationFixture.h"

namespace jewelkin::testing {
namespace {

class DialogManagerTest : public PresentationFixture {
 protected:
  // The lock count must be back at zero before a test starts, because the tests read it as the
  // dialog's own lock. The fade holds a lock too, so it has to run out first.
  void SetUp() override {
    PresentationFixture::SetUp();
    StartNewGame();
    StartPresentation();
    GameStatus::status.Register(&header);
    Seconds(1.5f);  // the first fade is over
    ASSERT_EQ(SceneController::lock_count, 0);
  }
  static float PanelScale() { return DialogManager::rect_transform_Dialog->localScale().x; }
  // The flag alone is not enough: it is already set while the panel is still growing, so full
  // scale is required as well.
  static bool Open() { return DialogManager::dialog_waiting && PanelScale() == 1.f; }
  // Frames until the open dialog has finished opening.
  static void UntilOpen(float limit = 2) {
    // Gives up quietly after the limit, about 120 frames by default, so a caller that depends on
    // the dialog asserts Open() itself.
    for (int i = 0; i < static_cast<int>(limit / kDt) && !Open(); ++i) Frames(1);
  }
};

TEST_F(DialogManagerTest, ThreeRequestsOfOneFrameOpenInTurnEachAfterTheCloseActionBefore) {
  std::vector<std::string> events;
  for (const char* name : {"A", "B", "C"})
    DialogManager::OpenDialog(
        nullptr, name, std::string("message ") + name,
        [&events, name] {
          // The name is captured by value because these actions run long after the loop variable
          // is gone.
          events.push_back(std::string("close ") + name);
          EXPECT_TRUE(DialogManager::dialog_waiting);  // still set while its close action runs
        },
        [&events, name] { events.push_back(std::string("open ") + name); });
  for (const char* name : {"A", "B", "C"}) {
    UntilOpen();
    ASSERT_TRUE(Open()) << name;
    EXPECT_EQ(DialogManager::text_DialogTitle->text(), name);
    EXPECT_EQ(DialogManager::text_DialogMessage->text(), std::string("message ") + name);
    // A request leaves the queue when its dialog opens, so 2, 1 and 0 remain while A, B and C are
    // shown.
    EXPECT_EQ(DialogManager::dialogs.size(), static_cast<size_t>('C' - name[0]));
    Frames(3);
    Tap(button_close);
    Seconds(0.2f);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"open A", "close A", "open B", "close B", "open C",
                                              "close C"}));
  EXPECT_FALSE(DialogManager::dialog_waiting);
  EXPECT_EQ(PanelScale(), 0.f);
  EXPECT_EQ(SceneController::lock_count, 0);
}

// A player tapping a screen button as soon as it takes taps, from the frame the first of a run
// of dialogs starts to close: a button that takes a tap there clicks, and no button of the screen
// behind takes one before the last dialog has gone (the next dialog, a few frames later, would
// swallow it).
TEST_F(DialogManagerTest, NoTapReachesTheScreenBetweenTwoQueuedDialogs) {
  engine::GameObject* screen = RootCanvas("Canvas_Screen", 0);
  int clicks = 0;
  engine::GameObject* button = Button("Button_Screen", screen, {0, 500}, [&] { ++clicks; });
  const auto clickable = [button] {
    engine::Vec2 c;
    return engine::EventSystem::current() != nullptr &&
           engine::UISystem::ScreenCenterOf(button->transform(), c) &&
           engine::EventSystem::ClickTargetAt(c) == button;
  };
  for (bool calm : {false, true}) {
    SCOPED_TRACE(calm ? "reduced flashing" : "normal");
    Options options = Options::current();
    options.reduced_flashing = calm;
    ASSERT_TRUE(Options::Set(options));
    Frames(1);
    ASSERT_TRUE(clickable());
    for (int phase = 0; phase < 6; ++phase) {  // the queue's routine at any point of its wait
      SCOPED_TRACE(phase);
      Frames(phase);
      for (const char* name : {"A", "B"}) DialogManager::OpenDialog(nullptr, name, "message");
      EXPECT_FALSE(clickable()) << "the screen takes taps with two dialogs asked for";
      int taps_after = -1;
      for (int frame = 0; frame < 300 && taps_after < 0; ++frame) {
        if (DialogManager::TakesTaps()) DialogManager::CloseDialog(true);
        Frames(1);
        if (!clickable()) continue;
        EXPECT_FALSE(DialogManager::dialog_waiting) << "frame " << frame;
        EXPECT_TRUE(DialogManager::dialogs.empty()) << "frame " << frame;
        const int before = clicks;
        Tap(button);
        EXPECT_EQ(clicks, before + 1) << "a tap on a ready button was lost, frame " << frame;
        taps_after = frame;
      }
      EXPECT_GE(taps_after, 0) << "the screen never took taps again";
      SettleDialogs();
    }
  }
}

TEST_F(DialogManagerTest, CancelOnAQuestionRunsOnlyItsCancelActionAndShowsNoBanner) {
  int ok = 0, cancel = 0;
  DialogManager::OpenDialogOKCancel(
      nullptr, "Question", "Sure?", [&] { ++ok; }, [&] { ++cancel; });
  UntilOpen();
  ASSERT_TRUE(Open());
  EXPECT_FALSE(button_close->activeSelf());
  EXPECT_FALSE(ad_banner->isShown());
  EXPECT_TRUE(DialogManager::image_DialogBackground->enabled);
  Tap(button_cancel);
  // The background goes off with the tap itself, before any frame of the closing has run.
  EXPECT_FALSE(DialogManager::image_DialogBackground->enabled);
  Seconds(0.3f);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(cancel, 1);

  DialogManager::OpenDialogOKCancel(
      nullptr, "Question", "Sure?", [&] { ++ok; }, [&] { ++cancel; });
  UntilOpen();
  Tap(button_ok);
  Seconds(0.3f);
  // The second question is confirmed, so the cancel count stays at the 1 left by the first.
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(SceneController::lock_count, 0);
}

TEST_F(DialogManagerTest, APlainDialogRunsItsCloseActionWhicheverHandlerClosesIt) {
  int closed = 0;
  // Without a cancel action, both values of the argument must lead to the same close action.
  for (bool is_ok : {true, false}) {
    DialogManager::OpenDialog(nullptr, "Notice", "Hello", [&] { ++closed; });
    UntilOpen();
    EXPECT_TRUE(button_close->activeSelf());
    EXPECT_TRUE(ad_banner->isShown());
    DialogManager::CloseDialog(is_ok);
    DialogManager::CloseDialog(is_ok);  // a second press while closing is ignored
    EXPECT_FALSE(ad_banner->isShown());
    Seconds(0.3f);
  }
  EXPECT_EQ(closed, 2);
  DialogManager::CloseDialog(true);  // nothing open: nothing happens
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(SceneController::lock_count, 0);
}

TEST_F(DialogManagerTest, InputIsLockedOnlyWhileTheDialogOpensAndCloses) {
  DialogManager::OpenDialog(nullptr, "Notice", "Hello");
  int locked_frames = 0;
  // Half a second of frames, enough to see the lock taken and released again.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    if (SceneController::lock_count > 0) ++locked_frames;
  }
  // 0.2 s of opening: 12 or 13 frames at 1/60 s, whatever phase the check had.
  EXPECT_GE(locked_frames, 12);
  EXPECT_LE(locked_frames, 13);
  EXPECT_TRUE(Open());
  DialogManager::CloseDialog(true);
  // Closing takes the lock within the call, not on the next frame.
  EXPECT_EQ(SceneController::lock_count, 1);
  Seconds(0.2f);
  Frames(1);
  EXPECT_EQ(SceneController::lock_count, 0);
}

// Frame by frame through a dialog whose opening holds the input under a light (a new jewel): its
// button looks disabled exactly while a tap would be lost, and from the first frame it is drawn
// in its normal look a tap reaches it.
TEST_F(DialogManagerTest, TheButtonLooksReadyExactlyWhenATapReachesIt) {
  for (float light_seconds : {0.f, 1.5f}) {
    SCOPED_TRACE(light_seconds);
    DialogManager::OpenDialog(nullptr, "NEW!", "A new jewel", nullptr, [light_seconds] {
      if (light_seconds > 0)
        SceneController::HoldingLight(engine::Color{1, 1, 1, 0.8f}, light_seconds, nullptr);
    });
    auto* button = button_close->GetComponent<engine::Button>();
    auto* image = button_close->GetComponent<engine::Image>();
    int frames = 0, disabled_frames = 0;
    for (; frames < 600; ++frames) {
      Frames(1);
      if (!DialogManager::dialog_waiting) continue;
      const bool looks_ready = image->tint == button->normalColor;
      engine::Vec2 c;
      const bool dispatching = engine::EventSystem::current() != nullptr &&
                               engine::UISystem::ScreenCenterOf(button_close->transform(), c) &&
                               engine::EventSystem::ClickTargetAt(c) == button_close;
      if (!looks_ready) {
        EXPECT_EQ(image->tint, button->disabledColor);
        ++disabled_frames;
        continue;
      }
      ASSERT_TRUE(dispatching) << "frame " << frames;
      EXPECT_TRUE(DialogManager::State()["ready"]);
      Tap(button_close);
      EXPECT_TRUE(DialogManager::closing()) << "the tap on the first ready frame was lost";
      break;
    }
    // Disabled while it opened (0.2 s) or for the whole light, and not a frame longer.
    const float expected = std::max(DialogManager::OPEN_SECONDS, light_seconds);
    EXPECT_NEAR(disabled_frames * kDt, expected, 3 * kDt);
    Seconds(0.5f);
    EXPECT_FALSE(DialogManager::dialog_waiting);
    EXPECT_EQ(SceneController::lock_count, 0);
  }
}

// A tap while a new jewel's light holds the dialog ends the light on that frame: from the next
// frame the button is drawn ready and takes the second tap; the first one answered nothing, and
// the light's own end, when its time comes, frees no input twice. A tap on the dialog's opening,
// before the light is over, ends the light too, and the dialog takes taps once it has opened.
// A tap while anything else holds the input (a fade) changes nothing.
TEST_F(DialogManagerTest, ATapDuringANewJewelsLightEndsItAndTheNextTapCloses) {
  auto* button = button_close->GetComponent<engine::Button>();
  auto* image = button_close->GetComponent<engine::Image>();
  int closed = 0, ended = 0;
  struct Case {
    const char* name;
    float tap_after;  // seconds after the request
  };
  for (const Case c : {Case{"after the opening", 0.5f}, Case{"during the opening", 0.1f}}) {
    SCOPED_TRACE(c.name);
    closed = ended = 0;
    DialogManager::OpenDialog(
        nullptr, "NEW!", "A new jewel", [&] { ++closed; },
        [&] {
          SceneController::HoldingLight(engine::Color{1, 1, 1, 0.8f}, 2, [&] { ++ended; });
        });
    Seconds(c.tap_after);
    ASSERT_TRUE(DialogManager::dialog_waiting);
    EXPECT_FALSE(DialogManager::TakesTaps());
    EXPECT_GT(SceneController::rect_transform_Light->localScale().x, 0.f);
    Tap(button_close);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(SceneController::rect_transform_Light->localScale().x, 0.f);
    EXPECT_FALSE(DialogManager::closing()) << "the tap that ended the light closed the dialog";
    UntilOpen();
    Frames(1);
    EXPECT_EQ(SceneController::rect_transform_Light->localScale().x, 0.f) << "the light went on";
    EXPECT_TRUE(DialogManager::TakesTaps());
    EXPECT_EQ(image->tint, button->normalColor);
    Tap(button_close);
    EXPECT_TRUE(DialogManager::closing());
    Seconds(2.5f);  // past the light's own end
    EXPECT_EQ(SceneController::lock_count, 0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(closed, 1);
  }

  SceneController::FadeOut(nullptr);
  Frames(5);
  const int32_t locks = SceneController::lock_count;
  ASSERT_GT(locks, 0);
  EXPECT_FALSE(SceneController::SkipHoldingLight());
  Tap(button_close);
  EXPECT_EQ(SceneController::lock_count, locks);
  SceneController::FadeIn();
  Seconds(1);
  EXPECT_EQ(SceneController::lock_count, 0);
}

// A tap on the dim outside closes a plain dialog once it takes taps; a tap on its panel does not,
// nor one outside a question, which waits for OK or Cancel.
TEST_F(DialogManagerTest, ATapBesideAPlainDialogClosesItButNotAQuestion) {
  int closed = 0, cancelled = 0;
  const engine::Vec2 beside{20, 20};  // screen pixels, upper left: outside the panel
  DialogManager::OpenDialog(nullptr, "Notice", "Hello", [&] { ++closed; });
  UntilOpen();
  Frames(1);
  engine::GameObject* panel = DialogManager::rect_transform_Dialog->gameObject();
  Tap(panel);  // the panel's middle: its message
  Seconds(0.3f);
  EXPECT_TRUE(DialogManager::dialog_waiting);
  engine::EventSystem::PointerDown(0, beside);
  Frames(1);
  engine::EventSystem::PointerUp(0, beside);
  Seconds(0.4f);
  EXPECT_FALSE(DialogManager::dialog_waiting);
  EXPECT_EQ(closed, 1);

  DialogManager::OpenDialogOKCancel(
      nullptr, "Sure?", "Really?", [&] { ++closed; }, [&] { ++cancelled; });
  UntilOpen();
  Frames(1);
  engine::EventSystem::PointerDown(0, beside);
  Frames(1);
  engine::EventSystem::PointerUp(0, beside);
  Seconds(0.4f);
  EXPECT_TRUE(DialogManager::dialog_waiting);
  Tap(button_cancel);
  Seconds(0.4f);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(cancelled, 1);
}

// The back action (Escape, a phone's back) answers the open dialog (a question with Cancel) once
// it takes taps; with none open it closes the topmost panel, or presses the screen's back button.
TEST_F(DialogManagerTest, TheBackActionClosesTheTopDialogOrPanelOrGoesBackOneScreen) {
  std::vector<std::string> pressed;
  engine::GameObject* screen = RootCanvas("Canvas_Screen", 10);
  Button("Button_Back", screen, {0, -700}, [&] { pressed.push_back("back"); });
  Button("Button_Other", screen, {0, 0}, [&] { pressed.push_back("other"); });
  engine::GameObject* panel = RootCanvas("Canvas_Panel", 13);
  panel->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.6f};
  panel->AddComponent<engine::Button>()->onClick.AddListener([&] {
    pressed.push_back("panel");
    engine::GameObject::Find("Canvas_Panel")->SetActive(false);
  });
  Frames(1);

  int closed = 0, cancelled = 0;
  DialogManager::OpenDialogOKCancel(
      nullptr, "Sure?", "Really?", [&] { ++closed; }, [&] { ++cancelled; });
  for (int i = 0; i < 30 && !DialogManager::dialog_waiting; ++i) Frames(1);
  ASSERT_TRUE(DialogManager::dialog_waiting);
  EXPECT_FALSE(engine::EventSystem::Back());  // still opening: nothing takes it
  UntilOpen();
  Frames(1);
  EXPECT_TRUE(engine::EventSystem::Back());
  Seconds(0.4f);
  EXPECT_FALSE(DialogManager::dialog_waiting);
  EXPECT_EQ(cancelled, 1);
  DialogManager::OpenDialog(nullptr, "Notice", "Hello", [&] { ++closed; });
  UntilOpen();
  Frames(1);
  EXPECT_TRUE(engine::EventSystem::Back());
  Seconds(0.4f);
  EXPECT_EQ(closed, 1);

  EXPECT_TRUE(engine::EventSystem::Back());  // the panel above the screen
  EXPECT_TRUE(engine::EventSystem::Back());  // then the screen's back button
  EXPECT_EQ(pressed, (std::vector<std::string>{"panel", "back"}));
  engine::GameObject::Find("Button_Back")->GetComponent<engine::Button>()->interactable = false;
  EXPECT_FALSE(engine::EventSystem::Back());  // nothing to go back with
  EXPECT_EQ(pressed.size(), 2u);
}

// With reduced flashing a light burst under an open dialog draws below its panel and text; as
// set by default it draws over them.
TEST_F(DialogManagerTest, WithReducedFlashingTheLightDrawsUnderTheDialog) {
  auto order_of = [](engine::GameObject* root) {
    const auto& canvases = engine::UISystem::canvasesInOrder();
    for (size_t i = 0; i < canvases.size(); ++i)
      if (canvases[i]->gameObject() == root) return static_cast<int>(i);
    return -1;
  };
  for (const bool calm : {false, true}) {
    SCOPED_TRACE(calm);
    Options options = Options::current();
    options.reduced_flashing = calm;
    ASSERT_TRUE(Options::Set(options));
    DialogManager::OpenDialog(nullptr, "NEW!", "A new jewel", nullptr, [] {
      SceneController::Light(engine::Color{1, 1, 0, 0.8f}, 1, nullptr);
    });
    UntilOpen();
    Frames(2);
    ASSERT_GE(order_of(effect), 0);
    ASSERT_GE(order_of(dialog_canvas), 0);
    EXPECT_EQ(order_of(effect) < order_of(dialog_canvas), calm);
    DialogManager::CloseDialog(true);
    Seconds(1.5f);
  }
}

TEST_F(DialogManagerTest, AllDialogsClosedRunsOnceWithinATenthOfASecond) {
  int runs = 0;
  // Starting off the beat of the check shows that the wait is bounded by one period and does not
  // depend on the phase.
  Frames(2);  // somewhere between two checks
  DialogManager::action_AllDialogClosed = [&] { ++runs; };
  Seconds(0.1f);
  Frames(1);
  EXPECT_EQ(runs, 1);
  // The action is cleared once it has run, so ten more checks do not repeat it.
  Seconds(1.0f);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(DialogManager::action_AllDialogClosed);

  // Set after queuing, it waits for the dialog and its close action; a handler that registers
  // itself again while it runs is kept for the next time.
  std::vector<std::string> order;
  DialogManager::OpenDialog(nullptr, "T", "M", [&] { order.push_back("close"); });
  DialogManager::action_AllDialogClosed = [&] { order.push_back("all"); };
  DialogManager::action_AllDialogClosed += [&] {
    order.push_back("again");
    DialogManager::action_AllDialogClosed += [&] { order.push_back("next time"); };
  };
  UntilOpen();
  Seconds(1.0f);
  // A full second passes with the dialog open, so it is the dialog that holds these handlers back,
  // not the timing of the check.
  EXPECT_TRUE(order.empty());
  Tap(button_close);
  // Long enough for the closing and for several checks, which is why the handler added during the
  // run appears here too, after the others.
  Seconds(0.5f);
  EXPECT_EQ(order, (std::vector<std::string>{"close", "all", "again", "next time"}));
}

TEST_F(DialogManagerTest, AnItemIsScaledIntoTheMessageBoxAndLeftInvisibleAfterClosing) {
  ASSERT_EQ(DialogManager::rect_transform_MessageBox->sizeDelta(), (engine::Vec2{896, 440}));
  // At scale 1.1 the item takes 440 x 220, which fits the 896 x 440 box, so neither a smaller
  // scale nor a larger box is needed.
  engine::GameObject* item = Node("Panel_Item", nullptr, {0, 0}, {400, 200});
  item->AddComponent<engine::Image>();
  // Starts inactive, so that being active later proves that opening the dialog switched it on.
  item->SetActive(false);
  DialogManager::OpenDialog(nullptr, "NEW!", &item->transform(), "ticker text");
  UntilOpen();
  EXPECT_TRUE(item->activeSelf());
  EXPECT_EQ(item->transform().parent(), DialogManager::rect_transform_MessageBox.get());
  // At most ITEM_SCALE, centred (the box has room: the dialog keeps its size).
  EXPECT_EQ(item->transform().localScale(), (engine::Vec3{1.1f, 1.1f, 1}));
  EXPECT_EQ(item->transform().localPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(DialogManager::rect_transform_MessageBox->sizeDelta(), (engine::Vec2{896, 440}));
  // With an item in the box the message goes to the header's ticker and not to the text field.
  EXPECT_EQ(DialogManager::text_DialogMessage->text(), "");
  EXPECT_EQ(header.messages, (std::vector<std::string>{"ticker text"}));
  Tap(button_close);
  Seconds(0.3f);
  // Closing neither destroys the item nor moves it out of the box; it is shrunk to nothing and the
  // manager drops its reference.
  EXPECT_EQ(item->transform().localScale(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(item->transform().parent(), DialogManager::rect_transform_MessageBox.get());
  EXPECT_FALSE(DialogManager::rect_transform_MessageItem);
}

TEST_F(DialogManagerTest, ADestroyedItemCountsAsNoItem) {
  engine::GameObject* item = Node("Panel_Item", nullptr, {0, 0}, {400, 200});
  DialogManager::OpenDialog(nullptr, "Gone", &item->transform(), "shown as text");
  // The item is still valid when queued and gone by the time the dialog opens, so the manager has
  // to check it at opening.
  engine::GameObject::Destroy(item);
  UntilOpen();
  ASSERT_TRUE(Open());
  EXPECT_EQ(DialogManager::text_DialogMessage->text(), "shown as text");
  EXPECT_TRUE(header.messages.empty());
  Tap(button_close);
  Seconds(0.3f);
  EXPECT_EQ(SceneController::lock_count, 0);
}

TEST_F(DialogManagerTest, RequestsBeforeTheDialogSceneStartsWait) {
  // Drops the static state tied to the fixture's dialog, so that the request below is made with no
  // dialog built.
  DialogManager::ResetForTests();
  engine::GameObject::Destroy(dialog_canvas);
  DialogManager::OpenDialog(nullptr, "Early", "queued before the dialog exists");
  Frames(30);
  // The request is kept, not dropped, through half a second without a dialog.
  EXPECT_EQ(DialogManager::dialogs.size(), 1u);
  BuildDialog();
  UntilOpen();
  EXPECT_TRUE(Open());
  EXPECT_EQ(DialogManager::text_DialogTitle->text(), "Early");
}

}  // namespace
}  // namespace jewelkin::testing
