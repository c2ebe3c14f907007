#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Clock.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/presentation/EmojiText.h"
#include "game/screens/Quest.h"
#include "game/screens/QuestRules.h"
#include "game/state/DateTimeManager.h"
#include "game/state/QuestData.h"
#include "tests/game/screens/RoomsFixture.h"

namespace jewelkin {
namespace {

using testing::RoomsFixture;

class QuestTest : public RoomsFixture {
 protected:
  // Looks the script up anew on each call, since the canvas belongs to a scene that is loaded and
  // left during a test. Null when there is no such canvas.
  static Quest* Script() {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas_Quest");
    return canvas ? canvas->GetComponent<Quest>() : nullptr;
  }
  // Usable only while the quest scene is loaded, because the script is dereferenced without a null
  // check.
  static bool Shown(size_t slot) { return Script()->game_objects_Button_Quest[slot]->activeSelf(); }

  // The quest of slot 0 chosen on the board, and the player's own member added as the collection
  // window's member list does; then the battle starts as its start button does.
  void StartQuestBattle(int32_t own_id) {
    Tap(Find("Button_Quest1"));
    ASSERT_EQ(GameStatus::current_quest, GameStatus::quest_data[0]);
    GameStatus::SetMonsterLevel(own_id, 5);
    const std::shared_ptr<Monster> m = GameStatus::monsters().at(static_cast<size_t>(own_id));
    m->card().Initialize();
    BattleStatus::AddAllyNoMessage(m);
    ASSERT_EQ(BattleStatus::allies.size(), 3u);
    SceneController::ChangeScene(SceneName::Battle, SceneName::Quest);
    Seconds(1.2f);
    ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::Battle));
  }

  // Plays the fight as a player would, then closes every dialog, noting the titles, until the
  // board is back.
  std::vector<std::string> FightAndReturn() {
    std::vector<std::string> titles;
    for (int i = 0; i < static_cast<int>(240 / kDt); ++i) {
      if (DialogOpen()) {
        titles.push_back(DialogTitle());
        messages.push_back(DialogMessage());
        Tap(Find("Button_Close"));
        continue;
      }
      if (!DialogManager::dialog_waiting && DialogManager::dialogs.empty() &&
          engine::SceneManager::IsLoaded(SceneName::Quest) &&
          !engine::SceneManager::IsLoaded(SceneName::Battle) && SceneController::lock_count == 0)
        break;
      engine::GameObject* canvas = engine::GameObject::Find("Canvas_Battle");
      Battle* battle = canvas ? canvas->GetComponent<Battle>() : nullptr;
      if (battle && battle->game_object_Panel_Tips->activeSelf() &&
          SceneController::lock_count == 0) {
        for (const auto& m : BattleStatus::allies)
          if (!m->is_dead()) {
            Tap(m->panel().game_object());
            break;
          }
      }
      Frames(1);
    }
    return titles;
  }
  std::vector<std::string> messages;
};

TEST_F(QuestTest, TheBoardListsEachOpenQuestAndCountsDownToTheHour) {
  // Half a minute before the hour. The clock still moves with the frames run, so Seconds(30) below
  // carries it past 15:00.
  engine::Clock::SetFixed({2026, 12, 23, 14, 59, 30, 0});
  Record().friend_level() = {3, 1, 12};
  // Emptied first, so that the quests are made from the friend levels and the time set above.
  GameStatus::quest_data = {};
  GameStatus::CreateQuests();
  Enter(SceneName::Quest);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Shown(i));
    std::string expected = "Target List / 標的リスト:\n";
    for (const auto& e : GameStatus::quest_data[i]->enemies)
      expected += e->emoji_element() + "★" + std::to_string(e->rarity()) + ":" + e->e_name_short() +
                  " / " + e->j_name_short() + "\n";
    EXPECT_EQ(Script()->emoji_texts_EnemiesList[i]->text(), expected);
  }
  EXPECT_EQ(TextOf("Text_FriendLevel3"), "Rank:\n12");
  // Part seconds are dropped: of the 30 seconds left at the start, anything from 29.000 to 29.999
  // reads 00:29.
  EXPECT_EQ(TextOf("Text_QuestTimer2"), "Waiting for new Quest... 00:29");
  Screenshot("quest");

  // Friend 1's quest was won this hour: its slot closes at the next refresh and opens again with
  // new monsters once the hour has passed; the other slots stay as they are.
  const auto open0 = GameStatus::quest_data[0];
  // The win is entered by hand, both as its hour in the record and as the flag on the quest. No
  // battle is needed for the slot to close.
  Record().last_date()[1] = DateTimeManager::NowHourToInt();
  GameStatus::quest_data[1]->cleared = true;
  Script()->UpdateQuestList();
  EXPECT_FALSE(Shown(1));
  Seconds(30);  // the tick that passes the hour shows the span just below zero
  EXPECT_EQ(TextOf("Text_QuestTimer1"), "Waiting for new Quest... 00:00");
  Seconds(1);
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(GameStatus::quest_data[1]->cleared);
  // Compares pointers: slot 0 must hold the very same quest object, not a new one with equal
  // contents.
  EXPECT_EQ(GameStatus::quest_data[0], open0);
  const std::string timer = TextOf("Text_QuestTimer1");
  // Which of the two seconds shows depends on when the text last ticked.
  EXPECT_TRUE(timer == "Waiting for new Quest... 59:59" ||
              timer == "Waiting for new Quest... 59:58")
      << timer;

  // Leaving at tutorial step 4 moves the tutorial on and stores it.
  Record().set_tutorial_flag(4);
  Tap(Find("Button_Back"));
  EXPECT_EQ(Record().tutorial_flag(), 5);
  EXPECT_EQ(Stored()["tf"].get<int32_t>(), 5);
}

TEST_F(QuestTest, AWonQuestThanksTheFriendAndClosesItsSlotUntilTheNextHour) {
  Enter(SceneName::Quest);
  // Holding the pointer keeps the quest at hand for the comparisons below, whatever the game does
  // with its own references.
  const std::shared_ptr<QuestData> quest = GameStatus::quest_data[0];
  StartQuestBattle(0);
  // The quest's own monsters fight: its three targets and the friend's two.
  EXPECT_EQ(BattleStatus::enemies.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(BattleStatus::enemies[i], quest->enemies[i]);
  EXPECT_EQ(BattleStatus::allies[0], quest->allies[0]);
  EXPECT_EQ(BattleStatus::allies[1], quest->allies[1]);

  const std::vector<std::string> titles = FightAndReturn();
  ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::Quest));
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles[0], ResourceManager::friend_name[0]);  // the friend's thanks come first
  EXPECT_NE(messages[0].find(ResourceManager::friend_gratitude[0]), std::string::npos);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Silver Key"), titles.end());
  EXPECT_GT(Record().friend_level()[0], 1);
  EXPECT_EQ(Record().quests_cleared(), 1);
  EXPECT_GE(Record().keys()[1], 1);
  EXPECT_EQ(Record().last_date()[0], DateTimeManager::NowHourToInt());
  EXPECT_FALSE(GameStatus::current_quest);
  // Back on the board: the slot is closed and the outcome stored.
  EXPECT_FALSE(Shown(0));
  EXPECT_TRUE(Shown(1));
  const nlohmann::json stored = Stored();
  EXPECT_EQ(stored["qc"].get<int32_t>(), 1);
  // The size of the friend's gain is left open, so the stored level is compared with the record
  // instead of with a fixed number.
  EXPECT_EQ(stored["fl"][0].get<int32_t>(), Record().friend_level()[0]);
  Screenshot("quest-cleared");
}

TEST_F(QuestTest, ALostQuestStaysOpenWithTheSameTargets) {
  Enter(SceneName::Quest);
  const std::shared_ptr<QuestData> quest = GameStatus::quest_data[0];
  // The ids are copied out because quest points to the live object; comparing it with itself after
  // the fight would not reveal exchanged targets.
  std::vector<int32_t> ids;
  for (const auto& e : quest->enemies) ids.push_back(e->id());
  StartQuestBattle(0);
  // Targets far beyond the party.
  for (const auto& e : BattleStatus::enemies) e->set_level(400);
  BattleStatus::ResetAllMonstersBattleData();
  const std::vector<std::string> titles = FightAndReturn();
  ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::Quest));
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles[0], "You Lost...");
  EXPECT_EQ(Record().lose_count(), 1);
  EXPECT_EQ(Record().friend_level()[0], 1);
  EXPECT_EQ(Record().quests_cleared(), 0);
  EXPECT_EQ(Record().keys()[1], 0);
  EXPECT_FALSE(GameStatus::quest_data[0]->cleared);
  EXPECT_EQ(GameStatus::quest_data[0], quest);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(quest->enemies[i]->id(), ids[i]);
  EXPECT_TRUE(Shown(0));
  EXPECT_EQ(Stored()["lc"].get<int32_t>(), 1);
}

TEST(QuestRulesTest, CountdownAndTheNextHour) {
  const std::pair<int64_t, const char*> spans[] = {
      {30000, "00:30"},   {29999, "00:29"},     {0, "00:00"},          {-400, "00:00"},
      {3599999, "59:59"}, {3600000, "1:00:00"}, {10200000, "2:50:00"}, {65000, "01:05"},
  };
  for (const auto& [span, text] : spans) EXPECT_EQ(QuestRules::Countdown(span), text) << span;
  EXPECT_EQ(QuestRules::TimerText(425000), "Waiting for new Quest... 07:05");
  // The longest line there is (a clock set back as far as it goes) fits the board's buffer.
  EXPECT_EQ(QuestRules::TimerText(std::numeric_limits<int64_t>::min()),
            "Waiting for new Quest... 2562047788015:12:55");
  EXPECT_EQ(QuestRules::NextHour({2026, 12, 23, 14, 59, 30, 0}),
            (engine::LocalDateTime{2026, 12, 23, 15, 0, 0, 0}));
  EXPECT_EQ(QuestRules::NextHour({2026, 12, 31, 23, 0, 0, 0}),
            (engine::LocalDateTime{2027, 1, 1, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace jewelkin
