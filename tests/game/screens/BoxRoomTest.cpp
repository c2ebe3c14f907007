/*
 * Checks the box room twice over: as a loaded scene that a player taps, and as bare drawing rules
 * with no scene. The scene tests press a box, run frames through the light, the opening and the
 * dialogs, and compare the live record with the stored one along the way. The input lock count
 * ties these steps together: it is held from the press and has to be back at zero once the room
 * has settled or has been left. The rules tests seed the random generator and compare draws with
 * the odds the room shows, so a change to a chance has to agree with the draw, the odds table and
 * the text.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Random.h"
#include "game/monsters/BaseMonster.h"
#include "game/monsters/ResourceManager.h"
#include "game/screens/BoxRoom.h"
#include "game/screens/BoxRoomRules.h"
#include "tests/game/screens/RoomsFixture.h"

namespace jewelkin {
namespace {

using testing::RoomsFixture;

class BoxRoomTest : public RoomsFixture {
 protected:
  // Looks the room up afresh on each call and gives null when its canvas is gone, so no test keeps
  // a pointer to a room that was unloaded midway.
  static BoxRoom* Script() {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas_BoxRoom");
    return canvas ? canvas->GetComponent<BoxRoom>() : nullptr;
  }
  // Counts species, not jewels: a level above zero means owned, so levels {0, 3, 1} give 2.
  static int32_t Owned(const std::vector<int32_t>& levels) {
    int32_t n = 0;
    for (int32_t l : levels) n += l > 0;
    return n;
  }
  // Catalogue ids double as indexes into base_monsters; at() throws on an id outside the list.
  static uint32_t RarityOf(int32_t id) {
    return ResourceManager::base_monsters.at(static_cast<size_t>(id))->rarity;
  }
};

TEST_F(BoxRoomTest, EachBoxCountsItselfSpendsItsKeyAndSavesANewSpeciesAtOnce) {
  struct Case {
    const char* button;
    int key;  // index into keys, -1 for the free box
    // Index into boxes(), which runs gold 0, silver 1, bronze 2, while keys() holds only gold 0
    // and silver 1.
    size_t counter;
    uint32_t lowest_rarity;
  };
  const Case cases[] = {
      {"Button_BronzeBox", -1, 2, 1}, {"Button_SilverBox", 1, 1, 2}, {"Button_GoldBox", 0, 0, 3}};
  // One gold and one silver key, set before entering so that the room finds both boxes payable
  // from the start.
  Record().keys() = {1, 1};
  Enter(SceneName::BoxRoom);
  ASSERT_NE(Script(), nullptr);
  // Carried across the cases, so each box must leave the other counters alone: {0, 0, 1} after
  // bronze, {0, 1, 1} after silver, {1, 1, 1} after gold.
  std::vector<int32_t> boxes = {0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const std::vector<int32_t> keys_before = Record().keys();
    // A copy, because the record changes in place and the levels won are found by comparing
    // against it.
    const std::vector<int32_t> levels_before = Record().monster_level();
    const int32_t owned_before = Owned(levels_before);
    Tap(Find(c.button));
    boxes[c.counter] += 1;
    EXPECT_EQ(Record().boxes(), boxes);
    if (c.key >= 0) {
      // The key is spent and its box shuts at once.
      EXPECT_EQ(Record().keys()[static_cast<size_t>(c.key)], 0);
      EXPECT_EQ(TextOf(c.key == 1 ? "Text_KeysSilver" : "Text_KeysGold"), "0");
      EXPECT_FALSE(ButtonOf(c.button)->interactable);
    } else {
      EXPECT_EQ(Record().keys(), keys_before);
    }
    // Input stays off through the light and the opening: a second box cannot be chosen.
    EXPECT_GT(SceneController::lock_count, 0);
    Frames(30);
    // The bronze box needs no key, so only the input lock can refuse this tap; the unchanged
    // counters show that it did.
    Tap(Find("Button_BronzeBox"));
    EXPECT_EQ(Record().boxes(), boxes);

    ASSERT_TRUE(WaitForDialog());
    std::vector<int32_t> won;
    const std::vector<int32_t>& levels = Record().monster_level();
    for (size_t id = 0; id < levels.size(); ++id)
      if (levels[id] != levels_before[id]) won.push_back(static_cast<int32_t>(id));
    // At least one species must be new, not merely raised in level, for the "NEW!" title expected
    // below.
    ASSERT_GT(Owned(levels), owned_before);
    for (int32_t id : won) EXPECT_GE(RarityOf(id), c.lowest_rarity);
    // A new species is in the stored record while its dialog is still open.
    EXPECT_EQ(DialogTitle(), "NEW!");
    EXPECT_GE(Owned(Stored()["ml"].get<std::vector<int32_t>>()), owned_before + 1);

    SettleDialogs();
    Seconds(1.5f);
    // Everything the box changed is stored once it has closed, a silver key found besides too.
    const nlohmann::json stored = Stored();
    EXPECT_EQ(stored["bx"].get<std::vector<int32_t>>(), boxes);
    // Compared with the live record rather than a fixed count, since a box may also yield a silver
    // key.
    EXPECT_EQ(stored["ky"].get<std::vector<int32_t>>(), Record().keys());
    EXPECT_EQ(stored["ml"].get<std::vector<int32_t>>(), Record().monster_level());
    EXPECT_EQ(SceneController::lock_count, 0);
  }
}

TEST_F(BoxRoomTest, KeyCountsOfZeroOrBelowKeepTheirBoxesShut) {
  Record().keys() = {-2, -1};
  Enter(SceneName::BoxRoom);
  EXPECT_EQ(TextOf("Text_KeysGold"), "-2");
  EXPECT_EQ(TextOf("Text_KeysSilver"), "-1");
  EXPECT_FALSE(ButtonOf("Button_GoldBox")->interactable);
  EXPECT_FALSE(ButtonOf("Button_SilverBox")->interactable);
  EXPECT_TRUE(ButtonOf("Button_BronzeBox")->interactable);
  // A press that reaches the handler anyway opens nothing and spends nothing.
  Script()->Silver_OnClick();
  Script()->Gold_OnClick();
  // Longer than the two seconds a box takes to reach its dialog, so finding none afterwards means
  // none was on its way.
  Seconds(3);
  EXPECT_EQ(Record().keys(), (std::vector<int32_t>{-2, -1}));
  EXPECT_EQ(Record().boxes(), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_FALSE(DialogManager::dialog_waiting);
  EXPECT_TRUE(DialogManager::dialogs.empty());

  // A key won elsewhere (an ad's reward) opens its box within a second.
  Record().keys()[0] = 1;
  // Writing the element directly notifies nobody, so the room has to pick up the new key by itself
  // as time passes.
  Seconds(1.05f);
  EXPECT_TRUE(ButtonOf("Button_GoldBox")->interactable);
  EXPECT_EQ(TextOf("Text_KeysGold"), "1");
}

TEST_F(BoxRoomTest, LeavingWhileABoxIsOpeningRunsNothingOfTheGoneScreen) {
  Enter(SceneName::BoxRoom);
  Tap(Find("Button_BronzeBox"));
  Seconds(0.5f);  // inside the light burst
  SceneController::UnloadScene(SceneName::BoxRoom);
  Seconds(3);
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::BoxRoom));
  EXPECT_EQ(SceneController::lock_count, 0);  // the room's lock is given back
  EXPECT_TRUE(DialogManager::dialogs.empty());
  EXPECT_FALSE(DialogManager::dialog_waiting);
  // The room went away during the light, before any jewel was given, although the press had
  // already been counted.
  EXPECT_EQ(Owned(Record().monster_level()), 0);

  // Back while the treasure closes: the silver-key test and the refresh of the gone screen are
  // dropped, the jewels already given are kept and stored.
  Enter(SceneName::BoxRoom);
  Tap(Find("Button_BronzeBox"));
  // Just past the two seconds after which the jewel's dialog comes, so the jewels are given but
  // the opening has not finished.
  Seconds(2.05f);
  ASSERT_NE(Script(), nullptr);
  Script()->Back_OnClick();
  SettleDialogs();
  Seconds(2);
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::BoxRoom));
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::MainMenu));
  EXPECT_EQ(SceneController::lock_count, 0);
  EXPECT_GE(Owned(Record().monster_level()), 1);
  EXPECT_EQ(Stored()["ml"].get<std::vector<int32_t>>(), Record().monster_level());
  // Both presses count: the first box, abandoned in its light without a jewel, and the second one.
  EXPECT_EQ(Stored()["bx"].get<std::vector<int32_t>>(), (std::vector<int32_t>{0, 0, 2}));
}

// A tap during the box's light ends it: the box opens at once, its jewel's dialog comes half a
// second later instead of two, and the tap opened no second box.
TEST_F(BoxRoomTest, ATapDuringTheBoxsLightOpensItAtOnce) {
  Enter(SceneName::BoxRoom);
  Tap(Find("Button_BronzeBox"));
  Seconds(0.3f);
  // Proves the light is still showing; otherwise the next tap would not test cutting it short.
  ASSERT_GT(SceneController::rect_transform_Light->localScale().x, 0.f);
  Tap(Find("Button_BronzeBox"));
  EXPECT_EQ(SceneController::rect_transform_Light->localScale().x, 0.f);
  EXPECT_GT(SceneController::lock_count, 0);  // held while the treasure opens
  int frames = 0;
  for (; frames < 120 && !DialogManager::dialog_waiting; ++frames) Frames(1);
  EXPECT_TRUE(DialogManager::dialog_waiting);
  // Half a second for the opening plus a margin of 0.2, well short of the two seconds of an
  // uninterrupted box.
  EXPECT_LE(frames * kDt, 0.7f);
  EXPECT_EQ(Record().boxes(), (std::vector<int32_t>{0, 0, 1}));
  SettleDialogs();
  Seconds(1.5f);
  EXPECT_EQ(SceneController::lock_count, 0);
  EXPECT_EQ(Stored()["bx"].get<std::vector<int32_t>>(), (std::vector<int32_t>{0, 0, 1}));
}

// The two- and ten-jewel finds: their notice opens first, then one dialog per jewel.
TEST_F(BoxRoomTest, ABoxOfTwoOrTenJewelsSaysSoAndGivesThemAll) {
  Enter(SceneName::BoxRoom);
  struct Case {
    int32_t count;
    const char* notice;
  };
  const Case cases[] = {
      {2, "There were two jewels\nin the box!\n\nジュエルが\n2個入っていた！"},
      {10, "There were ten jewels\nin the box!!!\n\nなんとジュエルが\n10個も入っていた！！！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    int32_t seed = 1;
    // Searches for a seed whose first draw gives the wanted count. Ten jewels have a 1% chance, so
    // that takes about a hundred seeds on average.
    for (;; ++seed) {
      engine::Random::InitState(seed);
      if (BoxRoomRules::DrawJewelCount() == c.count) break;
    }
    // The search used up draws, so the generator is wound back. The room then repeats the same
    // count, provided the count is the first thing it draws.
    engine::Random::InitState(seed);
    SceneController::LockInput();  // as the box's press does; the treasure's opening unlocks
    Script()->DrawRandomMonster2(1);
    // The notice plus one dialog per jewel: 3 entries for two jewels, 11 for ten.
    EXPECT_EQ(DialogManager::dialogs.size(), static_cast<size_t>(c.count) + 1);
    ASSERT_TRUE(WaitForDialog());
    EXPECT_EQ(DialogTitle(), "");
    EXPECT_EQ(DialogMessage(), c.notice);
    Seconds(0.5f);
    Screenshot(c.count == 2 ? "boxroom-two" : "boxroom-ten");
    int32_t jewels = 0;
    // Both conditions are needed, as the queue can be empty while the last dialog is still open.
    // The frame limit ends the loop if a dialog never closes.
    for (int i = 0; i < 4000 && (DialogManager::dialog_waiting || !DialogManager::dialogs.empty());
         ++i) {
      if (DialogOpen()) {
        const std::string title = DialogTitle();
        // Adds 1 for either jewel title; the notice and the silver key's dialog add 0.
        jewels += title == "NEW!" || title == "↑ UP!";
        if (title == "Silver Key") {
          Seconds(1);
          Screenshot("boxroom-silverkey");
        }
        DialogManager::CloseDialog(true);
      }
      Frames(1);
    }
    EXPECT_EQ(jewels, c.count);
    // Lets the room finish closing before the next case uses the same room again.
    Seconds(1.5f);
  }
}

TEST_F(BoxRoomTest, EachBoxShowsTheOddsItsRulesGive) {
  Enter(SceneName::BoxRoom);
  // These three tie the labels to the rules' text; the literals below pin that text itself, so the
  // two cannot drift together.
  EXPECT_EQ(TextOf("Text_OddsBronze"), BoxRoomRules::OddsText(1));
  EXPECT_EQ(TextOf("Text_OddsSilver"), BoxRoomRules::OddsText(2));
  EXPECT_EQ(TextOf("Text_OddsGold"), BoxRoomRules::OddsText(3));
  EXPECT_EQ(BoxRoomRules::OddsText(1),
            "<b>Chances / 確率</b>\n★1: 60%   ★2: 24%   ★3: 9.6%\n★4: 3.84%   ★5: 2.56%\n"
            "Two jewels / ジュエル2個: 9.9%\nTen jewels / ジュエル10個: 1%\n"
            "Silver Key / シルバーキー: 10%");
  EXPECT_NE(BoxRoomRules::OddsText(2).find("★2: 60%   ★3: 24%   ★4: 9.6%\n★5: 6.4%\n"),
            std::string::npos);
  EXPECT_NE(BoxRoomRules::OddsText(3).find("★3: 60%   ★4: 24%   ★5: 16%\n"), std::string::npos);
  // A silver box starts at two stars, so the rarity below its floor is left out rather than listed
  // as 0%.
  EXPECT_EQ(BoxRoomRules::OddsText(2).find("★1"), std::string::npos);
  Screenshot("boxroom");
}

// ---- The rules, without a scene ----

class BoxRoomRulesTest : public testing::GameStateFixture {
 protected:
  void SetUp() override {
    GameStateFixture::SetUp();
    // Jewels are drawn as ids into base_monsters, so the catalogue has to be filled before any
    // rules test runs.
    ReadFullCatalogue();
  }
};

TEST_F(BoxRoomRulesTest, SeededBoxesKeepTheirRarityFloorAndJewelCounts) {
  for (const BoxRank rank : {BoxRank::Bronze, BoxRank::Silver, BoxRank::Gold}) {
    const BoxRoomRules::Box& box = BoxRoomRules::ForRank(rank);
    SCOPED_TRACE(box.e_name);
    for (int32_t seed = 1; seed <= 3000; ++seed) {
      engine::Random::InitState(seed);
      const int32_t n = BoxRoomRules::DrawJewelCount();
      ASSERT_TRUE(n == 1 || n == 2 || n == 10) << n;
      for (int32_t i = 0; i < n; ++i) {
        const int32_t id = BoxRoomRules::DrawJewel(box.lower_limit);
        // Checked before the cast: a negative id would turn into a huge index.
        ASSERT_GE(id, 0);
        ASSERT_LT(static_cast<size_t>(id), ResourceManager::base_monsters.size());
        const uint32_t rarity = ResourceManager::base_monsters[static_cast<size_t>(id)]->rarity;
        ASSERT_GE(rarity, static_cast<uint32_t>(box.lower_limit)) << "seed " << seed;
        ASSERT_LE(rarity, 5u);
      }
    }
  }
}

TEST_F(BoxRoomRulesTest, ShownOddsMatch100000SimulatedBoxesOfEachKind) {
  constexpr int kBoxes = 100000;
  // Within five standard deviations of a frequency over n trials.
  auto near = [](double frequency, double p, double n) {
    // For p = 0.01 and n = 100000 one deviation is about 0.00031, so frequencies from about 0.0084
    // to 0.0116 pass. The tiny addend leaves room for rounding where p is 0 or 1 and the deviation
    // vanishes.
    return std::abs(frequency - p) <= 5 * std::sqrt(p * (1 - p) / n) + 1e-12;
  };
  // A fixed seed makes every run draw the same boxes, so the result does not vary between runs.
  engine::Random::InitState(4242);
  for (const BoxRank rank : {BoxRank::Bronze, BoxRank::Silver, BoxRank::Gold}) {
    const BoxRoomRules::Box& box = BoxRoomRules::ForRank(rank);
    SCOPED_TRACE(box.e_name);
    // Indexed by the rarity itself, 1 to 5; slot 0 stays unused.
    std::array<double, 6> rarity_count{};
    // Kept as doubles so that dividing by the integer kBoxes gives a fraction instead of zero.
    double jewels = 0, two = 0, ten = 0, keys = 0;
    for (int b = 0; b < kBoxes; ++b) {
      const int32_t n = BoxRoomRules::DrawJewelCount();
      two += n == 2;
      ten += n == 10;
      for (int32_t i = 0; i < n; ++i) {
        const int32_t id = BoxRoomRules::DrawJewel(box.lower_limit);
        rarity_count[ResourceManager::base_monsters[static_cast<size_t>(id)]->rarity] += 1;
        jewels += 1;
      }
      // Drawn once per box, however many jewels it held, hence divided by kBoxes below.
      keys += BoxRoomRules::DrawSilverKey();
    }
    const std::array<double, 6> odds = BoxRoomRules::RarityOdds(box.lower_limit);
    double total = 0;
    for (int r = 1; r <= 5; ++r) {
      total += odds[static_cast<size_t>(r)];
      // The trials here are jewels, not boxes. With the expected 0.891 + 2 x 0.099 + 10 x 0.01 =
      // 1.189 jewels a box, that is about 118900 per kind.
      EXPECT_TRUE(
          near(rarity_count[static_cast<size_t>(r)] / jewels, odds[static_cast<size_t>(r)], jewels))
          << "rarity " << r << ": " << rarity_count[static_cast<size_t>(r)] / jewels << " shown "
          << odds[static_cast<size_t>(r)];
      // The comparison above would accept a low rarity if the shown odds allowed it too; an exact
      // zero holds the floor independently of them.
      if (r < box.lower_limit) {
        EXPECT_EQ(rarity_count[static_cast<size_t>(r)], 0);
      }
    }
    EXPECT_NEAR(total, 1, 1e-9);
    const BoxRoomRules::JewelCountOdds counts = BoxRoomRules::JewelCounts();
    EXPECT_NEAR(counts.one + counts.two + counts.ten, 1, 1e-9);
    EXPECT_TRUE(near(two / kBoxes, counts.two, kBoxes)) << two / kBoxes;
    EXPECT_TRUE(near(ten / kBoxes, counts.ten, kBoxes)) << ten / kBoxes;
    EXPECT_TRUE(near(keys / kBoxes, BoxRoomRules::SILVER_KEY_CHANCE, kBoxes)) << keys / kBoxes;
  }
}

TEST_F(BoxRoomRulesTest, OddsAndPercentages) {
  const std::array<double, 6> bronze = BoxRoomRules::RarityOdds(1);
  // Each rarity takes 60% of what the ones below it left, and five stars takes the rest: 0.6, 0.4
  // x 0.6 = 0.24, down to 0.4^4 = 0.0256. Slot 0 is no rarity.
  const double expected_bronze[] = {0, 0.6, 0.24, 0.096, 0.0384, 0.0256};
  for (size_t r = 0; r < 6; ++r) EXPECT_NEAR(bronze[r], expected_bronze[r], 1e-6) << r;
  const std::array<double, 6> gold = BoxRoomRules::RarityOdds(3);
  EXPECT_NEAR(gold[3], 0.6, 1e-6);
  // With a floor of three, only two steps come before the rest: 0.4 x 0.4 = 0.16.
  EXPECT_NEAR(gold[5], 0.16, 1e-6);
  EXPECT_EQ(BoxRoomRules::RarityOdds(5)[5], 1);
  const BoxRoomRules::JewelCountOdds counts = BoxRoomRules::JewelCounts();
  EXPECT_NEAR(counts.ten, 0.01, 1e-6);
  // Ten jewels take 1%, two take a tenth of the remaining 99%, and one takes what is left, 0.891.
  EXPECT_NEAR(counts.two, 0.099, 1e-6);
  EXPECT_NEAR(counts.one, 0.891, 1e-6);

  // At most two decimals, without trailing zeros: 12.345 rounds to 12.35, 9.90 shows as 9.9, and
  // 0.004 falls to 0.
  const std::pair<double, const char*> percents[] = {
      {0.6, "60%"}, {0.0256, "2.56%"}, {0.099, "9.9%"},    {0.01, "1%"},
      {1, "100%"},  {0.00004, "0%"},   {0.12345, "12.35%"}};
  for (const auto& [chance, text] : percents) EXPECT_EQ(BoxRoomRules::Percent(chance), text);

  EXPECT_FALSE(BoxRoomRules::CanOpen(0));
  EXPECT_FALSE(BoxRoomRules::CanOpen(-1));
  EXPECT_TRUE(BoxRoomRules::CanOpen(1));
}

}  // namespace
}  // namespace jewelkin
