#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/Actor.h"
#include "game/presentation/EmojiText.h"
#include "game/presentation/SceneController.h"
#include "game/state/UserStatus.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using testing::GameStateFixture;

class StartUpTest : public GameStateFixture {
 protected:
  // Everything a card shows, for comparing two builds of it.
  static std::string Shown(const StatusCard& c) {
    if (!c.game_object) return "no card";
    std::string s;
    for (const engine::Text* t :
         {c.text_EName.get(), c.text_JName.get(), c.text_Rarity.get(), c.text_EElement.get(),
          c.text_Attribute.get(), c.text_Level.get(), c.text_LevelMax.get(),
          c.text_EAbilityName.get(), c.text_JAbilityName.get()})
      s += t->text() + "|";
    s += c.emojiText_EAbilityDetail->text() + "|" + c.emojiText_JAbilityDetail->text() + "|";
    const auto colour = [](engine::Color k) {
      return std::to_string(k.r) + "," + std::to_string(k.g) + "," + std::to_string(k.b) + "|";
    };
    s += colour(c.image->color) + colour(c.image_Icon->color);
    s += (c.image_Icon->sprite ? c.image_Icon->sprite->path : "none") + "|";
    s += (c.image_Element->sprite ? c.image_Element->sprite->path : "none") + "|";
    return s + (c.button->interactable ? "on" : "off");
  }
  static size_t Pending() {
    size_t n = 0;
    for (const auto& m : GameStatus::monsters()) n += m->card_pending();
    return n;
  }
};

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

// The roster's cards cost a slow phone a fifth of a second: the started game builds them a few a
// frame once the title takes taps, and each shows what a card built with its monster shows.
TEST_F(StartUpTest, TheRostersCardsAreBuiltAfterTheTitleTakesTapsAndShowTheSame) {
  WriteCatalogue(FullCatalogue());
  // A record with collected monsters and a rank, the cards built with it as reference.
  ResourceManager::ReadResources();
  ResourceManager::ReadMonsters();
  GameStatus::LoadUserStatus();
  for (const auto& [id, level] : std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {37, 1}, {99, 9}})
    GameStatus::SetMonsterLevel(id, level);
  GameStatus::user_status->rank()[static_cast<size_t>(Element::Water)] = 12;
  GameStatus::user_status->Save();
  const auto drop_roster = [] {
    for (const auto& m : GameStatus::monsters()) m->DropCard();
    Step();  // gone at the end of the frame
    GameStatus::ResetForTests();
  };
  drop_roster();
  GameStatus::LoadUserStatus();
  std::vector<std::string> reference;
  for (const auto& m : GameStatus::monsters()) reference.push_back(Shown(m->card()));
  ASSERT_EQ(reference.size(), 100u);
  ASSERT_NE(reference[0], reference[1]);  // collected and silhouette differ
  drop_roster();

  SceneController::LockInput();  // the title still fading in
  GameStatus::Initialize();
  Step(2);
  ASSERT_EQ(GameStatus::monsters().size(), 100u);
  Step(10);
  EXPECT_EQ(Pending(), 100u);
  EXPECT_EQ(engine::GameObject::Find("Card_0"), nullptr);
  EXPECT_EQ(ResourceManager::sprite_Gem->texture, nullptr);  // icons too wait for the title
  SceneController::UnlockInput();
  Step();
  EXPECT_EQ(Pending(), 100u - GameStatus::kCardsPerFrame);
  for (size_t i = 0; i < GameStatus::kCardsPerFrame; ++i)
    EXPECT_FALSE(GameStatus::monsters()[i]->card_pending()) << i;  // in roster order
  // One asked for before its turn is whole at once, and not built again.
  Monster& late = *GameStatus::monsters()[99];
  EXPECT_EQ(Shown(late.card()), reference[99]);
  const engine::GameObject* built = late.card().game_object.get();
  Step(30);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(late.card().game_object.get(), built);
  for (size_t i = 0; i < 100; ++i)
    EXPECT_EQ(Shown(GameStatus::monsters()[i]->card()), reference[i]) << "card " << i;
  EXPECT_NE(engine::GameObject::Find("Card_37"), nullptr);
  // Then the shared icons' pixels, a few a frame, before any later screen shows one.
  Step(10);
  EXPECT_TRUE(GameStatus::DecodeIconsAhead());
  for (const auto& icon : ResourceManager::sprite_Element) EXPECT_NE(icon->texture, nullptr);
  EXPECT_NE(ResourceManager::sprite_Battle->texture, nullptr);
  EXPECT_NE(ResourceManager::sprite_FinalWarlock->texture, nullptr);

  // A reset drops the old cards, unbuilt ones included, and the new roster's come the same way.
  GameStatus::user_status->Initialize();
  GameStatus::CreateMonsters();
  EXPECT_EQ(Pending(), 100u - GameStatus::kCardsPerFrame);  // input is on: four at once
  Step(30);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(GameStatus::monsters()[0]->card().text_Level->text(), "-");  // a silhouette again
}

}  // namespace
}  // namespace jewelkin
