/*
 * Drives DialogManager through whole frames as a player would: requests are queued, open one at a
 * time, and are closed by a tap or by CloseDialog. The tests watch the static state of the
 * manager, the panel's scale, the scene's input lock and the order in which callbacks run. Because
 * opening and closing are animated and the queue is polled, a test lets frames pass between a
 * request and what it expects of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/presentation/DialogManager.h"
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
