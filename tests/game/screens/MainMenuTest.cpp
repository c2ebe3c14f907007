/*
 * Checks what the main menu makes of the player's record: its dialogs, flashing and disabled
 * buttons, the daily bonus, the reach of its buttons and the way to the boss rush. Most tests call
 * Start, then Prepare to set the record, then EnterMenu, in that order, because the menu works out
 * its state as it opens. LeaveMenu goes back to the title, so the next EnterMenu opens the menu
 * afresh over a changed record. The layout test logs in through the title instead, to have the
 * header on the screen as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/state/DateTimeManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/QuestData.h"
#include "tests/game/screens/MenuFixture.h"

namespace jewelkin {
namespace {

using testing::MenuFixture;

// Flashing keeps its arrays in step with this one by index, so their size of 6 has to change along
// with it.
const std::array<std::string, 6> kButtons = {"Button_ToBoxRoom", "Button_ToCollection",
                                             "Button_ToSkill",   "Button_ToAdventure",
                                             "Button_ToQuest",   "Button_ToBossRush"};

class MainMenuTest : public MenuFixture {
 protected:
  // A record at a tutorial step with `kinds` species owned, `pool` XP in the common pool, no
  // daily bonus due, and quests either all open or all cleared this hour.
  void Prepare(int32_t flag, int kinds, uint64_t pool, bool open_quests) {
    UserStatus& r = Record();
    r.set_tutorial_flag(flag);
    // All levels go to 0 first, so that species from an earlier case do not add to `kinds`; then
    // ids 0 to kinds - 1 get level 1.
    for (size_t id = 0; id < GameStatus::monsters().size(); ++id)
      GameStatus::SetMonsterLevel(static_cast<int32_t>(id), 0);
    for (int id = 0; id < kinds; ++id) GameStatus::SetMonsterLevel(id, 1);
    // The common pool is the last slot, index 5. With every rank at 5, the table below has the
    // skill button flash from 125 XP on.
    r.experience_point() = {0, 0, 0, 0, 0, pool};
    r.rank() = {5, 5, 5, 5, 5};
    // With today's date here no bonus is due; otherwise its two messages would join the dialogs
    // each case expects.
    r.last_date()[3] = DateTimeManager::TodayToInt();
    // Empty slots count as open quests, which make the quest button flash from step 6 on in the
    // table below.
    GameStatus::quest_data = {};
    if (!open_quests)
      for (int32_t i = 0; i < 3; ++i) {
        auto quest = std::make_shared<QuestData>(i);
        quest->cleared = true;
        quest->created_datetime = DateTimeManager::NowHourToInt();
        GameStatus::quest_data[static_cast<size_t>(i)] = quest;
      }
  }

  void EnterMenu() {
    // The scene to open comes first, the scene to leave second, so the title must be loaded when
    // this is called.
    SceneController::ChangeScene(SceneName::MainMenu, SceneName::Login);
    Seconds(1.2f);
    ASSERT_NE(Menu(), nullptr) << Joined();
  }
  void LeaveMenu() {
    // Callers close the menu's dialogs before they leave it.
    SceneController::ChangeScene(SceneName::Login, SceneName::MainMenu);
    Seconds(1.2f);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::Login));
  }

  // The menu buttons whose images pulse, watched together for a second.
  static std::set<std::string> Flashing() {
    // The range of each image's red channel is gathered over the same 60 frames, so six buttons
    // cost one second, not six. The image pointers are held all that time, so the menu must stay
    // loaded.
    std::array<float, 6> low{}, high{};
    std::array<engine::Image*, 6> images{};
    for (size_t i = 0; i < kButtons.size(); ++i) {
      images[i] = Get<engine::Image>(kButtons[i]);
      low[i] = high[i] = images[i]->color.r;
    }
    for (int f = 0; f < 60; ++f) {
      Frames(1);
      for (size_t i = 0; i < images.size(); ++i) {
        low[i] = std::min(low[i], images[i]->color.r);
        high[i] = std::max(high[i], images[i]->color.r);
      }
    }
    std::set<std::string> out;
    // A steady image has a range of 0; one that swings between 0.7 and 1.0 has 0.3 and counts as
    // flashing.
    for (size_t i = 0; i < kButtons.size(); ++i)
      if (high[i] - low[i] > 0.1f) out.insert(kButtons[i]);
    return out;
  }
  static std::set<std::string> Disabled() {
    std::set<std::string> out;
    for (const auto& name : kButtons)
      if (!Get<engine::Button>(name)->interactable) out.insert(name);
    return out;
  }
};

TEST_F(MainMenuTest, TheTutorialTableGivesEachStepItsDialogsFlashesAndDisabledButtons) {
  const std::string box = "Button_ToBoxRoom", col = "Button_ToCollection", skill = "Button_ToSkill",
                    adv = "Button_ToAdventure", quest = "Button_ToQuest",
                    rush = "Button_ToBossRush";
  struct Case {
    int32_t flag;
    int kinds;
    uint64_t pool;
    bool open_quests;
    std::vector<std::string> dialogs;  // how each message begins, in order
    std::set<std::string> flashing;
    std::set<std::string> disabled;
    // The step once the dialogs are closed; it differs from `flag` where the menu itself moves the
    // tutorial on.
    int32_t flag_afterwards;
  };
  // The menu moves the step on in three places: from 0 to 1 when three kinds are owned, from 5 to
  // 6 and from 7 to 8. Elsewhere it stays. The pools of 124 and 125 stand on either side of the XP
  // at which the skill button starts to flash.
  const std::vector<Case> cases = {
      {0,
       0,
       0,
       false,
       {"Probably, there are", "To proceed"},
       {box},
       {col, skill, adv, quest, rush},
       0},
      {0,
       2,
       0,
       false,
       {"Probably, there are", "To proceed"},
       {box},
       {col, skill, adv, quest, rush},
       0},
      // Three kinds move the step on at once: the step-1 dialog only.
      {0, 3, 0, false, {"Let's check"}, {col}, {skill, adv, quest, rush}, 1},
      {1, 3, 0, false, {"Let's check"}, {col}, {skill, adv, quest, rush}, 1},
      {2, 3, 0, false, {"Let's go on"}, {adv}, {skill, quest, rush}, 2},
      {3, 3, 0, false, {"Let's raise"}, {skill}, {quest, rush}, 3},
      // Before step 5 neither XP nor an open quest adds a flash.
      {4, 3, 1000, true, {"Let's cooperate"}, {quest}, {rush}, 4},
      {5, 3, 0, false, {"Tutorial is over"}, {}, {rush}, 6},
      {6, 3, 124, false, {}, {}, {rush}, 6},
      {6, 3, 125, false, {}, {skill}, {rush}, 6},
      {6, 3, 0, true, {}, {quest}, {rush}, 6},
      {6, 3, 125, true, {}, {skill, quest}, {rush}, 6},
      {7, 3, 0, false, {"Boss rush mode was added", "In boss rush mode"}, {rush}, {}, 8},
      {8, 3, 0, false, {}, {}, {}, 8},
      {9, 3, 0, false, {}, {}, {}, 9},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.flag) + ", " + std::to_string(c.kinds) +
                 " kinds, pool " + std::to_string(c.pool) + (c.open_quests ? ", open quests" : ""));
    Prepare(c.flag, c.kinds, c.pool, c.open_quests);
    EnterMenu();
    // Flashes and disabled buttons are read while the dialogs are still waiting, so the menu must
    // set them as it opens and not after the last answer.
    EXPECT_EQ(Flashing(), c.flashing);
    EXPECT_EQ(Disabled(), c.disabled);
    const std::vector<std::string> messages = CloseAllDialogs();
    // Must stop the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(messages.size(), c.dialogs.size());
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // message begins.
    for (size_t i = 0; i < messages.size(); ++i)
      EXPECT_EQ(messages[i].rfind(c.dialogs[i], 0), 0u) << messages[i];
    EXPECT_EQ(Record().tutorial_flag(), c.flag_afterwards);
    EXPECT_EQ(Stored()["tf"], Record().tutorial_flag()) << "the step is stored";
    LeaveMenu();
  }
}

TEST_F(MainMenuTest, AnElementAtTheTopRankAlwaysFlashesTheSkillButton) {
  Start();
  Prepare(6, 3, 0, false);
  // The pool is 0 and the quests are cleared, so the rank of this one element is all that can make
  // the button flash.
  Record().rank()[2] = 9999;
  EnterMenu();
  EXPECT_EQ(Flashing(), std::set<std::string>{"Button_ToSkill"});
}

TEST_F(MainMenuTest, TheDailyBonusComesOncePerDayWithTheTotalAssetsAndAGoldKey) {
  Start();
  Prepare(6, 3, 0, false);
  const int32_t today = DateTimeManager::TodayToInt();
  // One day back is enough to make the bonus due.
  Record().last_date()[3] = today - 1;
  Record().keys() = {2, 5};
  const int32_t days = Record().days_count();
  // Read before the menu opens, as the bonus is the total at that moment. The three species from
  // Prepare make it more than 0, without which the checks below would prove little.
  const uint64_t assets = GameStatus::TotalAssets();
  ASSERT_GT(assets, 0u);

  EnterMenu();
  std::vector<std::string> messages = CloseAllDialogs();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "★Daily bonus★\nデイリーボーナス\n\n" + FormatNumber(assets) + " XP");
  EXPECT_EQ(messages[1], "You got a Gold Key!\n\nゴールドキーを1個手に入れた！");
  // The pool was 0, so it now holds the bonus and nothing else.
  EXPECT_EQ(Record().experience_point()[5], assets);
  // The Gold Key is the first count: 2 becomes 3, and the other stays at 5.
  EXPECT_EQ(Record().keys(), (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(Record().days_count(), days + 1);
  EXPECT_EQ(Record().last_date()[3], today);
  EXPECT_EQ(Stored()["xp"][5], assets) << "the bonus is stored when the menu opens";
  LeaveMenu();

  // The same day again: nothing.
  EnterMenu();
  EXPECT_TRUE(CloseAllDialogs().empty());
  EXPECT_EQ(Record().experience_point()[5], assets);
  EXPECT_EQ(Record().days_count(), days + 1);
  LeaveMenu();

  // The next day, with more monsters owned: the bonus is the total at that moment.
  GameStatus::SetMonsterLevel(50, 10);
  const uint64_t later = GameStatus::TotalAssets();
  ASSERT_GT(later, assets);
  // The clock moves on while the record keeps the date written by the first bonus, so that stored
  // date is what makes the next one due.
  engine::Clock::SetFixed({2026, 12, 24, 8, 0, 0, 0});
  EnterMenu();
  messages = CloseAllDialogs();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "★Daily bonus★\nデイリーボーナス\n\n" + FormatNumber(later) + " XP");
  // The first bonus is still in the pool, so the two add up.
  EXPECT_EQ(Record().experience_point()[5], assets + later);
  // 2 at the start, 3 after the first bonus, 4 now: the second visit on the same day gave no key.
  EXPECT_EQ(Record().keys()[0], 4);
  EXPECT_EQ(Record().days_count(), days + 2);
  EXPECT_EQ(Record().last_date()[3], today + 1);
}

TEST_F(MainMenuTest, EveryMenuButtonIsReachableUnderTheHeaderInBothOrientations) {
  Record().set_user_name("Gale");
  Record().set_tutorial_flag(8);
  Start();
  Tap(Find("Button_Login"));
  Seconds(1.5f);
  ASSERT_NE(Menu(), nullptr);
  ASSERT_NE(Header(), nullptr);
  CloseAllDialogs();
  // A message is put up on purpose: it may lie over the menu but must not catch the taps meant for
  // the buttons.
  GameStatus::ShowMessage("A message over the menu\nメニューの上のメッセージ");
  Seconds(0.3f);
  for (engine::Vec2 screen : {engine::Vec2{540, 960}, engine::Vec2{960, 540}}) {
    SCOPED_TRACE(screen.x > screen.y ? "landscape" : "portrait");
    engine::App::SetScreenSize(screen);
    Frames(2);
    std::vector<std::string> all(kButtons.begin(), kButtons.end());
    all.push_back("Button_ToLogin");
    for (const std::string& name : all) {
      engine::GameObject* button = Find(name);
      engine::Vec2 c;
      ASSERT_TRUE(engine::UISystem::ScreenCenterOf(button->transform(), c));
      // Asks which object a tap on the button's centre would reach, so anything lying over it that
      // takes clicks, such as the header, fails the check.
      EXPECT_EQ(engine::EventSystem::ClickTargetAt(c), button) << name;
    }
  }
}

TEST_F(MainMenuTest, TwoQuickPressesOfTheBossRushAskOnce) {
  Start();
  // Step 8 opens the boss rush and brings no dialogs of its own, so the question is the only one
  // in the queue.
  Prepare(8, 3, 0, false);
  EnterMenu();
  MainMenu* menu = Menu();
  menu->ToBossRush_OnClick();
  menu->ToBossRush_OnClick();
  EXPECT_EQ(DialogManager::dialogs.size(), 1u);
  ASSERT_TRUE(WaitForDialog());
  EXPECT_EQ(DialogManager::State()["message"],
            "Will you try the Boss Rush?\n\nボスラッシュにチャレンジ？");
  Answer("Button_Cancel");
  // As long as this stays true a further press is ignored, so a cancel has to clear it for the tap
  // below to ask again.
  EXPECT_FALSE(menu->question_pending());
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::MainMenu));
  // Asked again after the answer.
  Tap(Find("Button_ToBossRush"));
  EXPECT_TRUE(WaitForDialog());
}

TEST_F(MainMenuTest, LeavingForTheBossRushEndsTheFlashesCleanly) {
  Start();
  Prepare(8, 3, 0, true);  // the quest button flashes
  EnterMenu();
  Tap(Find("Button_ToBossRush"));
  // The quest button is still flashing while its scene is unloaded; an error from a flash that
  // outlives its image would be looked for in the log below.
  Answer("Button_OK");
  Seconds(1.5f);
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::MainMenu));
  EXPECT_FALSE(Logged("exception")) << Joined();
}

}  // namespace
}  // namespace jewelkin
