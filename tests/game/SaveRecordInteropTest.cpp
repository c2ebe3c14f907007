/*
 * Checks the stored save record in both directions against a Python script that works on the same
 * file. In one test the game saves and the script judges the result; in the other the script
 * writes and the game loads. Both sides meet only at data.path, so the game's save must be on disk
 * before the script starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using testing::GameStateFixture;

// Python's standard zlib, base64 and json read what the game saved and write what the game loads,
// so the stored format is checked by code that is not ours.
class SaveRecordInterop : public GameStateFixture {
 protected:
  // Runs the script through the shell in the given mode and returns the result of std::system,
  // where 0 means the script ended with success. The single quotes keep a path with spaces in one
  // piece.
  int Python(const std::string& mode) {
    const std::string script = std::string(JEWELKIN_TEST_DIR) + "/game/save_record_interop.py";
    const std::string command =
        "python3 '" + script + "' " + mode + " '" + data.path.string() + "'";
    return std::system(command.c_str());
  }
};

TEST_F(SaveRecordInterop, PythonDecodesWhatTheGameSaved) {
  StartNewGame();
  UserStatus& r = *GameStatus::user_status;
  r.set_user_name("ジュエル使い Kin");
  FillEveryField(r);
  // The largest uint64_t fits neither a signed 64-bit integer nor, exactly, a double, so a detour
  // through either would change it.
  r.experience_point()[4] = 18446744073709551615ull;  // in place, past the setter's cap
  GameStatus::monsters()[42]->SetRecent();
  ASSERT_TRUE(r.Save());
  EXPECT_EQ(Python("check"), 0);
}

TEST_F(SaveRecordInterop, GameLoadsWhatPythonWrote) {
  // An unrelated key, saved before the script runs, which has to survive both the script's write
  // and the game's load.
  engine::Prefs::SetString("other", "kept");
  ASSERT_TRUE(engine::Prefs::Save());
  ASSERT_EQ(Python("write"), 0);
  // The script changed the file outside this process, so the preferences are reset and opened
  // again before StartNewGame looks for a record.
  engine::Prefs::ResetForTests();
  engine::Prefs::Open(data.path);
  StartNewGame();
  const UserStatus& r = *GameStatus::user_status;
  EXPECT_EQ(r.user_name(), "フロウ★Py");
  EXPECT_EQ(r.world_number(), 3);
  EXPECT_EQ(r.chapter_number(), 40);
  EXPECT_EQ(r.tutorial_flag(), 5);
  EXPECT_EQ(r.boss_damage(), 7);
  EXPECT_EQ(r.experience_point(), (std::vector<uint64_t>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(r.rank(), (std::vector<int32_t>{6, 7, 8, 9, 10}));
  EXPECT_EQ(r.monster_level(), std::vector<int32_t>(100, 1));
  EXPECT_EQ(r.keys(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(r.friend_level(), (std::vector<int32_t>{3, 3, 3}));
  EXPECT_EQ(r.last_date(), (std::vector<int32_t>{70000, 70001, 70002, 3000}));
  EXPECT_EQ(r.quests_cleared(), 4);
  EXPECT_EQ(r.boxes(), (std::vector<int32_t>{1, 0, 9}));
  EXPECT_EQ(r.win_count(), 21);
  EXPECT_EQ(r.lose_count(), 2);
  EXPECT_EQ(r.boss_rush_record(), 3);
  EXPECT_EQ(r.days_count(), 1);  // missing key: the default
  EXPECT_EQ(GameStatus::monsters()[9]->level(), 1);
  EXPECT_GT(GameStatus::monsters()[9]->recent, GameStatus::monsters()[0]->recent);
  EXPECT_FALSE(engine::Prefs::HasKey(UserStatus::KEPT_KEY)) << Joined();
  EXPECT_EQ(engine::Prefs::GetString("other"), "kept");
}

}  // namespace
}  // namespace jewelkin
