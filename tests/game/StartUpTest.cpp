/*
 * Follows the start-up that GameStatus::Initialize begins and later frames carry on: a tip first,
 * then resources and catalogue, then the player's record. The order matters because the record
 * needs the catalogue, and a broken catalogue must end the game before a record is built.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/presentation/Actor.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using testing::GameStateFixture;

class StartUpTest : public GameStateFixture {};

TEST_F(StartUpTest, ThreeFramesTipResourcesThenTheRecord) {
  WriteCatalogue(FullCatalogue());
  int tips_shown = 0;
  // Set before Initialize, because the first tip is shown within that call.
  GameStatus::show_tip = [&] { ++tips_shown; };
  GameStatus::Initialize();
  ASSERT_TRUE(GameStatus::actor);
  EXPECT_EQ(GameStatus::actor->gameObject()->name, "");
  // Frame of Initialize: a tip, nothing read yet.
  EXPECT_EQ(tips_shown, 1);
  EXPECT_TRUE(ResourceManager::base_monsters.empty());
  EXPECT_FALSE(ResourceManager::template_TextDamage);
  Step();  // second frame: resources and catalogue, another tip
  EXPECT_EQ(tips_shown, 2);
  EXPECT_EQ(ResourceManager::base_monsters.size(), 100u);
  EXPECT_TRUE(ResourceManager::sprite_Warlock);
  EXPECT_FALSE(GameStatus::user_status);
  Step();  // third frame: the record, its quests and the roster
  ASSERT_TRUE(GameStatus::user_status);
  EXPECT_EQ(GameStatus::user_status->monster_level().size(), 100u);
  EXPECT_EQ(GameStatus::monsters().size(), 100u);
  for (const auto& q : GameStatus::quest_data) EXPECT_TRUE(q);
  EXPECT_GT(GameStatus::monsters()[0]->recent, GameStatus::monsters()[9]->recent);
  // Further frames must not repeat any stage, so the count of tips stays at 2.
  Step(3);
  EXPECT_EQ(tips_shown, 2);
  EXPECT_FALSE(engine::App::quitRequested());
}

TEST_F(StartUpTest, WithoutSceneControlTheFirstFrameReadsTheTips) {
  WriteCatalogue(FullCatalogue());
  // No show_tip is set in this test, yet the tips must be loaded when Initialize returns.
  GameStatus::Initialize();
  EXPECT_EQ(ResourceManager::tips.size(), 4u);
  Step(2);
  EXPECT_TRUE(GameStatus::user_status);
}

TEST_F(StartUpTest, BrokenCatalogueQuitsWithoutBuildingTheRecord) {
  // One extra line break at the end is enough to make the catalogue invalid.
  WriteCatalogue(FullCatalogue() + "\n");
  GameStatus::Initialize();
  // Three steps go past the frame in which the record would have been built.
  Step(3);
  EXPECT_TRUE(engine::App::quitRequested());
  EXPECT_EQ(engine::App::exitStatus(), ResourceManager::kQuitStatus);
  EXPECT_TRUE(Logged("モンスターデータファイルの読み込みに失敗しました"));
  EXPECT_FALSE(GameStatus::user_status);
}

}  // namespace
}  // namespace jewelkin
