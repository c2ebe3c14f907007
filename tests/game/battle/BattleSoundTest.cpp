#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "game/audio/Sounds.h"
#include "game/battle/BossMonster.h"
#include "tests/game/battle/BattlePlayFixture.h"

namespace jewelkin {
namespace {

using testing::BattlePlayFixture;

class BattleSoundTest : public BattlePlayFixture {
 protected:
  void SetUp() override {
    BattlePlayFixture::SetUp();
    ASSERT_TRUE(engine::Audio::Open(engine::Audio::Backend::Null, Sound::Catalogue()));
    Sound::InstallTapSound();
    engine::Audio::TakePlayed();
  }
  void TearDown() override {
    engine::Button::anyClick = nullptr;
    BattlePlayFixture::TearDown();
  }
  // The names of what was played since the last call; every sound with its frame is kept in
  // `log`.
  std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& p : engine::Audio::TakePlayed()) {
      names.push_back(p.name);
      log.push_back(p);
    }
    return names;
  }
  std::vector<engine::Audio::Played> log;
  static size_t First(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  }
};

// What a scripted battle plays, in order: the battle loop as the scene comes in, the taps that
// send members in, the hits, the beaten opponents turning into jewels, then the victory, the
// new monsters' calls and the map's loop again.
TEST_F(BattleSoundTest, AWonBattlePlaysItsLoopHitsBeatenJewelsAndTheVictory) {
  Member(0, 5);
  Member(1, 5);
  Member(8, 5);
  Opponents({{2, 2}, {3, 2}, {4, 2}});
  SceneController::ChangeScene("Battle", "Adventure");
  Fight();
  ASSERT_TRUE(DialogOpen());
  const std::vector<std::string> fight = Played();
  const std::vector<std::string> titles = CloseDialogsUntil("Adventure");
  ASSERT_FALSE(titles.empty());
  const std::vector<std::string> after = Played();

  // Strong members against weak opponents: every blow of theirs takes half a life or more.
  for (const char* name : {Sound::BattleLoop, Sound::Tap, Sound::Critical, Sound::Beaten,
                           Sound::JewelFall, Sound::Victory})
    EXPECT_LT(First(fight, name), fight.size()) << name << " missing from the fight";
  EXPECT_LT(First(fight, Sound::BattleLoop), First(fight, Sound::Critical));
  EXPECT_LT(First(fight, Sound::Critical), First(fight, Sound::Beaten));
  EXPECT_LT(First(fight, Sound::Beaten), First(fight, Sound::Victory));
  EXPECT_EQ(First(fight, Sound::Defeat), fight.size());
  // Three opponents beaten, three jewels.
  EXPECT_EQ(std::count(fight.begin(), fight.end(), Sound::Beaten), 3);
  EXPECT_EQ(std::count(fight.begin(), fight.end(), Sound::JewelFall), 3);
  // The opponents were new to the player: their jewels bring new monsters, then level-ups.
  EXPECT_LT(First(after, Sound::NewMonster), after.size());
  EXPECT_LT(First(after, Sound::MapLoop), after.size());
  // The result dialog opens over the victory fanfare and each reward's dialog with its own call
  // or level-up: none of them chimes; only the plain notice among them ("Your battle members
  // grew up") does.
  EXPECT_EQ(std::count(fight.begin(), fight.end(), Sound::DialogOpen), 0)
      << ::testing::PrintToString(fight);
  const auto rewards = std::count(after.begin(), after.end(), Sound::NewMonster) +
                       std::count(after.begin(), after.end(), Sound::LevelUp);
  EXPECT_EQ(rewards, 6);
  ASSERT_EQ(titles.size(), 8u) << ::testing::PrintToString(messages);
  EXPECT_EQ(std::count(after.begin(), after.end(), Sound::DialogOpen), 1)
      << ::testing::PrintToString(after);
  // No chime at all starts while a fanfare sounds.
  for (const auto& chime : log) {
    if (chime.name != Sound::DialogOpen) continue;
    for (const auto& fanfare : log)
      if (Sound::IsFanfare(fanfare.name) && fanfare.frame <= chime.frame) {
        EXPECT_GE(static_cast<double>(chime.frame - fanfare.frame) / 60,
                  engine::Audio::effectSeconds(fanfare.name))
            << "a chime at frame " << chime.frame << " over " << fanfare.name;
      }
  }
}

// A dialog opening chimes, unless a fanfare still sounds: then it opens quietly, and the next
// dialog after the fanfare has ended chimes again. Real seconds count, not the battle speed.
TEST_F(BattleSoundTest, DialogsChimeOnlyWhenNoFanfareSounds) {
  const auto open = [this](const char* title) {
    DialogManager::OpenDialog(nullptr, title, "message");
    Seconds(0.8f);
    EXPECT_TRUE(DialogOpen()) << title;
  };
  const auto close = [this] {
    Tap(engine::GameObject::Find("Button_Close"));
    Seconds(0.8f);
    engine::Audio::TakePlayed();  // the tap
  };
  open("Plain");
  EXPECT_EQ(Played(), (std::vector<std::string>{Sound::DialogOpen}));
  close();
  ASSERT_GT(engine::Audio::effectSeconds(Sound::Victory), 1.9);  // the fanfare outlasts the two
  Sound::Play(Sound::Victory);
  open("Over the victory");
  EXPECT_EQ(Played(), (std::vector<std::string>{Sound::Victory}));
  close();
  Seconds(0.5f);  // 2.1 s after the fanfare began: it has ended
  open("After it");
  EXPECT_EQ(Played(), (std::vector<std::string>{Sound::DialogOpen}));
  close();
  // A short effect is no fanfare.
  Sound::Play(Sound::Hit);
  open("Over a hit");
  EXPECT_EQ(Played(), (std::vector<std::string>{Sound::Hit, Sound::DialogOpen}));
}

TEST_F(BattleSoundTest, ALostBattlePlaysPlainHitsAndTheDefeat) {
  Member(0, 1);
  Member(1, 1);
  Member(8, 1);
  Opponents({{5, 30}, {6, 30}, {7, 30}});
  SceneController::ChangeScene("Battle", "Adventure");
  Seconds(1.2f);
  Fight();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogTitle(), "You Lost...");
  const std::vector<std::string> fight = Played();
  EXPECT_LT(First(fight, Sound::Defeat), fight.size());
  EXPECT_EQ(First(fight, Sound::Victory), fight.size());
  // The opponents' blows beat all three members.
  EXPECT_LT(First(fight, Sound::Critical), fight.size()) << ::testing::PrintToString(fight);
  EXPECT_EQ(std::count(fight.begin(), fight.end(), Sound::Beaten), 3);
}

// A blow that takes less than half of the full vitality is a plain hit, half or more a heavy one.
TEST_F(BattleSoundTest, HitsSoundHeavierFromHalfTheFullVitality) {
  const std::shared_ptr<Monster> m = Member(2, 5);
  const int32_t full = m->vitality();
  ASSERT_GE(full, 4);
  m->current_vitality = full;
  m->entity().TakeDamage(1, nullptr);
  m->entity().TakeDamage((full + 1) / 2, nullptr);
  // Less than half again, and down to zero: beaten.
  m->entity().TakeDamage(m->current_vitality, nullptr);
  EXPECT_EQ(Played(),
            (std::vector<std::string>{Sound::Hit, Sound::Critical, Sound::Hit, Sound::Beaten}));

  // At exactly half the blow is heavy; a blow of nothing on a fallen monster is a plain hit and
  // no second fall.
  std::shared_ptr<Monster> even;
  for (int32_t level = 1; level <= 30 && !even; ++level) {
    auto candidate = Member(2, level);
    if (candidate->vitality() % 2 == 0 && candidate->vitality() >= 4) even = candidate;
  }
  ASSERT_TRUE(even);
  const int32_t half = even->vitality() / 2;
  even->current_vitality = even->vitality();
  even->entity().TakeDamage(half, nullptr);
  even->entity().TakeDamage(half - 1, nullptr);
  even->entity().TakeDamage(1, nullptr);
  even->entity().TakeDamage(0, nullptr);
  EXPECT_EQ(Played(), (std::vector<std::string>{Sound::Critical, Sound::Hit, Sound::Hit,
                                                Sound::Beaten, Sound::Hit}));
}

// A monster that leaves the field alive drops its jewel with the jewel's sound; a beaten one,
// which leaves twice over, sounds it once, as it starts to leave.
TEST_F(BattleSoundTest, AJewelLeavingTheFieldFallsWithItsSoundOnce) {
  engine::RectTransform* field = &engine::GameObject::Create("Field")->transform();
  const auto falls = [this] {
    const std::vector<std::string> names = Played();
    return std::count(names.begin(), names.end(), Sound::JewelFall);
  };
  const auto on_field = [field](const std::shared_ptr<Monster>& m, engine::Vec3 at) {
    m->entity().PutToBattleField(field, at);
    Seconds(1);
  };
  const std::shared_ptr<Monster> member = Member(0, 5);
  on_field(member, {0, -100, 0});
  falls();
  member->entity().ReturnFromBattleField();
  Seconds(1);
  EXPECT_EQ(falls(), 1) << "a member called back";

  const auto strong = std::make_shared<Monster>(1, 60, Camp::Enemy);
  const std::shared_ptr<Monster> weak = Member(2, 1);
  on_field(strong, {0, 100, 0});
  on_field(weak, {0, -100, 0});
  falls();
  strong->entity().AttackTo(weak.get());
  // The lunge (0.1 s), the knock-back (0.2 s) and the light (0.2 s): the jewel is falling.
  Seconds(0.6f);
  ASSERT_TRUE(weak->is_dead());
  EXPECT_EQ(falls(), 1) << "a beaten member, as it turns into its jewel";
  Seconds(2);
  EXPECT_EQ(falls(), 0) << "and not again";
}

// Every hit on the boss, a tap's as a fighter's, sounds as a plain hit.
TEST_F(BattleSoundTest, HitsOnTheBossSoundPlain) {
  engine::RectTransform* field = &engine::GameObject::Create("Field")->transform();
  const auto boss = std::make_shared<BossMonster>(0);
  boss->entity().PutToBattleField(field, {0, 0, 0});
  Seconds(6);
  Played();
  boss->entity().TakeDamage(3, nullptr);
  boss->entity().TakeDamage(boss->vitality(), nullptr);
  EXPECT_EQ(Played(), (std::vector<std::string>{Sound::Hit, Sound::Hit}));
}

// Adding a member to the party and taking one out each sound.
TEST_F(BattleSoundTest, PartyChangesSound) {
  GameStatus::SetMonsterLevel(5, 3);
  const std::shared_ptr<Monster> m = GameStatus::monsters().at(5);
  BattleStatus::RemoveAllAlly();
  Played();
  BattleStatus::AddAlly(m);
  EXPECT_EQ(Played(), (std::vector<std::string>{Sound::CardAdd}));
  BattleStatus::RemoveAlly(m);
  EXPECT_EQ(Played(), (std::vector<std::string>{Sound::CardRemove}));
}

}  // namespace
}  // namespace jewelkin
