#include "game/options/TransferCode.h"

#include <gtest/gtest.h>

#include "engine/platform/Prefs.h"
#include "game/state/CompressionManager.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using Json = nlohmann::ordered_json;
using testing::GameStateFixture;

class TransferCodeTest : public GameStateFixture {
 protected:
  static std::string StoredJson() {
    return CompressionManager::DecompressString(*engine::Prefs::GetString(UserStatus::KEY));
  }
  // A code with a correct check code around any stored value, as a forger would build it.
  static std::string CodeAround(const std::string& stored) { return TransferCode::CodeOf(stored); }
};

TEST_F(TransferCodeTest, AnExportedCodeBringsTheSameRecordToAnotherDevice) {
  StartNewGame();
  UserStatus& record = *GameStatus::user_status;
  record.set_user_name("Ayaカ");
  record.set_chapter_number(7);
  record.set_win_count(12);
  record.monster_level()[3] = 4;
  ASSERT_TRUE(record.Save());
  const std::string json = StoredJson();
  // A paste may bring blanks and line breaks.
  std::string code = TransferCode::Export();
  ASSERT_EQ(code.rfind(TransferCode::PREFIX, 0), 0u) << code;
  code.insert(code.size() / 2, "\n  ");

  // Another device: its own data folder with a new game of its own.
  TempDir other;
  engine::Prefs::ResetForTests();
  engine::Prefs::Open(other.path);
  StartNewGame();
  ASSERT_TRUE(GameStatus::user_status->Save());
  const std::string replaced = *engine::Prefs::GetString(UserStatus::KEY);
  ASSERT_TRUE(TransferCode::Check(code).ok) << TransferCode::Check(code).detail;
  ASSERT_TRUE(TransferCode::Import(code));
  EXPECT_TRUE(TransferCode::restart_pending);
  EXPECT_EQ(StoredJson(), json);
  EXPECT_EQ(engine::Prefs::GetString(TransferCode::BACKUP_KEY), replaced);
  // The next start reads it.
  TransferCode::restart_pending = false;
  GameStatus::LoadUserStatus();
  EXPECT_EQ(GameStatus::user_status->user_name(), "Ayaカ");
  EXPECT_EQ(GameStatus::user_status->chapter_number(), 7);
  EXPECT_EQ(GameStatus::user_status->monster_level()[3], 4);
  // On disk at once.
  engine::Prefs::ResetForTests();
  engine::Prefs::Open(other.path);
  EXPECT_EQ(StoredJson(), json);
}

TEST_F(TransferCodeTest, ABadCodeIsRefusedWithABilingualMessageAndChangesNothing) {
  StartNewGame();
  GameStatus::user_status->set_win_count(3);
  ASSERT_TRUE(GameStatus::user_status->Save());
  const std::string good = TransferCode::Export();
  const Json record = Json::parse(StoredJson());
  auto with = [&](const char* key, Json value) {
    Json j = record;
    j[key] = std::move(value);
    return CodeAround(CompressionManager::CompressString(j.dump()));
  };
  Json missing = record;
  missing.erase("wc");
  std::string changed = good;
  changed[20] = changed[20] == 'A' ? 'B' : 'A';  // one character of the record
  std::string wrong_check = good;
  wrong_check.back() = wrong_check.back() == '0' ? '1' : '0';

  const std::vector<std::pair<std::string, std::string>> bad = {
      {"", "prefix"},
      {"hello", "prefix"},
      {good.substr(0, good.size() / 2), "check code"},      // truncated
      {good.substr(0, good.size() - 1), "check code"},      // the last digit lost
      {changed, "check code differs"},                      // one character changed
      {wrong_check, "check code differs"},                  // wrong check code
      {CodeAround("bm90IGEgcmVjb3Jk"), "does not decode"},  // Base64 of no compressed data
      {CodeAround(CompressionManager::CompressString("[1,2,3]")), "not a JSON object"},
      {CodeAround(CompressionManager::CompressString(missing.dump())), "wc is missing"},
      {with("cn", 0), "cn = 0"},             // out of range
      {with("tf", 99), "tf = 99"},           // out of range
      {with("fl", {1, 1, 10000}), "fl[2]"},  // out of range
      {with("wc", "three"), "wc"},           // wrong type
      {with("ml", {1, 2}), "ml holds 2 entries"},
      {with("ru", {0, 1, 2, 3, 4, 5, 6, 7, 8, 100000}), "ru[9]"},  // outside the catalogue
      {std::string(TransferCode::kMaxCodeLength + 1, 'A'), "longer than"},
  };
  const std::string before = *engine::Prefs::GetString(UserStatus::KEY);
  for (const auto& [code, why] : bad) {
    SCOPED_TRACE(code.substr(0, 60));
    const TransferCode::Checked c = TransferCode::Check(code);
    EXPECT_FALSE(c.ok);
    EXPECT_NE(c.detail.find(why), std::string::npos) << c.detail;
    // English, then Japanese on its own line.
    EXPECT_NE(c.message.find(".\n"), std::string::npos) << c.message;
    EXPECT_NE(c.message.find("。"), std::string::npos) << c.message;
    EXPECT_FALSE(TransferCode::Import(code));
    EXPECT_EQ(engine::Prefs::GetString(UserStatus::KEY), before);
    EXPECT_FALSE(engine::Prefs::HasKey(TransferCode::BACKUP_KEY));
    EXPECT_FALSE(TransferCode::restart_pending);
    EXPECT_EQ(GameStatus::user_status->win_count(), 3);
  }
  EXPECT_TRUE(TransferCode::Check(good).ok);
}

}  // namespace
}  // namespace jewelkin
