#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/App.h"
#include "engine/platform/Prefs.h"
#include "game/options/TransferCode.h"
#include "game/screens/OptionsPanel.h"
#include "game/state/KeptData.h"
#include "tests/game/screens/MenuFixture.h"

namespace jewelkin {
namespace {

namespace fs = std::filesystem;
using testing::MenuFixture;

// A store holding one record (the record's JSON) and nothing else.
std::string StoreOf(const std::string& recordJson) {
  return nlohmann::json{{"D", CompressionManager::CompressString(recordJson)}}.dump();
}

struct Damage {
  const char* what;
  std::function<void(const fs::path& store)> make;
  std::vector<std::string> told;  // pieces of the notice, English and Japanese
  const char* keptUnder;          // the store key keeping the record as it was, if any
};

const Damage kDamages[] = {
    {"store not JSON",
     [](const fs::path& p) { std::ofstream(p) << "{\"D\": \"half-writ"; },
     {"Your saved data could not be read.", "セーブデータを読み込めませんでした。",
      "Kept as / 保管先: prefs.json.corrupt-"},
     nullptr},
    {"a pipe in the store's place",
     [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     {"Something that is not a file stood in place of your saved data.",
      "ファイルではないものがありました", "prefs.json.corrupt-"},
     nullptr},
    {"store far too large",
     [](const fs::path& p) {
       std::ofstream(p) << "{\"D\":\"" << std::string(2 * 1024 * 1024, 'A') << "\"}";
     },
     {"far too large (2.0 MB)", "セーブデータが大きすぎます（2.0 MB）", "prefs.json.corrupt-"},
     nullptr},
    {"record that does not decode",
     [](const fs::path& p) { std::ofstream(p) << "{\"D\":\"not a record!\"}"; },
     {"Your saved game could not be read.", "ゲームの記録を読み込めませんでした。",
      "Options can show its transfer code"},
     UserStatus::KEPT_KEY},
    {"record with values out of its rules",
     [](const fs::path& p) { std::ofstream(p) << StoreOf(R"({"un":"Gale","wn":-3,"tf":1})"); },
     {"Some values of your saved game could not be used", "一部の値が使えなかった"},
     UserStatus::KEPT_KEY},
    {"name too long, with a control character",
     [](const fs::path& p) {
       std::ofstream(p) << StoreOf("{\"un\":\"Gale\\u0001Windrunner of the North\",\"tf\":1}");
     },
     {"so it is now \"GaleWindrunn\".", "「GaleWindrunn」にしました"},
     UserStatus::KEPT_KEY},
};

class KeptNoticeTest : public MenuFixture, public ::testing::WithParamInterface<Damage> {
 protected:
  // A start of the game over what is in the data folder now.
  void StartOver() {
    engine::Prefs::Open(data.path);
    KeptData::ResetForTests();
    GameStatus::LoadUserStatus();
  }
};

// Whatever was set aside at start-up is told on the title screen, in both languages, with where
// it is kept; the game goes on and the kept record is in the store.
TEST_P(KeptNoticeTest, TheTitleTellsWhatWasSetAsideAndWhereItIsKept) {
  const Damage& d = GetParam();
  const fs::path store = data.path / "prefs.json";
  fs::remove(store);
  d.make(store);
  if (HasFatalFailure()) return;
  StartOver();
  Start();
  ASSERT_TRUE(WaitForDialog()) << "no notice on the title";
  const std::string message = DialogManager::State()["message"].get<std::string>();
  for (const std::string& piece : d.told)
    EXPECT_NE(message.find(piece), std::string::npos) << piece << "\nin: " << message;
  if (d.keptUnder) {
    const auto kept = KeptData::Newest();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->key, d.keptUnder);
  }
  // Told once a run.
  Answer("Button_Close");
  EXPECT_FALSE(KeptData::TakeNotice());
}

INSTANTIATE_TEST_SUITE_P(Damage, KeptNoticeTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

class KeptGameTest : public MenuFixture {
 protected:
  OptionsPanel* Panel() {
    engine::GameObject* o = engine::GameObject::Find("Canvas_Options");
    return o ? o->GetComponent<OptionsPanel>() : nullptr;
  }
  void OpenOptions() {
    OptionsPanel::Open();
    Seconds(0.5f);
    ASSERT_NE(Panel(), nullptr);
  }
  static std::string Message() { return DialogManager::State()["message"].get<std::string>(); }
};

TEST_F(KeptGameTest, NoKeptGameNoButton) {
  Start();
  OpenOptions();
  engine::GameObject* button = engine::GameObject::Find("Button_Kept");
  EXPECT_EQ(button, nullptr) << "an inactive button is not found";
}

// A kept record that is a whole playable game comes back after the usual question, the current
// one kept as the backup; the game then closes to start with it.
TEST_F(KeptGameTest, APlayableKeptGameComesBackAfterAQuestionWithTheCurrentOneAsBackup) {
  Record().set_user_name("Gale");
  Record().set_tutorial_flag(6);
  Record().Store();
  const std::string gale = *engine::Prefs::GetString(UserStatus::KEY);
  engine::Prefs::SetString(UserStatus::KEPT_KEY, gale);
  Record().set_user_name("Mika");
  Record().set_tutorial_flag(0);
  Record().Save();
  const std::string mika = *engine::Prefs::GetString(UserStatus::KEY);
  Start();
  CloseAllDialogs();
  OpenOptions();
  ASSERT_NE(engine::GameObject::Find("Button_Kept"), nullptr);
  Tap(Find("Button_Kept"));
  ASSERT_TRUE(WaitForDialog());
  EXPECT_NE(Message().find("Bring back the game that was kept aside?"), std::string::npos);
  EXPECT_NE(Message().find("保管しているゲームを戻しますか"), std::string::npos);
  Answer("Button_OK");
  ASSERT_TRUE(WaitForDialog());
  EXPECT_NE(Message().find("The game of the code is stored."), std::string::npos) << Message();
  EXPECT_EQ(engine::Prefs::GetString(UserStatus::KEY), gale);
  EXPECT_EQ(engine::Prefs::GetString(TransferCode::BACKUP_KEY), mika);
  Answer("Button_Close");
  EXPECT_TRUE(engine::App::quitRequested());
}

// A kept record the game cannot play as it is shows its transfer code instead.
TEST_F(KeptGameTest, AKeptGameThatCannotBePlayedShowsItsTransferCode) {
  engine::Prefs::SetString(UserStatus::KEPT_KEY, "not a record!");
  Start();
  CloseAllDialogs();
  OpenOptions();
  Tap(Find("Button_Kept"));
  ASSERT_TRUE(WaitForDialog());
  EXPECT_NE(Message().find("cannot be played as it is"), std::string::npos) << Message();
  EXPECT_NE(Message().find("このままでは遊べません"), std::string::npos);
  std::string shown = Message().substr(Message().find("\n\n") + 2);
  shown.erase(std::remove(shown.begin(), shown.end(), '\n'), shown.end());
  EXPECT_EQ(shown, TransferCode::CodeOf("not a record!"));
  EXPECT_EQ(engine::Prefs::GetString(UserStatus::KEPT_KEY), "not a record!");
}

}  // namespace
}  // namespace jewelkin
