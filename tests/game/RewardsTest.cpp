/*
 * Gives out monster jewels and keys and checks what the player ends up with: levels, experience,
 * keys, the saved file, and the dialogs and header messages that report them. Each test changes
 * the shared GameStatus, steps frames by hand so that the queued dialogs and their animations run,
 * then reads the result back from DialogManager and the header. The input lock count of
 * SceneController is shared by all these animations, so tests return to it after settling, and the
 * last test walks through many paths just to see it reach zero.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Prefs.h"
#include "game/monsters/Monster.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"
#include "tests/game/PresentationFixture.h"

namespace jewelkin::testing {
namespace {

class RewardsTest : public PresentationFixture {
 protected:
  // The header is registered only after the presentation has started, and its messages and update
  // counts are what the tests read. The 1.5 seconds let the opening fade finish; a lock left over
  // from it would spoil every later lock count, hence the assertion.
  void SetUp() override {
    PresentationFixture::SetUp();
    StartNewGame();
    StartPresentation();
    GameStatus::status.Register(&header);
    Seconds(1.5f);
    ASSERT_EQ(SceneController::lock_count, 0);
  }
  static Monster& Own(int id) { return *GameStatus::monsters()[id]; }
  // Reads the whole file back as text, so two calls can be compared for any change at all. A file
  // that can't be opened gives an empty string.
  std::string StoredOnDisk() const {
    std::ifstream in(data.path / "prefs.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Catalogue row 0: Wood, rarity 1, coefficients attack 2, defense 1, speed 2, vitality 1.
TEST_F(RewardsTest, TheJewelLadderOfARankFiveWoodMonster) {
  // The numbers in the ladder hold only for a top level of 5, so a different starting rank stops
  // the test here.
  ASSERT_EQ(GameStatus::user_status->rank()[0], 5);
  const uint64_t xp = GameStatus::user_status->experience_point()[0];
  struct Rung {
    int32_t level;
    const char* title;
    std::string message;
  };
  // Each jewel moves the level halfway to the rank, rounded up: 0 to 3, 3 to 4, 4 to 5. Attack and
  // speed are the carat times their coefficient of 2, while vitality is three times the carat, so
  // carat 4 reads 8, 8 and 12. At the top, the jewel becomes 5 x 5 = 25 XP.
  const std::vector<Rung> ladder = {
      {3, "NEW!",
       "You got a new jewel of summoning:\n㊍<i>Beast 0, the Title 0</i>!\n\n"
       "新しい召喚ジュエルを獲得:\n㊍<i>モンスター0、称号0</i>！"},
      {4, "↑ UP!",
       "㊍<i>Beast 0</i> has grown up!\n㊍<i>モンスター0</i> が成長した！\n      Carat: 3 +1 ⇒ 4"
       "\n    Attack: 6 +2 ⇒ 8\nDefense: 3 +1 ⇒ 4\n    Speed: 6 +2 ⇒ 8\n  Vitality: 9 +3 ⇒ 12"},
      {5, "↑ UP!",
       "㊍<i>Beast 0</i> has grown up!\n㊍<i>モンスター0</i> が成長した！\n      Carat: 4 +1 ⇒ 5"
       "\n    Attack: 8 +2 ⇒ 10\nDefense: 4 +1 ⇒ 5\n    Speed: 8 +2 ⇒ 10\n  Vitality: 12 +3 ⇒ 15"},
      {5, "↑ UP!",
       "㊍<i>Beast 0</i> can't level up any more!\nInstead you've earned 25 XP for ㊍Wood "
       "skill!\n\n"
       "㊍<i>モンスター0</i> "
       "はこれ以上レベルアップできない！\n代わりに㊍木行のスキルXPを25ポイント獲得！"},
  };
  for (size_t i = 0; i < ladder.size(); ++i) {
    SCOPED_TRACE(i);
    GameStatus::GetJewel(0);
    EXPECT_EQ(Own(0).level(), ladder[i].level);
    EXPECT_EQ(GameStatus::user_status->monster_level()[0], ladder[i].level);
    ASSERT_EQ(DialogManager::dialogs.size(), 1u);
    // Refers into the queue itself, so it is used only before SettleDialogs empties that queue.
    const DialogObject& d = DialogManager::dialogs.back();
    EXPECT_EQ(d.title, ladder[i].title);
    EXPECT_EQ(d.message, ladder[i].message);
    EXPECT_EQ(d.sprite_title, ResourceManager::sprite_Gem);
    // Compares addresses: the dialog shows the monster's own card, not a copy of it.
    EXPECT_EQ(d.rect_transform_DialogItem.get(), Own(0).card().rect_transform.get());
    EXPECT_TRUE(Own(0).card().button->interactable);
    SettleDialogs();
    // The item's message went to the ticker; the close action refreshed the header.
    EXPECT_EQ(header.messages.back(), ladder[i].message);
  }
  EXPECT_EQ(GameStatus::user_status->experience_point()[0], xp + 25);
  GameStatus::GetJewel(0);
  EXPECT_EQ(GameStatus::user_status->experience_point()[0], xp + 50);
  SettleDialogs();
  // One refresh for each closed dialog: four from the ladder and one from the extra jewel.
  EXPECT_EQ(header.updates, 5);
  Seconds(3.5f);
  EXPECT_EQ(SceneController::lock_count, 0);
}

TEST_F(RewardsTest, LevelsClimbHalfwayAndTheMaximumTurnsIntoXP) {
  struct Case {
    int32_t level, max;
    int32_t expected;
    uint64_t xp;
    std::string xp_text;
  };
  // Level 7 of 8 goes to 7.5, rounded up to 8. Level 9 is already above the maximum, so it drops
  // to 8 and pays 8 x 8 = 64, not 81. The square of 46341 is just past the largest 32-bit signed
  // integer, so the XP has to be computed in a wider type.
  for (const Case& c : {Case{7, 8, 8, 0, ""}, Case{9, 8, 8, 64, "64"}, Case{1, 2, 2, 0, ""},
                        Case{1000, 1000, 1000, 1000000, "1,000,000"},
                        Case{46341, 46341, 46341, 2147488281ull, "2,147,488,281"}}) {
    SCOPED_TRACE(c.level);
    GameStatus::user_status->rank()[0] = c.max;
    GameStatus::SetMonsterLevel(1, c.level);
    // Taken anew for each case, because XP earned by earlier cases stays on the same record.
    const uint64_t before = GameStatus::user_status->experience_point()[0];
    std::string message;
    EXPECT_EQ(Own(1).LevelUp(message), c.expected);
    EXPECT_EQ(Own(1).level(), c.expected);
    EXPECT_EQ(GameStatus::user_status->experience_point()[0] - before, c.xp);
    if (!c.xp_text.empty()) {
      EXPECT_NE(message.find("earned " + c.xp_text + " XP for"), std::string::npos) << message;
      EXPECT_NE(message.find("のスキルXPを" + c.xp_text + "ポイント獲得！"), std::string::npos);
    } else {
      EXPECT_NE(message.find("has grown up!"), std::string::npos) << message;
    }
  }
}

TEST_F(RewardsTest, ANewMonsterIsSavedBeforeItsDialogOpensAnOwnedOneIsNot) {
  const std::string before = StoredOnDisk();
  GameStatus::GetJewel(2);
  // No frame has run since GetJewel, so a difference here proves that the save happens inside the
  // call.
  const std::string after_new = StoredOnDisk();
  EXPECT_NE(after_new, before);
  EXPECT_FALSE(DialogManager::dialog_waiting);  // written before anything is shown
  EXPECT_EQ(header.messages, (std::vector<std::string>{"saved.\nセーブしました"}));
  SettleDialogs();
  GameStatus::GetJewel(2);
  SettleDialogs();
  // The second jewel raised the level from 3 to 4 in memory only; the file still holds the state
  // from the first.
  EXPECT_EQ(StoredOnDisk(), after_new);
  EXPECT_EQ(Own(2).level(), 4);
}

TEST_F(RewardsTest, TheOpeningOfAJewelDialogPlaysTheWarCryAndTheLight) {
  // Level 0 makes the monster count as not owned, which selects the long, locking light.
  GameStatus::SetMonsterLevel(18, 0);  // Wood, rarity 5
  GameStatus::GetJewel(18);
  engine::RectTransform& icon = *Own(18).card().rect_transform_Icon;
  const engine::Vec2 home = icon.anchoredPosition();
  // The peak comes in the middle of the animation, so it has to be sampled on every frame.
  float biggest = 0;
  int locked = 0;
  for (int i = 0; i < 60 * 4; ++i) {
    Frames(1);
    biggest = std::max(biggest, icon.localScale().x);
    // Counts only frames where the dialog is already open, leaving out the locks of its opening.
    if (DialogManager::dialog_waiting && SceneController::lock_count > 0) ++locked;
  }
  EXPECT_NEAR(biggest, 2.f, 0.05f);
  EXPECT_EQ(icon.localScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(icon.anchoredPosition(), home);  // back on its place of the card's layout
  const engine::Color wood = Own(18).color_element();
  EXPECT_EQ(light->GetComponent<engine::Image>()->color,
            (engine::Color{wood.r, wood.g, wood.b, 0.8f}));
  // A rarity-5 newcomer holds the screen for its 3 s light (three keyframes, each ending on the
  // first frame at or after its second).
  EXPECT_GE(locked, 60 * 3 - 1);
  EXPECT_LE(locked, 60 * 3 + 4);
  EXPECT_EQ(SceneController::lock_count, 0);
  SettleDialogs();

  // Owned now: a short flash at half strength, input not held. Closed at once, the next jewel's
  // cry starts during this one and still ends on the card's place.
  GameStatus::GetJewel(18);
  // Queued before any frame runs, so the second dialog is ready to follow as soon as the first is
  // closed.
  GameStatus::GetJewel(18);
  Seconds(0.5f);
  EXPECT_EQ(light->GetComponent<engine::Image>()->color,
            (engine::Color{wood.r, wood.g, wood.b, 0.5f}));
  EXPECT_EQ(SceneController::lock_count, 0);
  Tap(button_close);
  Seconds(0.6f);
  ASSERT_TRUE(DialogManager::dialog_waiting);
  Seconds(2.5f);
  EXPECT_EQ(icon.anchoredPosition(), home);
  EXPECT_EQ(icon.localScale(), (engine::Vec3{1, 1, 1}));
}

TEST_F(RewardsTest, TwoKeysGiveTwoDialogsInTurn) {
  auto& stored = GameStatus::user_status->keys();
  stored[0] = std::numeric_limits<int32_t>::max();  // a count at its largest stays there
  // A copy, not a reference, so it keeps the counts from before the keys are given.
  const auto keys = stored;
  GameStatus::GetSilverKey();
  GameStatus::GetGoldKey();
  EXPECT_EQ(GameStatus::user_status->keys()[1], keys[1] + 1);
  EXPECT_EQ(GameStatus::user_status->keys()[0], std::numeric_limits<int32_t>::max());
  struct Shown {
    std::string title, message;
    engine::Color light;
  };
  const std::vector<Shown> expected = {
      {"Silver Key", "You got a Silver Key!\n\nシルバーキーを1個手に入れた！", {0, 1, 1, 0.5f}},
      {"Gold Key",
       "You got a Gold Key!\n\nゴールドキーを1個手に入れた！",
       {1, 0.92f, 0.016f, 0.5f}},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    // Waits for the dialog to be open and unlocked, since a tap under a lock would be lost. The
    // limit of 60 frames turns a dialog that never opens into a failure instead of an endless
    // loop.
    for (int f = 0; f < 60 && !(DialogManager::dialog_waiting && SceneController::lock_count == 0);
         ++f)
      Frames(1);
    ASSERT_TRUE(DialogManager::dialog_waiting);
    EXPECT_EQ(DialogManager::State()["title"], expected[i].title);
    EXPECT_EQ(DialogManager::State()["message"], expected[i].message);
    // The open dialog is not counted: 1 is left behind the silver key, 0 behind the gold one.
    EXPECT_EQ(DialogManager::State()["queued"], 1 - i);
    EXPECT_EQ(light->GetComponent<engine::Image>()->color, expected[i].light);
    // The header refreshes on closing, so while dialog i is open only the i earlier ones have
    // counted.
    EXPECT_EQ(header.updates, static_cast<int>(i));
    Tap(button_close);
    Seconds(0.3f);
  }
  EXPECT_EQ(header.updates, 2);
  EXPECT_FALSE(DialogManager::dialog_waiting);
}

// Every path of scene control, the dialogs and the rewards gives back every lock it took.
TEST_F(RewardsTest, EveryPathLeavesTheLockCountAtZeroOnceItsAnimationsAreOver) {
  WriteScene("Other");
  struct Path {
    const char* name;
    std::function<void()> run;
  };
  // The order matters: the second change returns from the scene the first one loaded, and jewel 19
  // is new the first time and owned the second.
  const std::vector<Path> paths = {
      {"ChangeScene", [] { SceneController::ChangeScene("Other", "Start"); }},
      {"ChangeScene back", [] { SceneController::ChangeScene("Start", "Other"); }},
      {"LoadScene of a loaded scene", [] { SceneController::LoadScene("Start"); }},
      {"FadeOut and FadeIn", [] { SceneController::FadeOut([] { SceneController::FadeIn(); }); }},
      {"Light", [] { SceneController::Light(); }},
      {"TextEffect",
       [] {
         SceneController::TextEffect(0.5f, "Bonus!", {1, 1, 0, 1}, 60, nullptr);
       }},
      {"plain dialog", [] { DialogManager::OpenDialog(nullptr, "T", "M"); }},
      {"question", [] { DialogManager::OpenDialogOKCancel(nullptr, "Q", "M", nullptr, nullptr); }},
      {"new jewel of rarity 5", [] { GameStatus::GetJewel(19); }},
      {"owned jewel", [] { GameStatus::GetJewel(19); }},
      {"keys",
       [] {
         GameStatus::GetSilverKey();
         GameStatus::GetGoldKey();
       }},
      {"ad click",
       [this] {
         // The icon must be showing first, as a hidden one reports no click.
         SceneController::ShowAdIcon();
         ad_icon->Click();
       }},
      {"all at once",
       [] {
         // Starts a scene change, a jewel and a question in the same frame, so their locks
         // overlap.
         SceneController::ChangeScene("Other", "Start");
         GameStatus::GetJewel(17);
         DialogManager::OpenDialogOKCancel(nullptr, "Q", "M", nullptr, nullptr);
       }},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    p.run();
    SettleDialogs();
    // Outlasts the 3-second light of a rarity-5 newcomer, so no animation still holds a lock when
    // the count is read.
    Seconds(3.5f);
    EXPECT_EQ(SceneController::lock_count, 0);
    EXPECT_TRUE(dispatcher->GetComponent<engine::EventSystem>()->enabled);
    EXPECT_FALSE(DialogManager::dialog_waiting);
  }
}

}  // namespace
}  // namespace jewelkin::testing
