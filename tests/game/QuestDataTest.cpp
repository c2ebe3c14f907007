#include <gtest/gtest.h>

#include "engine/platform/Random.h"
#include "game/state/DateTimeManager.h"
#include "game/state/QuestData.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using testing::GameStateFixture;

std::vector<int32_t> Ids(const QuestData& q) {
  std::vector<int32_t> ids;
  for (const auto& m : q.enemies) ids.push_back(m ? m->id() : -1);
  for (const auto& m : q.allies) ids.push_back(m ? m->id() : -1);
  return ids;
}

class QuestDataTest : public GameStateFixture {
 protected:
  void SetUp() override {
    GameStateFixture::SetUp();
    StartNewGame();
  }
  UserStatus& record() { return *GameStatus::user_status; }
  int32_t hour() { return DateTimeManager::NowHourToInt(); }
};

TEST_F(QuestDataTest, NewRecordOpensThreeQuestsOfTheFriendsRarities) {
  for (int32_t f = 0; f < 3; ++f) {
    const auto& q = GameStatus::quest_data[static_cast<size_t>(f)];
    ASSERT_TRUE(q);
    EXPECT_EQ(q->friend_id, f);
    EXPECT_FALSE(q->cleared);
    EXPECT_EQ(q->created_datetime, hour() - 1);
    for (const auto& e : q->enemies) {
      ASSERT_TRUE(e);
      EXPECT_EQ(e->camp, Camp::Enemy);
      EXPECT_EQ(e->level(), 1);
      EXPECT_GE(e->rarity(), 2u);
      EXPECT_LE(e->rarity(), 5u);
    }
    for (const auto& a : q->allies) {
      ASSERT_TRUE(a);
      EXPECT_EQ(a->camp, Camp::Ally);
      EXPECT_EQ(a->level(), 1);
      EXPECT_EQ(a->rarity(), static_cast<uint32_t>(f + 1));
      EXPECT_FALSE(a->card().game_object);  // friends' monsters carry no card
    }
  }
}

TEST_F(QuestDataTest, SameFriendAndHourGiveTheSameMonstersAtTheCurrentLevel) {
  record().last_date()[1] = 4321;
  const QuestData first(1);
  engine::Random::InitState(777);  // whatever happened to the generator in between
  record().friend_level()[1] = 9;
  const QuestData again(1);
  EXPECT_EQ(Ids(first), Ids(again));
  EXPECT_EQ(again.enemies[2]->level(), 9);
  record().last_date()[1] = 4322;
  EXPECT_NE(Ids(QuestData(1)), Ids(first));
  // The same hour for another friend seeds differently.
  record().last_date()[2] = 4321;
  const std::vector<int32_t> other = Ids(QuestData(2)), mine = Ids(first);
  EXPECT_NE(std::vector<int32_t>(other.begin(), other.begin() + 3),
            std::vector<int32_t>(mine.begin(), mine.begin() + 3));
}

TEST_F(QuestDataTest, ReseedsFromTheClockAfterwards) {
  engine::Clock::SetFixed({2026, 12, 23, 14, 20, 5, 321});
  QuestData q(0);
  const uint32_t after = engine::Random::NextUInt32();
  engine::Random::InitState(321);
  EXPECT_EQ(engine::Random::NextUInt32(), after);
}

TEST_F(QuestDataTest, HourlyCycleOfOneSlot) {
  auto& slots = GameStatus::quest_data;
  const auto open0 = slots[0], open2 = slots[2];
  // Winning friend 1's quest at 14:20 (hour H).
  const int32_t h = hour();
  record().last_date()[1] = h;
  slots[1]->cleared = true;
  GameStatus::CreateQuests();
  ASSERT_TRUE(slots[1]->cleared);  // a quest made in hour H is closed at once
  EXPECT_EQ(slots[1]->created_datetime, h);
  EXPECT_FALSE(slots[1]->enemies[0]);  // with empty monster entries
  const auto closed = slots[1];
  engine::Clock::SetFixed({2026, 12, 23, 14, 59, 59, 0});
  GameStatus::CreateQuests();
  EXPECT_EQ(slots[1], closed);  // still hour H
  EXPECT_EQ(slots[0], open0);   // open quests are never replaced
  EXPECT_EQ(slots[2], open2);

  engine::Clock::SetFixed({2026, 12, 23, 15, 0, 0, 0});
  GameStatus::CreateQuests();
  ASSERT_FALSE(slots[1]->cleared);
  EXPECT_EQ(slots[1]->created_datetime, h);  // seeded with H + friend * 100000
  EXPECT_EQ(slots[0], open0);
  EXPECT_EQ(slots[2], open2);
  const std::vector<int32_t> expected = Ids(QuestData(1));
  EXPECT_EQ(Ids(*slots[1]), expected);

  // Much later, the open quest still stands unchanged.
  engine::Clock::SetFixed({2027, 2, 1, 9, 0, 0, 0});
  const auto open1 = slots[1];
  GameStatus::CreateQuests();
  EXPECT_EQ(slots[1], open1);
}

// A clear stored in a later hour than the clock shows (the clock was set back) counts as cleared
// until the clock has passed that hour.
TEST_F(QuestDataTest, AClearStoredInAHourStillToComeCountsAsCleared) {
  auto& slots = GameStatus::quest_data;
  const int32_t h = hour();  // 14:00 of the fixture's day
  record().last_date()[0] = h + 3;
  slots[0]->cleared = true;
  GameStatus::CreateQuests();
  EXPECT_TRUE(slots[0]->cleared);
  EXPECT_TRUE(QuestData(0).cleared);
  engine::Clock::SetFixed({2026, 12, 23, 17, 30, 0, 0});  // the hour of the clear itself
  GameStatus::CreateQuests();
  EXPECT_TRUE(slots[0]->cleared);
  engine::Clock::SetFixed({2026, 12, 23, 18, 0, 0, 0});
  GameStatus::CreateQuests();
  EXPECT_FALSE(slots[0]->cleared);
  EXPECT_EQ(slots[0]->created_datetime, h + 3);
}

TEST_F(QuestDataTest, FriendTintsAndHop) {
  EXPECT_EQ(QuestData::colors_friend[0], (engine::Color{0.8f, 1, 1, 1}));
  EXPECT_EQ(QuestData::colors_friend[1], (engine::Color{1, 0.8f, 1, 1}));
  EXPECT_EQ(QuestData::colors_friend[2], (engine::Color{1, 1, 0.8f, 1}));
  const auto& hop = *QuestData::frames_Jumping;
  ASSERT_EQ(hop.size(), 8u);
  const engine::Vec3 offsets[8] = {{-5, 10, 0}, {-5, 5, 0}, {-5, -5, 0}, {-5, -10, 0},
                                   {5, 10, 0},  {5, 5, 0},  {5, -5, 0},  {5, -10, 0}};
  engine::Vec3 sum;
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(hop[i].position(), offsets[i]);
    EXPECT_EQ(hop[i].position_style, AnimationStyle::Relative);
    EXPECT_EQ(hop[i].scale_style, AnimationStyle::None);
    EXPECT_EQ(hop[i].rotation_style, AnimationStyle::None);
    sum += hop[i].position();
  }
  EXPECT_EQ(sum, (engine::Vec3{0, 0, 0}));  // ends where it began
}

}  // namespace
}  // namespace jewelkin
