#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/platform/App.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/render/SpriteStore.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/state/GameStatus.h"
#include "tests/engine/TempDir.h"

namespace jewelkin::testing {

// A game run on its own: a temporary data folder for the preference store, an asset overlay with
// a catalogue and every shared resource, a fixed clock and a log the test can read.
class GameStateFixture : public ::testing::Test {
 protected:
  static constexpr engine::LocalDateTime kStart{2026, 12, 23, 14, 20, 0, 0};

  TempDir data;
  TempDir assets;
  std::vector<std::string> log;

  void SetUp() override {
    engine::ResetAllForTests();
    engine::Prefs::Open(data.path);
    engine::Clock::SetFixed(kStart);
    engine::Log::SetListenerForTests(
        [this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
    engine::Assets::SetOverlay(assets.path);
    engine::Assets::SetPackagedRootsForTests(false);  // only the overlay's files exist
    WriteSharedResources();
  }

  void TearDown() override {
    engine::ResetAllForTests();
    engine::Assets::SetOverlay({});
    engine::Assets::SetPackagedRootsForTests(true);
    engine::Log::SetListenerForTests(nullptr);
  }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(engine::Engine::kFixedStep);
  }

  // One catalogue line; the coefficients are given so that a test can break the rarity rule.
  static std::string Row(int i, const std::string& element, int rarity, int a, int d, int s, int v,
                         const std::string& target = "自", const std::string& attribute = "攻") {
    const std::string n = std::to_string(i);
    return "No." + n + "\tモンスター" + n + "、称号" + n + "\tBeast " + n + ", the Title " + n +
           "\tmonster_" + n + "\t" + element + "\t" + std::to_string(rarity) + "\t" +
           std::to_string(a) + "\t" + std::to_string(d) + "\t" + std::to_string(s) + "\t" +
           std::to_string(v) + "\t" + target + "\t" + attribute + "\t能力" + n + "\tSkill " + n;
  }

  // A catalogue of 20 rows per element (6, 5, 4, 3, 2 of rarity 1 to 5), each row obeying the
  // rarity rule, in element order; without a final line break.
  static std::string FullCatalogue(const std::string& line_end = "\n") {
    static const char* kElements[5] = {"木", "火", "土", "金", "水"};
    static const int kCount[5] = {6, 5, 4, 3, 2};
    static const int kCoefficients[5][4] = {
        {2, 1, 2, 1}, {2, 2, 2, 1}, {2, 2, 2, 2}, {3, 2, 2, 2}, {3, 3, 2, 2}};
    std::string text;
    int i = 0;
    for (const char* e : kElements)
      for (int r = 1; r <= 5; ++r)
        for (int k = 0; k < kCount[r - 1]; ++k) {
          const int* c = kCoefficients[r - 1];
          if (i > 0) text += line_end;
          text += Row(i++, e, r, c[0], c[1], c[2], c[3]);
        }
    return text;
  }

  void WriteCatalogue(const std::string& text) const { assets.Write("Text/Monsters.txt", text); }

  // Reads the full catalogue; asserts that it read cleanly.
  void ReadFullCatalogue() {
    WriteCatalogue(FullCatalogue());
    ResourceManager::ReadMonsters();
    ASSERT_FALSE(engine::App::quitRequested());
    ASSERT_EQ(ResourceManager::base_monsters.size(), 100u);
  }

  // A catalogue whose first rows are the ones a test needs, padded to ten rows, read with the
  // resources, and a fresh record.
  void Catalogue(const std::vector<std::string>& rows) {
    std::string text;
    for (size_t i = 0; i < 10; ++i) {
      if (i) text += "\n";
      text += i < rows.size() ? rows[i] : Row(static_cast<int>(i), "木", 1, 2, 1, 2, 1);
    }
    WriteCatalogue(text);
    ResourceManager::ReadResources();
    ResourceManager::ReadMonsters();
    GameStatus::LoadUserStatus();
  }

  // Gives every field of the record a value unlike its default (all but the name).
  static void FillEveryField(UserStatus& r) {
    r.set_world_number(6);
    r.set_chapter_number(123);
    r.set_tutorial_flag(8);
    r.set_boss_damage(4567);
    r.set_experience_point({1, 2, 3, 4, 5, 9999999999999ull});
    r.set_rank({9999, 6, 7, 8, 9});
    GameStatus::SetMonsterLevel(42, 17);
    r.keys() = {3, 4};
    r.friend_level() = {2, 3, 4};
    r.last_date() = {100, 200, 300, 400};
    r.set_quests_cleared(11);
    r.boxes() = {5, 6, 7};
    r.set_win_count(12);
    r.set_lose_count(13);
    r.set_boss_rush_record(14);
    r.set_days_count(15);
  }

  // The full catalogue and a fresh record loaded from the (empty) store.
  void StartNewGame() {
    ResourceManager::ReadResources();
    ASSERT_FALSE(engine::App::quitRequested()) << Joined();
    ReadFullCatalogue();
    GameStatus::LoadUserStatus();
  }

  std::string Joined() const {
    std::string all;
    for (const auto& l : log) all += l + "\n";
    return all;
  }
  bool Logged(const std::string& text) const { return Joined().find(text) != std::string::npos; }

  static std::string Png() {
    return std::string(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
        "\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63"
        "\xf8\x0f\x04\x00\x09\xfb\x03\xfd\xfb\x5e\x6b\x2b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42"
        "\x60\x82",
        68);
  }

  static std::vector<std::string> SpritePaths() {
    std::vector<std::string> p;
    for (const char* n :
         {"ElementWood",   "ElementFire", "ElementEarth", "ElementMetal", "ElementWater",
          "Friend1",       "Friend2",     "Friend3",      "Gem",          "Gold",
          "KeySilver",     "KeyGold",     "Light1",       "Light2",       "Question",
          "SystemMessage", "Treasure",    "Battle",       "Warlock",      "FinalWarlock"})
      p.push_back(std::string("Sprites/Icon/") + n);
    for (const char* n : {"world_1", "world_2", "world_3", "world_4", "boss_1", "boss_2"})
      p.push_back(std::string("Sprites/Background/") + n);
    return p;
  }

  static std::string Bosses() {
    std::string text;
    for (int i = 0; i < 12; ++i) {
      if (i > 0) text += "\n";
      text += "Warlock " + std::to_string(i) + "\t魔導士" + std::to_string(i);
    }
    return text;
  }

  void WriteSharedResources() const {
    std::filesystem::create_directories(assets.path / "Templates");
    std::filesystem::create_directories(assets.path / "Sprites/UI");
    // The game's own UI templates and the UI kit pictures they use.
    namespace fs = std::filesystem;
    const fs::path packaged(JEWELKIN_SOURCE_ASSETS);
    for (const char* name :
         {"Panel_MonsterFullData", "Panel_MonsterBattleData", "Panel_MonsterName",
          "Image_Character", "Panel_MonsterBattleEntity", "Text_Damage"})
      fs::copy_file(packaged / "Templates" / (std::string(name) + ".json"),
                    assets.path / "Templates" / (std::string(name) + ".json"),
                    fs::copy_options::overwrite_existing);
    fs::copy(packaged / "Sprites/UI", assets.path / "Sprites/UI",
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    for (const auto& p : SpritePaths()) assets.Write(p + ".png", Png());
    assets.Write("Sprites/Monster/Secret.png", Png());
    assets.Write("Sprites/Monster/monster_0.png", Png());
    assets.Write("Text/Opening.txt", "Long ago...\n昔々…\r\n");
    assets.Write("Text/Ending.txt", "The end.\nおしまい。");
    assets.Write("Text/Bosses.txt", Bosses());
    assets.Write("Text/Tips.txt", "Tip one\\nsecond line\nTip two\nTip three");
  }
};

}  // namespace jewelkin::testing
