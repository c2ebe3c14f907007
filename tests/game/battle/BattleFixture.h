#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin::testing {

// A game run with a catalogue of the test's own rows (padded to ten), a fresh record, empty
// line-ups and a headless engine stepped at its fixed frame step.
class BattleFixture : public GameStateFixture {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    GameStateFixture::SetUp();
    WriteBattleTemplates();
    BattleStatus::ResetForTests();
  }
  void TearDown() override {
    BattleStatus::ResetForTests();
    engine::Engine::ResetForTests();
    GameStateFixture::TearDown();
  }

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

  // Small stand-ins for the packaged battle templates, with every part the game looks up.
  void WriteBattleTemplates() const {
    auto text = [](const char* name, int x, int y) {
      return std::string("{\"name\":\"") + name + "\",\"rect\":{\"pos\":[" +
             std::to_string(x) + "," + std::to_string(y) +
             "],\"size\":[150,40]},\"components\":{\"Text\":{\"fontSize\":24}}}";
    };
    auto slider = [](int y, int w) {
      return "{\"name\":\"Slider_Vitality\",\"rect\":{\"pos\":[0," + std::to_string(y) +
             "],\"size\":[" + std::to_string(w) +
             ",16]},\"components\":{\"Slider\":{\"interactable\":false,\"fill\":\"Fill\"}},"
             "\"children\":[{\"name\":\"Fill\",\"rect\":{\"anchorMin\":[0,0],"
             "\"anchorMax\":[1,1],\"size\":[0,0]},\"components\":{\"Image\":{}}}]}";
    };
    assets.Write("Templates/Panel_MonsterBattleData.json",
                 "{\"name\":\"Panel_MonsterBattleData\",\"rect\":{\"size\":[330,300]},"
                 "\"components\":{\"Image\":{},\"Button\":{}},\"children\":["
                 "{\"name\":\"Panel_Name\",\"rect\":{\"pos\":[0,120],\"size\":[300,60]},"
                 "\"children\":[" +
                     text("Text_EName", 0, 12) + "," + text("Text_JName", 0, -12) + "]}," +
                     text("Text_Rarity", -100, 60) + "," + text("Text_Level", 100, 60) + "," +
                     text("Text_Attribute", 60, -20) + "," + text("Text_Vitality", 60, -100) +
                     ",{\"name\":\"Image_Element\",\"rect\":{\"pos\":[-130,60],\"size\":[40,40]},"
                     "\"components\":{\"Image\":{}}},"
                     "{\"name\":\"Image_Icon\",\"rect\":{\"pos\":[-80,-30],\"size\":[120,120]},"
                     "\"components\":{\"Image\":{}}}," +
                     slider(-130, 300) + "]}");
    assets.Write("Templates/Panel_MonsterBattleEntity.json",
                 "{\"name\":\"Panel_MonsterBattleEntity\",\"rect\":{\"size\":[0,0]},"
                 "\"children\":[{\"name\":\"Image_Monster\",\"rect\":{\"size\":[200,200]},"
                 "\"components\":{\"Image\":{}}}," +
                     slider(-120, 160) + "]}");
    assets.Write("Templates/Text_Damage.json",
                 "{\"name\":\"Text_Damage\",\"rect\":{\"size\":[300,80]},\"components\":"
                 "{\"Text\":{\"fontSize\":40},\"Gradient\":{}}}");
  }

  static std::shared_ptr<Monster> New(int32_t id, int32_t level, Camp camp) {
    return std::make_shared<Monster>(id, level, camp);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(engine::Engine::kFixedStep);
  }
};

}  // namespace jewelkin::testing
