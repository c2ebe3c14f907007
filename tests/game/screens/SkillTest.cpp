/*
 * Drives the skill screen through its real scene and checks that a rank-up takes the right XP,
 * asks first when the shared pool has to pay, and is stored at once. Each screen test writes the
 * record, enters the scene, presses buttons or calls their handlers, answers the dialogs and then
 * reads both the record and the stored copy. The record has to be set before the scene is entered,
 * or be followed by a refresh, for the screen to show it. The payment arithmetic is also checked
 * alone, without a scene, and so is the repair of low ranks when a record is loaded.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/screens/Skill.h"
#include "game/screens/SkillRules.h"
#include "game/state/CompressionManager.h"
#include "tests/game/screens/RoomsFixture.h"

namespace jewelkin {
namespace {

using testing::RoomsFixture;

class SkillTest : public RoomsFixture {
 protected:
  // Looked up afresh on each call, because the scene is unloaded and loaded again between cases
  // and a kept pointer would dangle. Null while the canvas is not there.
  static Skill* Script() {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas_Skill");
    return canvas ? canvas->GetComponent<Skill>() : nullptr;
  }
  // Whether the Wood button's picture changes colour over a second (its rank-up pulse).
  static bool WoodPulses() {
    // Needs the skill scene loaded, as the script is not checked for null. Only red is watched, so
    // a resting picture has to keep red at 0.99 or more to count as still.
    engine::Image* image = Script()->image_SkillRank[0];
    bool changed = false;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      changed = changed || image->color.r < 0.99f;
    }
    return changed;
  }
  // Index 0 is Wood's own rank and XP, and index 5 of the XP is the pool that every element can
  // draw on. Only the record changes here, not a screen already open.
  void SetWood(int32_t rank, uint64_t own, uint64_t pool) {
    Record().rank()[0] = rank;
    Record().experience_point()[0] = own;
    Record().experience_point()[5] = pool;
  }
};

// The payments, with the rank 5 of a new record (next rank at 125 XP) and the top ranks.
TEST_F(SkillTest, RankUpPaymentsFromTheElementAndThePool) {
  struct Case {
    const char* what;
    int32_t rank;
    uint64_t own, pool;
    // The text carries thousands separators, as the dialog prints it. Null covers two cases: own
    // XP is enough, so the rank-up needs no question, or the XP falls short and the button is off.
    const char* question;  // the asked cost, or null when no question comes
    bool enabled;
    int32_t rank_after;
    uint64_t own_after, pool_after;
  };
  // The cost of the next rank is the current rank cubed: 5 gives 125, 9998 gives this number,
  // which no longer fits in 32 bits.
  const uint64_t next9998 = 999400119992ull;  // 9998 cubed
  const Case cases[] = {
      {"own XP covers it, the surplus stays", 5, 175, 0, nullptr, true, 6, 50, 0},
      {"own XP exactly covers it", 5, 125, 40, nullptr, true, 6, 0, 40},
      {"the pool pays the rest", 5, 25, 200, "100", true, 6, 0, 100},
      {"the pool falls short by one", 5, 25, 99, nullptr, false, 5, 25, 99},
      {"rank 9998 can still be raised", 9998, 0, next9998, "999,400,119,992", true, 9999, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before entering, so that the screen opens with this case's button state.
    SetWood(c.rank, c.own, c.pool);
    Enter(SceneName::Skill);
    Skill* skill = Script();
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(TextOf("Text_Rank_Wood"),
              std::to_string(c.rank) + " ⇒ " + std::to_string(c.rank + 1));
    EXPECT_EQ(skill->button_SkillRank[0]->interactable, c.enabled);
    EXPECT_EQ(WoodPulses(), c.enabled);
    // With a question two dialogs follow each other, the question and then the result. Without one
    // the first dialog is already the result.
    if (c.enabled) {
      Tap(Find("Button_RankUpWood"));
      ASSERT_TRUE(WaitForDialog());
      if (c.question) {
        EXPECT_EQ(DialogTitle(), "Wood");
        // The newline in front ties the cost to the start of its line, so that 100 could not match
        // the end of a longer number such as 1,100.
        EXPECT_NE(DialogMessage().find(std::string("\n") + c.question + " more XP\n\n"),
                  std::string::npos)
            << DialogMessage();
        EXPECT_EQ(Record().rank()[0], c.rank);  // nothing paid before OK
        Tap(Find("Button_OK"));
        ASSERT_TRUE(WaitForDialog());
      }
      EXPECT_NE(DialogMessage().find("skill rank\nhas upgraded!"), std::string::npos);
      SettleDialogs();
    }
    EXPECT_EQ(Record().rank()[0], c.rank_after);
    EXPECT_EQ(Record().experience_point()[0], c.own_after);
    EXPECT_EQ(Record().experience_point()[5], c.pool_after);
    // A rank-up is stored at once.
    if (c.enabled) {
      EXPECT_EQ(Stored()["rk"][0].get<int32_t>(), c.rank_after);
    }
    // Back to the menu and past the fade, so that the next case loads the screen anew.
    SceneController::ChangeScene(SceneName::MainMenu, SceneName::Skill);
    Seconds(1.2f);
  }
  // At the top rank the panel shows MAX with a full bar and nothing to press.
  Enter(SceneName::Skill);
  // Rank 9999 is what the last case left in the record, so that case has to stay last.
  EXPECT_EQ(TextOf("Text_Rank_Wood"), "9999\nMAX!!");
  EXPECT_EQ(TextOf("Text_XP_Wood"), "");
  EXPECT_FALSE(Script()->button_SkillRank[0]->interactable);
  EXPECT_EQ(Script()->slider_SkillXP[0]->value(), 1);
  EXPECT_EQ(Script()->slider_SkillXP[0]->maxValue(), 1);
  // Calling the handler directly gets round the disabled button and shows that the handler itself
  // refuses at the top rank.
  Script()->RankUpWood();
  Seconds(1);
  EXPECT_FALSE(DialogManager::dialog_waiting);
  EXPECT_EQ(Record().rank()[0], 9999);
}

TEST_F(SkillTest, ADoublePressAsksOnceAndPaysOnce) {
  SetWood(5, 25, 100);  // one rank-up takes the whole pool
  Enter(SceneName::Skill);
  // Two presses before the question opens, and one on another element.
  Script()->RankUpWood();
  Script()->RankUpWood();
  Script()->RankUpFire();
  // No frame has run since the presses, so this counts what they queued: the first question holds
  // off both the second press and the one on Fire.
  EXPECT_EQ(DialogManager::dialogs.size(), 1u);
  ASSERT_TRUE(WaitForDialog());
  Tap(Find("Button_OK"));
  SettleDialogs();
  Seconds(1);
  // Rank 6 and not 7: 25 + 100 pays the 125 once and leaves nothing.
  EXPECT_EQ(Record().rank()[0], 6);
  EXPECT_EQ(Record().rank()[1], 5);
  EXPECT_EQ(Record().experience_point()[0], 0u);
  EXPECT_EQ(Record().experience_point()[5], 0u);
  EXPECT_EQ(Stored()["xp"][5].get<uint64_t>(), 0u);
  EXPECT_FALSE(Script()->question_pending);
}

TEST_F(SkillTest, APaymentTheXPNoLongerCoversIsRefusedWithTheShortfall) {
  SetWood(5, 25, 100);
  Enter(SceneName::Skill);
  Tap(Find("Button_RankUpWood"));
  ASSERT_TRUE(WaitForDialog());
  // The question was asked for 125 - 25 = 100 from the pool. With 60 left there, 25 + 60 = 85 no
  // longer covers 125, so the payment has to be checked again at OK.
  Record().experience_point()[5] = 60;  // spent meanwhile
  Tap(Find("Button_OK"));
  ASSERT_TRUE(WaitForDialog());
  EXPECT_EQ(DialogTitle(), "Wood");
  // The refusal names the 100 that Wood's own XP lacks, not the 40 by which the pool falls short.
  EXPECT_NE(DialogMessage().find("\n100 more XP\n"), std::string::npos) << DialogMessage();
  Seconds(0.5f);
  Screenshot("skill-shortfall");
  SettleDialogs();
  EXPECT_EQ(Record().rank()[0], 5);
  EXPECT_EQ(Record().experience_point()[0], 25u);
  EXPECT_EQ(Record().experience_point()[5], 60u);
  EXPECT_FALSE(Script()->button_SkillRank[0]->interactable);
  // Cancel leaves the question answered: the next press asks again.
  Record().experience_point()[5] = 500;
  // The pool was changed directly in the record, so the screen has to read it again before the
  // tap: 25 + 500 covers 125 and the button works.
  Script()->UpdateStatus();
  Tap(Find("Button_RankUpWood"));
  ASSERT_TRUE(WaitForDialog());
  Tap(Find("Button_Cancel"));
  SettleDialogs();
  EXPECT_FALSE(Script()->question_pending);
  EXPECT_EQ(Record().rank()[0], 5);
}

TEST_F(SkillTest, StatusDetailsAndTheTutorialStep) {
  Record().set_user_name("Kin");
  Record().set_win_count(1234);
  Record().set_lose_count(5);
  Record().boxes() = {3, 20, 1500};
  Record().experience_point()[5] = 1234567;
  for (int32_t id : {0, 1, 2, 3, 4, 5, 6}) GameStatus::SetMonsterLevel(id, 2);
  Record().set_tutorial_flag(3);
  Enter(SceneName::Skill);
  EXPECT_EQ(TextOf("Text_StatusDetail_Name"), "Kin");
  EXPECT_EQ(TextOf("Text_StatusDetail_XP"), "1,234,567");
  EXPECT_EQ(TextOf("Text_StatusDetail_BattleCount"), "Wins:1,234 / Loses:5");
  // The boxes are listed from the last index to the first, the reverse of the order in the record.
  EXPECT_EQ(TextOf("Text_StatusDetail_BoxCount"), "1,500\n20\n3");
  // Seven monsters were given a level above, out of a catalogue of 100.
  EXPECT_EQ(TextOf("Text_StatusDetail_Rate"), "7 / 100 (7%)");
  EXPECT_EQ(TextOf("Text_XP_Fire"), "XP: 0\nNext: 125");
  Screenshot("skill");
  Tap(Find("Button_Back"));
  // Leaving at step 3 moves the tutorial to 4 and stores it, checked before waiting for the fade.
  EXPECT_EQ(Record().tutorial_flag(), 4);
  EXPECT_EQ(Stored()["tf"].get<int32_t>(), 4);
  Seconds(1.2f);
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::Skill));
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::MainMenu));
  // At any other step leaving changes nothing.
  Record().set_tutorial_flag(5);
  Enter(SceneName::Skill);
  Tap(Find("Button_Back"));
  EXPECT_EQ(Record().tutorial_flag(), 5);
}

TEST(SkillRulesTest, CostsAndPayments) {
  struct Case {
    uint64_t need, own, pool;
    bool affordable, paid;
    uint64_t own_after, pool_after;
  };
  const Case cases[] = {
      {250, 300, 0, true, true, 50, 0},         // the element's own XP pays and keeps the rest
      {250, 100, 200, true, true, 0, 50},       // the pool pays the 150 missing
      {250, 100, 149, false, false, 100, 149},  // one short: refused, nothing changes
      {250, 250, 7, true, true, 0, 7},          // exactly enough of its own
      {250, 0, 250, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.need) + "/" + std::to_string(c.own) + "/" +
                 std::to_string(c.pool));
    EXPECT_EQ(SkillRules::Affordable(c.need, c.own, c.pool), c.affordable);
    // Pay reports the balances after payment. When refused it returns both as they came in, so a
    // caller can write them back in either case.
    const SkillRules::Payment p = SkillRules::Pay(c.need, c.own, c.pool);
    EXPECT_EQ(p.paid, c.paid);
    EXPECT_EQ(p.own, c.own_after);
    EXPECT_EQ(p.pool, c.pool_after);
  }
  // The cost is signed: what the pool has to add when positive, and the element's surplus when
  // negative, so 250 - 300 gives -50.
  EXPECT_EQ(SkillRules::Cost(250, 100), 150);
  EXPECT_EQ(SkillRules::Cost(250, 300), -50);
  EXPECT_TRUE(SkillRules::IsMax(9999));
  EXPECT_FALSE(SkillRules::IsMax(9998));
}

// Checks the record as it is loaded, with no screen entered.
class SkillRecordTest : public testing::GameStateFixture {};

TEST_F(SkillRecordTest, RanksBelowTheNewGameRankInARecordAreRaisedToIt) {
  ReadFullCatalogue();
  ResourceManager::ReadResources();
  // Written in the compressed form the loader expects, and before LoadUserStatus, which reads it.
  engine::Prefs::SetString(UserStatus::KEY, CompressionManager::CompressString(
                                                R"({"rk":[0,-7,4,5,12],"xp":[0,0,0,0,0,0]})"));
  GameStatus::LoadUserStatus();
  // 0, -7 and 4 lie below 5 and are raised; 5 and 12 stay.
  EXPECT_EQ(GameStatus::user_status->rank(), (std::vector<int32_t>{5, 5, 5, 5, 12}));
  // The costs follow the repaired ranks: 5 cubed is 125, 12 cubed is 1728.
  EXPECT_EQ(GameStatus::XPForNextRank(Element::Wood), 125u);
  EXPECT_EQ(GameStatus::XPForNextRank(Element::Water), 1728u);
  EXPECT_TRUE(Logged("rk[1] = -7 -> 5")) << Joined();
}

}  // namespace
}  // namespace jewelkin
