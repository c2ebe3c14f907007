/*
 * Checks that the player's options take effect when set, outlive a restart, and fall back to the
 * defaults when the stored text is unusable. Options keep their value as one JSON string under a
 * key in Prefs, next to the save record's own key. The tests write through Options::Set or plant
 * text directly in Prefs, then go through a simulated restart and compare what Load brings back.
 */
#include "game/presentation/Options.h"

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/platform/Prefs.h"
#include "game/state/UserStatus.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using testing::GameStateFixture;

class OptionsTest : public GameStateFixture {
 protected:
  // The game stops and starts again on the same data folder.
  void Restart() {
    // Both in-memory states are reset first, so what Load finds comes from the folder. Load goes
    // last because it reads from the store that Open has just opened.
    engine::Prefs::ResetForTests();
    Options::ResetForTests();
    engine::Prefs::Open(data.path);
    Options::Load();
  }
};

TEST_F(OptionsTest, OptionsApplyAtOnceAndSurviveARestartBesideTheSaveRecord) {
  engine::Prefs::SetString(UserStatus::KEY, "the save record stays as it is");
  ASSERT_TRUE(engine::Audio::Open(engine::Audio::Backend::Null, {}));
  Options::Load();
  EXPECT_EQ(Options::current(), Options{});  // nothing stored: the defaults

  Options o;
  o.music_volume = 30;
  o.effects_volume = 0;
  o.battle_speed = 3;
  o.reduced_flashing = true;
  ASSERT_TRUE(Options::Set(o));
  // Volumes are percentages in the options and fractions in the audio engine: 30 becomes 0.3.
  EXPECT_FLOAT_EQ(engine::Audio::musicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(engine::Audio::effectsVolume(), 0.0f);

  // Nothing here calls Prefs::Save, so Set has to get the options to disk without the caller's
  // help.
  Restart();
  EXPECT_EQ(Options::current(), o);
  EXPECT_FLOAT_EQ(engine::Audio::musicVolume(), 0.3f);
  EXPECT_EQ(engine::Prefs::GetString(UserStatus::KEY), "the save record stays as it is");
  // An exact match: renaming or reordering the stored fields fails here.
  EXPECT_EQ(engine::Prefs::GetString(Options::KEY),
            R"({"music_volume":30,"effects_volume":0,"battle_speed":3,"reduced_flashing":true})");
}

TEST_F(OptionsTest, ABadStoredValueIsKeptAsideAndTheDefaultsApply) {
  const std::string good =
      R"({"music_volume":50,"effects_volume":50,"battle_speed":2,"reduced_flashing":false})";
  std::string error;
  ASSERT_TRUE(Options::Parse(good, error)) << error;
  // Each entry pairs a text with a part of the error it must give. The padded one is still valid
  // JSON, so only its length can refuse it; the fifty nested arrays are balanced, yet must count
  // as "not JSON".
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"", "not JSON"},
      {"[1,2]", "not a JSON object"},
      {R"({"music_volume":101,"effects_volume":50,"battle_speed":2,"reduced_flashing":false})",
       "music_volume"},
      {R"({"music_volume":50,"effects_volume":-1,"battle_speed":2,"reduced_flashing":false})",
       "effects_volume"},
      {R"({"music_volume":50,"effects_volume":50,"battle_speed":4,"reduced_flashing":false})",
       "battle_speed"},
      {R"({"music_volume":50,"effects_volume":50,"battle_speed":1.5,"reduced_flashing":false})",
       "battle_speed"},
      {R"({"music_volume":50,"effects_volume":50,"battle_speed":2,"reduced_flashing":1})",
       "reduced_flashing"},
      {R"({"music_volume":50,"effects_volume":50,"battle_speed":2})", "reduced_flashing"},
      {R"({"music_volume":50,"effects_volume":50,"battle_speed":2,"reduced_flashing":false,"x":1})",
       "unknown fields"},
      {std::string(600, ' ') + good, "longer than"},
      {std::string(50, '[') + std::string(50, ']'), "not JSON"},
  };
  for (const auto& [text, why] : bad) {
    // Cleared so that the previous entry's message cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(Options::Parse(text, error)) << text;
    EXPECT_NE(error.find(why), std::string::npos) << text << " -> " << error;
  }

  // Entry 2 is the music volume of 101; keep its place when adding entries above it.
  engine::Prefs::SetString(Options::KEY, bad[2].first);
  engine::Prefs::Save();
  Restart();
  EXPECT_EQ(Options::current(), Options{});
  // The rejected text moves unchanged to the ".bad" key and its own key goes, so the following
  // start finds nothing stored.
  EXPECT_EQ(engine::Prefs::GetString(std::string(Options::KEY) + ".bad"), bad[2].first);
  EXPECT_FALSE(engine::Prefs::HasKey(Options::KEY));
}

}  // namespace
}  // namespace jewelkin
