/*
 * Checks that a completion bound to an owner runs once while the owner lives and not at all after
 * the owner is destroyed. A table lists the ways to ask for a completion, from fades and dialogs
 * to animations and routine waits. One loop hands each a bound counter, destroys the owner or not,
 * plays the frames and compares the count. The forms share one scene with its static dialog and
 * input lock state, so each has to settle before the next begins.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/presentation/Actor.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/presentation/WaitFor.h"
#include "game/state/GameStatus.h"
#include "tests/game/PresentationFixture.h"

namespace jewelkin::testing {
namespace {

using Completion = std::function<void()>;

// One way the game asks for a completion: `ask` hands it over, `settle` plays the frames (and the
// player's answers) after which it is due.
struct Form {
  const char* name;
  std::function<void(Completion)> ask;
  std::function<void()> settle;
};

class BoundCompletionTest : public PresentationFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    StartNewGame();
    StartPresentation();
    GameStatus::status.Register(&header);
    Seconds(1.5f);  // the first fade is over
    ASSERT_EQ(SceneController::lock_count, 0);
  }

  // Answers every dialog with `ok` until none is open or waiting.
  static void Answer(bool ok) {
    // The bound of twenty game seconds ends the loop even if a dialog never closes.
    for (int i = 0; i < static_cast<int>(20 / kDt); ++i) {
      // Both are tested because between two queued dialogs nothing is waiting although the queue
      // still holds one.
      if (!DialogManager::dialog_waiting && DialogManager::dialogs.empty()) break;
      if (DialogManager::dialog_waiting && !DialogManager::closing() &&
          SceneController::lock_count == 0)
        DialogManager::CloseDialog(ok);
      Frames(1);
    }
    Seconds(0.5f);  // the queue looks every tenth of a second for an empty queue
  }
};

TEST_P(BoundCompletionTest, APendingCompletionOfADestroyedScreenDoesNotRun) {
  const bool destroy = GetParam();
  AnimationManager animations;
  engine::GameObject* target =
      Node("Image_Target", RootCanvas("Canvas_Target", 0), {0, 0}, {100, 100});
  auto* image = target->AddComponent<engine::Image>();
  Actor* waiter = engine::GameObject::Create("Waiter")->AddComponent<Actor>();
  // Outlasts the half second that each form using it asks for.
  const auto wait = [] { Seconds(1.5f); };
  const std::vector<Form> forms = {
      {"fade", [](Completion c) { SceneController::FadeOut(std::move(c)); },
       [] {
         Seconds(1);
         SceneController::FadeIn();
         Seconds(1);
       }},
      {"light",
       [](Completion c) {
         SceneController::Light({1, 1, 1, 0.5f}, 0.5f, std::move(c));
       },
       wait},
      {"text effect",
       [](Completion c) {
         SceneController::TextEffect(0.5f, "Bonus!", {1, 1, 0, 1}, 60, c);
       },
       wait},
      {"dialog close",
       [](Completion c) { DialogManager::OpenDialog(nullptr, "Title", "Closed", std::move(c)); },
       [] { Answer(true); }},
      {"dialog open",
       [](Completion c) {
         DialogManager::OpenDialog(nullptr, "Title", "Opened", nullptr, std::move(c));
       },
       [] { Answer(true); }},
      {"question OK",
       [](Completion c) {
         DialogManager::OpenDialogOKCancel(nullptr, "", "OK?", std::move(c), nullptr);
       },
       [] { Answer(true); }},
      {"question cancel",
       [](Completion c) {
         DialogManager::OpenDialogOKCancel(nullptr, "", "Cancel?", nullptr, std::move(c));
       },
       [] { Answer(false); }},
      {"all dialogs closed",
       [](Completion c) {
         // Queued before the action is added, so the completion has a dialog to wait for.
         DialogManager::OpenDialog(nullptr, "Title", "Last");
         DialogManager::action_AllDialogClosed += std::move(c);
       },
       [] { Answer(true); }},
      {"keyframe animation",
       [&](Completion c) {
         animations.Animation(&target->transform(), AnimationPattern::frames_OpenDialog, 0.5f, 1,
                              std::move(c));
       },
       wait},
      {"fade animation", [&](Completion c) { animations.AlphaAnimation(image, 0, 0.5f, c); }, wait},
      {"routine wait",
       [&](Completion c) {
         // The completion is a parameter, not a capture: the coroutine frame keeps its parameters,
         // while the lambda object is gone before the wait ends.
         waiter->StartRoutine([](Completion then) -> engine::Routine {
           co_await WaitFor::half_a_second;
           then();
         }(std::move(c)));
       },
       wait},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    engine::GameObject* screen = engine::GameObject::Create("Screen");
    auto* owner = screen->AddComponent<Actor>();
    engine::Ref<Actor> alive = owner;
    // Counted by reference, so a completion has to run, or be dropped, before this iteration ends.
    int runs = 0;
    form.ask(engine::Bind(owner, [&runs](Actor&) { ++runs; }));
    // No frame has passed since the request, so the completion is still pending when its owner
    // goes.
    if (destroy) engine::GameObject::Destroy(screen);
    form.settle();
    EXPECT_EQ(runs, destroy ? 0 : 1);
    EXPECT_EQ(static_cast<bool>(alive), !destroy);
    if (!destroy) engine::GameObject::Destroy(screen);
    Frames(1);
  }
  // Dropping a completion must not keep the input locked: every form has to give back its locks in
  // both runs.
  EXPECT_EQ(SceneController::lock_count, 0);
}

// The Alive run is the control: it shows that each settle is long enough for the completion to
// come, without which a count of 0 would prove nothing.
INSTANTIATE_TEST_SUITE_P(Owner, BoundCompletionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Destroyed" : "Alive"; });

}  // namespace
}  // namespace jewelkin::testing
