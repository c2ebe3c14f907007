#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <sstream>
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
    GameStateFixture::SetUp();
    WriteBattleTemplates();
  }
  void TearDown() override { GameStateFixture::TearDown(); }

  // The packaged battle templates, so that the parts the game looks up are the real ones.
  void WriteBattleTemplates() const {
    for (const char* name : {"Panel_MonsterBattleData", "Panel_MonsterName",
                             "Panel_MonsterBattleEntity", "Text_Damage", "Image_Character"}) {
      const std::string path = std::string("Templates/") + name + ".json";
      std::ifstream in(std::string(JEWELKIN_TEST_DIR) + "/../assets/" + path, std::ios::binary);
      ASSERT_TRUE(in) << path;
      std::ostringstream text;
      text << in.rdbuf();
      assets.Write(path, text.str());
    }
  }
  // The font size the damage-number template starts with.
  static int32_t DamageTextSize() {
    std::ifstream in(std::string(JEWELKIN_TEST_DIR) + "/../assets/Templates/Text_Damage.json");
    return nlohmann::json::parse(in)["components"]["Text"]["fontSize"].get<int32_t>();
  }

  static std::shared_ptr<Monster> New(int32_t id, int32_t level, Camp camp) {
    return std::make_shared<Monster>(id, level, camp);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(engine::Engine::kFixedStep);
  }
};

}  // namespace jewelkin::testing
