#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/options/TransferCode.h"
#include "game/presentation/DialogManager.h"
#include "game/state/CompressionManager.h"
#include "game/state/DateTimeManager.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using testing::GameStateFixture;
using Json = nlohmann::ordered_json;

// Both kinds of message go into one list, so their order can be checked too; the plus sign marks
// those that came through AddMessage.
struct RecordingHeader : engine::Object, StatusHeader {
  std::vector<std::string> shown;
  int updates = 0;
  void UpdateUserStatus() override { ++updates; }
  void ShowMessage(const std::string& m) override { shown.push_back(m); }
  void AddMessage(const std::string& m) override { shown.push_back("+" + m); }
};

class UserStatusTest : public GameStateFixture {
 protected:
  // Looks the record up at each call, so it follows a reload. A reference taken before
  // ResetForTests must not be used after it.
  UserStatus& record() { return *GameStatus::user_status; }
  // Needs a value under the key, since the optional is dereferenced unchecked; call it after a
  // save.
  std::string StoredJson() {
    return CompressionManager::DecompressString(*engine::Prefs::GetString(UserStatus::KEY));
  }
  std::vector<int32_t> StoredRecent() {
    return Json::parse(StoredJson())["ru"].get<std::vector<int32_t>>();
  }
  // Puts crafted JSON where the next load looks, packed the way StoredJson unpacks it, so a case
  // can present records that Save itself would not write.
  void Store(const std::string& json) {
    engine::Prefs::SetString(UserStatus::KEY, CompressionManager::CompressString(json));
  }
  // The inside of a JSON array without its brackets: Zeros(3) is "0,0,0", which lets a caller
  // append further entries.
  std::string Zeros(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += i ? ",0" : "0";
    return s;
  }
};

// The whole text is compared, so renaming, reordering or adding a field fails here. The three hour
// entries of ld start one below the current hour (78853 against 78854), while the day entry is the
// current day.
TEST_F(UserStatusTest, NewRecordIsStoredByteForByteInDeclarationOrder) {
  StartNewGame();
  ASSERT_TRUE(record().Save());
  // 14:20 on 23 December 2026: hour 78854, day 3285.
  EXPECT_EQ(
      StoredJson(),
      "{\"un\":\"\",\"wn\":1,\"cn\":1,\"tf\":0,\"bd\":0,\"xp\":[0,0,0,0,0,0],\"rk\":[5,5,5,5,5],"
      "\"ml\":[" +
          Zeros(100) +
          "],\"ru\":[0,1,2,3,4,5,6,7,8,9],\"ky\":[0,0],\"fl\":[1,1,1],"
          "\"ld\":[78853,78853,78853,3285],\"qc\":0,\"bx\":[0,0,0],\"wc\":0,\"lc\":0,\"br\":0,"
          "\"dc\":1}");
  // Flushed at once: the file on disk holds the same value.
  Json file = Json::parse(data.Read("prefs.json"));
  EXPECT_EQ(file["D"], *engine::Prefs::GetString("D"));
}

TEST_F(UserStatusTest, InitializeSetsTheNewGameValuesAndAnEmptyRoster) {
  StartNewGame();
  UserStatus& r = record();
  // Two fields are moved off their new-game values first, so that Initialize has something to put
  // back.
  r.set_world_number(7);
  r.monster_level()[3] = 9;
  r.Initialize();
  EXPECT_EQ(r.world_number(), 1);
  EXPECT_EQ(r.monster_level(), std::vector<int32_t>(100, 0));
  EXPECT_EQ(r.last_date(), (std::vector<int32_t>{78853, 78853, 78853, 3285}));
  EXPECT_EQ(r.friend_level(), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_TRUE(GameStatus::monsters().empty());
  // Room for the whole catalogue is reserved although the roster is still empty.
  EXPECT_GE(GameStatus::monsters().capacity(), 100u);
}

TEST_F(UserStatusTest, PropertiesWithRules) {
  StartNewGame();
  UserStatus& r = record();
  // The last value is the smallest int32_t, written as a subtraction because 2147483648 does not
  // fit in an int literal.
  for (int32_t v : {0, -1, -2147483647 - 1}) {
    r.set_chapter_number(v);
    EXPECT_EQ(r.chapter_number(), 1) << v;
  }
  r.set_chapter_number(37);
  EXPECT_EQ(r.chapter_number(), 37);
  // The cap is 9999999999999: the first entry sits exactly on it and stays, the next two are above
  // it and come down. The seventh entry is also above it but lies past the six capped ones.
  r.set_experience_point(
      {9999999999999ull, 10000000000000ull, 18446744073709551615ull, 5, 0, 1, 99999999999999ull});
  EXPECT_EQ(r.experience_point(),
            (std::vector<uint64_t>{9999999999999ull, 9999999999999ull, 9999999999999ull, 5, 0, 1,
                                   99999999999999ull}));  // only entries 0 to 5 are capped
}

TEST_F(UserStatusTest, RecentlyUsedSurvivesSaveAndMovesNewMarksToTheFront) {
  StartNewGame();
  auto& roster = GameStatus::monsters();
  ASSERT_EQ(roster.size(), 100u);
  // A larger mark means used more recently. A new game ranks ids 0 to 9 in falling order and
  // leaves the rest at zero, which stands for not recently used.
  for (int i = 0; i < 9; ++i) EXPECT_GT(roster[i]->recent, roster[i + 1]->recent);
  EXPECT_EQ(roster[10]->recent, 0);
  ASSERT_TRUE(record().Save());
  EXPECT_EQ(StoredRecent(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // The stored list holds ten ids, so putting 12 in front pushes 9 off the end.
  roster[12]->SetRecent();
  record().Save();
  EXPECT_EQ(StoredRecent(), (std::vector<int32_t>{12, 0, 1, 2, 3, 4, 5, 6, 7, 8}));

  // Id 3 is already listed: it moves to the front instead of appearing twice, and the list keeps
  // its ten members.
  roster[3]->SetRecent();
  record().Save();
  EXPECT_EQ(StoredRecent(), (std::vector<int32_t>{3, 12, 0, 1, 2, 4, 5, 6, 7, 8}));

  // A new run reads the same order back.
  GameStatus::ResetForTests();
  GameStatus::LoadUserStatus();
  // Nothing is marked between the load and this save, so a load that lost or reversed the order
  // would show up in the list written here.
  record().Save();
  EXPECT_EQ(StoredRecent(), (std::vector<int32_t>{3, 12, 0, 1, 2, 4, 5, 6, 7, 8}));
}

TEST_F(UserStatusTest, EveryFieldSurvivesSaveAndLoad) {
  StartNewGame();
  UserStatus& r = record();
  // Multi-byte characters, quotes and a backslash make the name depend on correct JSON escaping in
  // both directions.
  r.set_user_name("ジュエル🦊 \"Kin\"\\");
  FillEveryField(r);
  ASSERT_TRUE(r.Save());
  // Taken before the reset, so the last check compares the reloaded record with what the first run
  // stored, covering fields that have no check of their own.
  const std::string saved = StoredJson();

  GameStatus::ResetForTests();
  GameStatus::LoadUserStatus();
  EXPECT_EQ(record().user_name(), "ジュエル🦊 \"Kin\"\\");
  EXPECT_EQ(record().monster_level()[42], 17);
  EXPECT_EQ(GameStatus::monsters()[42]->level(), 17);
  EXPECT_EQ(record().ToJson(), saved);
}

TEST_F(UserStatusTest, MissingKeysKeepTheirDefaults) {
  // StartNewGame is not used here. The catalogue has to be present before the load, because the
  // length of ml and the roster are measured against it.
  ResourceManager::ReadResources();
  ReadFullCatalogue();
  Store(R"({"un":"Old","wn":2,"cn":20,"ml":[1,2,3]})");  // written before dc and the rest existed
  GameStatus::LoadUserStatus();
  EXPECT_EQ(record().days_count(), 1);
  EXPECT_EQ(record().user_name(), "Old");
  EXPECT_EQ(record().chapter_number(), 20);
  EXPECT_EQ(record().rank(), (std::vector<int32_t>(5, 5)));
  EXPECT_EQ(record().last_date()[3], 3285);
  // ml was shorter than the catalogue: the rest comes from the new-game values.
  ASSERT_EQ(record().monster_level().size(), 100u);
  EXPECT_EQ(record().monster_level()[2], 3);
  EXPECT_EQ(record().monster_level()[3], 0);
  EXPECT_EQ(GameStatus::monsters()[1]->level(), 2);
  EXPECT_FALSE(engine::Prefs::HasKey(UserStatus::KEPT_KEY));  // nothing was lost
}

TEST_F(UserStatusTest, ShortArraysAreFilledLongOnesKeptAndStrayRecentIdsReplaced) {
  ResourceManager::ReadResources();
  ReadFullCatalogue();
  std::string ml = Zeros(100) + ",7,8";  // a catalogue that has since shrunk
  Store(R"({"xp":[9],"rk":[7],"ml":[)" + ml +
        R"(],"ru":[50,150,-1,3],"ky":[1],"fl":[],"ld":[5],"bx":[1,2,3,4]})");
  GameStatus::LoadUserStatus();
  const UserStatus& r = record();
  EXPECT_EQ(r.experience_point(), (std::vector<uint64_t>{9, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.rank(), (std::vector<int32_t>{7, 5, 5, 5, 5}));
  EXPECT_EQ(r.monster_level().size(), 102u);
  // Replacement goes slot by slot: 150 and -1 are outside the catalogue, so slots 1 and 2 take
  // their new-game ids 1 and 2. The 3 in slot 3 is valid and stays, and slots 4 to 9 are filled
  // with their defaults.
  EXPECT_EQ(r.recently_used(), (std::vector<int32_t>{50, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(r.keys(), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(r.friend_level(), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(r.last_date(), (std::vector<int32_t>{5, 78853, 78853, 3285}));
  EXPECT_EQ(r.boxes(), (std::vector<int32_t>{1, 2, 3, 4}));
  // The roster follows the catalogue, not the longer ml array, so the two extra levels have no
  // monster.
  EXPECT_EQ(GameStatus::monsters().size(), 100u);
  EXPECT_GT(GameStatus::monsters()[50]->recent, GameStatus::monsters()[1]->recent);
  EXPECT_TRUE(Logged("recently used id 150"));
  ASSERT_TRUE(record().Save());
  const Json saved = Json::parse(StoredJson());
  EXPECT_EQ(saved["ml"].size(), 102u);  // entries beyond the catalogue are kept
  EXPECT_EQ(saved["ml"][101], 8);
  EXPECT_EQ(saved["bx"].size(), 4u);
}

TEST_F(UserStatusTest, UndecodableValuesAreKeptAsideAndTheGameStartsOnDefaults) {
  ResourceManager::ReadResources();
  ReadFullCatalogue();
  // The cases fail at successive stages: Base64, inflating, JSON syntax, a root that is not an
  // object, then text encoding, nesting depth, inflated size and trailing bytes.
  const std::string cases[] = {
      "not Base64!",
      CompressionManager::EncodeBase64("not Deflate data"),
      CompressionManager::CompressString("{\"un\":\"cut"),
      CompressionManager::CompressString("[1,2,3]"),
      CompressionManager::CompressString("{\"un\":\"\xff\xfe\"}"),  // not UTF-8
      // 80,000 brackets in the name: refused before anything walks the tree.
      CompressionManager::CompressString("{\"un\":" + std::string(80000, '[') +
                                         std::string(80000, ']') + "}"),
      // Far more than any record inflates to, and bytes after the end of the stream.
      CompressionManager::CompressString(
          "{\"un\":\"" + std::string(CompressionManager::kMaxInflatedBytes, 'a') + "\"}"),
      CompressionManager::EncodeBase64(
          CompressionManager::DecodeBase64(CompressionManager::CompressString("{}")) + "junk"),
  };
  for (const std::string& stored : cases) {
    GameStatus::ResetForTests();
    // A kept value outlives ResetForTests unless it is deleted, and a different one would then be
    // stored beside it, so each case must start without one.
    engine::Prefs::DeleteKey(UserStatus::KEPT_KEY);
    log.clear();
    engine::Prefs::SetString(UserStatus::KEY, stored);
    GameStatus::LoadUserStatus();
    EXPECT_EQ(record().world_number(), 1);
    EXPECT_EQ(GameStatus::monsters().size(), 100u);
    // The raw stored text is compared, not a decoded form, since these values may have no decoded
    // form at all.
    EXPECT_EQ(engine::Prefs::GetString(UserStatus::KEPT_KEY), stored);
    EXPECT_TRUE(Logged("could not be read whole")) << Joined();
    EXPECT_FALSE(engine::App::quitRequested());
    ASSERT_TRUE(record().Save());
    // The next save replaces "D" but never the kept value.
    EXPECT_EQ(engine::Prefs::GetString(UserStatus::KEPT_KEY), stored);
    EXPECT_NE(engine::Prefs::GetString(UserStatus::KEY), stored);
  }
}

// Each key is judged alone, so tf and dc still load amid the damage. For cn the type is a number,
// but 3000000000 exceeds int32_t and counts as unreadable, as does the fraction in qc.
TEST_F(UserStatusTest, WrongTypesKeepTheirDefaultAndTheWholeValueIsKept) {
  ResourceManager::ReadResources();
  ReadFullCatalogue();
  Store(
      R"({"un":5,"wn":"two","cn":3000000000,"tf":2,"xp":[1,-2,3.5],"rk":"x","ky":[1,"a"],"qc":1.5,"dc":4})");
  const std::string stored = *engine::Prefs::GetString(UserStatus::KEY);
  GameStatus::LoadUserStatus();
  const UserStatus& r = record();
  EXPECT_EQ(r.user_name(), "");
  EXPECT_EQ(r.world_number(), 1);
  EXPECT_EQ(r.chapter_number(), 1);
  EXPECT_EQ(r.tutorial_flag(), 2);
  // Arrays are judged entry by entry: 1 is kept, while -2 and 3.5 fall back to the default 0 of
  // their slots, and the missing entries are filled likewise.
  EXPECT_EQ(r.experience_point(), (std::vector<uint64_t>{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.rank(), (std::vector<int32_t>(5, 5)));
  EXPECT_EQ(r.keys(), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(r.quests_cleared(), 0);
  EXPECT_EQ(r.days_count(), 4);
  EXPECT_EQ(engine::Prefs::GetString(UserStatus::KEPT_KEY), stored);
  EXPECT_TRUE(Logged("wn = \"two\"")) << Joined();

  // The same damaged value is kept once; another one goes beside it.
  GameStatus::LoadUserStatus();
  // Loading the same damaged value twice must not pile up copies, so no second slot may appear.
  EXPECT_FALSE(engine::Prefs::HasKey(std::string(UserStatus::KEPT_KEY) + ".2"));
  // Different damage takes the numbered slot and leaves the first kept value alone.
  Store(R"({"wn":[]})");
  GameStatus::LoadUserStatus();
  EXPECT_EQ(engine::Prefs::GetString(std::string(UserStatus::KEPT_KEY) + ".2"),
            engine::Prefs::GetString(UserStatus::KEY));
  EXPECT_EQ(engine::Prefs::GetString(UserStatus::KEPT_KEY), stored);
}

// Values of the right type that no game writes are brought into range at load; the stored value
// is kept aside whole, as for a damaged one, and every change is logged.
TEST_F(UserStatusTest, ValuesOutsideTheRulesAreClampedAndTheStoredValueKept) {
  ResourceManager::ReadResources();
  ReadFullCatalogue();
  Store(R"({"wn":0,"cn":-7,"tf":9,"bd":-5,"xp":[10000000000000,1,2,3,4,99999999999999,7],)"
        R"("rk":[0,-3,5,9999,20000],"ml":[-1,3],"ky":[-2,3],"fl":[0,10000,5],"qc":-1,)"
        R"("bx":[-1,0,2],"wc":-1,"lc":-2,"br":-3,"dc":0})");
  const std::string stored = *engine::Prefs::GetString(UserStatus::KEY);
  GameStatus::LoadUserStatus();
  const UserStatus& r = record();
  EXPECT_EQ(r.world_number(), 1);
  EXPECT_EQ(r.chapter_number(), 1);
  // The flag is limited to its upper bound, so 9 becomes 8 rather than returning to the default 0.
  EXPECT_EQ(r.tutorial_flag(), 8);
  EXPECT_EQ(r.boss_damage(), 0);
  // The cap again covers the first six entries: the one at index 5 is cut to 9999999999999, and
  // the extra seventh is left as stored.
  EXPECT_EQ(r.experience_point(),
            (std::vector<uint64_t>{9999999999999ull, 1, 2, 3, 4, 9999999999999ull, 7}));
  // Ranks have a floor of 5 but no ceiling at load, so 20000 passes through.
  EXPECT_EQ(r.rank(), (std::vector<int32_t>{5, 5, 5, 9999, 20000}));
  EXPECT_EQ(r.monster_level()[0], 0);
  EXPECT_EQ(r.monster_level()[1], 3);
  EXPECT_EQ(GameStatus::monsters()[0]->level(), 0);
  EXPECT_EQ(r.keys(), (std::vector<int32_t>{0, 3}));
  // Friend levels are held between 1 and 9999: 0 rises to 1 and 10000 drops to 9999.
  EXPECT_EQ(r.friend_level(), (std::vector<int32_t>{1, 9999, 5}));
  EXPECT_EQ(r.boxes(), (std::vector<int32_t>{0, 0, 2}));
  EXPECT_EQ(r.quests_cleared(), 0);
  EXPECT_EQ(r.win_count(), 0);
  EXPECT_EQ(r.lose_count(), 0);
  EXPECT_EQ(r.boss_rush_record(), 0);
  EXPECT_EQ(r.days_count(), 1);
  EXPECT_EQ(engine::Prefs::GetString(UserStatus::KEPT_KEY), stored);
  EXPECT_TRUE(Logged("cn = -7 -> 1")) << Joined();
  EXPECT_TRUE(Logged("rk[1] = -3 -> 5")) << Joined();

  // A valid record loads untouched and keeps nothing aside; a stray recent id is kept aside.
  engine::Prefs::DeleteKey(UserStatus::KEPT_KEY);
  // The corrected record is written back and loaded again. Nothing may be kept aside this time,
  // which shows that the corrected values satisfy the loader's own rules.
  ASSERT_TRUE(record().Save());
  GameStatus::LoadUserStatus();
  EXPECT_FALSE(engine::Prefs::HasKey(UserStatus::KEPT_KEY));
  Store(R"({"ru":[150]})");
  GameStatus::LoadUserStatus();
  EXPECT_TRUE(engine::Prefs::HasKey(UserStatus::KEPT_KEY));
  EXPECT_EQ(record().recently_used()[0], 0);
}

// An array far longer than any record's is refused whole and kept aside.
TEST_F(UserStatusTest, OverLongArraysKeepTheirDefault) {
  ResourceManager::ReadResources();
  ReadFullCatalogue();
  // One entry over the limit is enough to lose the array. The wn beside it must still load, so the
  // refusal concerns this key and not the record.
  Store(R"({"wn":3,"ml":[)" + Zeros(static_cast<int>(UserStatus::kMaxArrayLength) + 1) + "]}");
  GameStatus::LoadUserStatus();
  EXPECT_EQ(record().world_number(), 3);
  EXPECT_EQ(record().monster_level(), std::vector<int32_t>(100, 0));
  EXPECT_TRUE(engine::Prefs::HasKey(UserStatus::KEPT_KEY));
  EXPECT_TRUE(Logged("ml has 10001 entries")) << Joined();
}

TEST_F(UserStatusTest, SaveShowsItsMessageOnlyWhenTheStoreWasWritten) {
  StartNewGame();
  ASSERT_TRUE(record().Save());  // no header open: nothing shown, nothing breaks
  RecordingHeader header;
  GameStatus::status.Register(&header);
  ASSERT_TRUE(record().Save());
  EXPECT_EQ(header.shown, (std::vector<std::string>{"saved.\nセーブしました"}));

  // A failing rename stands in for a disk error, so Save has to return false and show the failure
  // text instead of the success one.
  engine::Prefs::SetRenameForTests([](const char*, const char*) { return -1; });
  EXPECT_FALSE(record().Save());
  EXPECT_EQ(header.shown.back(), "Save failed.\nセーブに失敗しました");
  // The hook is static and would make saves in later tests fail if it stayed set.
  engine::Prefs::SetRenameForTests(nullptr);
  // The header is a local about to go out of scope, so the link is cleared while it still exists.
  GameStatus::status = nullptr;
}

TEST_F(UserStatusTest, ForwardingReachesTheHeaderOnlyWhileOneIsOpen) {
  StartNewGame();
  // Messages sent with no header open are dropped, not queued: the header registered later sees
  // neither of these.
  GameStatus::ShowMessage("lost");
  GameStatus::AddMessage("lost too");
  GameStatus::UpdateUserStatus();
  RecordingHeader header;
  GameStatus::status.Register(&header);
  GameStatus::ShowMessage("a");
  GameStatus::AddMessage("b");
  GameStatus::UpdateUserStatus();
  EXPECT_EQ(header.shown, (std::vector<std::string>{"a", "+b"}));
  EXPECT_EQ(header.updates, 1);
  GameStatus::status = nullptr;
}

// The header as a scene script: once its scene is gone, every message goes nowhere.
struct HeaderScript : engine::Component, StatusHeader {
  std::vector<std::string> shown;
  // Registration happens as the component wakes, so the test needs no Register call after
  // AddComponent.
  void Awake() override { GameStatus::status.Register(this); }
  void UpdateUserStatus() override { shown.push_back("update"); }
  void ShowMessage(const std::string& m) override { shown.push_back(m); }
  void AddMessage(const std::string& m) override { shown.push_back("+" + m); }
};

TEST_F(UserStatusTest, ADestroyedHeaderIsNoLongerCalled) {
  StartNewGame();
  engine::GameObject* host = engine::GameObject::Create("StatusHeader");
  auto* header = host->AddComponent<HeaderScript>();
  GameStatus::ShowMessage("open");
  EXPECT_EQ(header->shown, (std::vector<std::string>{"open"}));

  engine::GameObject::Destroy(host);
  // The link reads as empty as soon as Destroy is called, before the object is freed. That is why
  // the header can still be read below to prove that "closing" did not arrive.
  EXPECT_FALSE(GameStatus::status);
  GameStatus::ShowMessage("closing");
  EXPECT_EQ(header->shown, (std::vector<std::string>{"open"}));
  engine::Engine::Step(engine::Engine::kFixedStep);  // frees the header
  GameStatus::ShowMessage("gone");
  GameStatus::AddMessage("gone too");
  GameStatus::UpdateUserStatus();
  // From here on the header pointer dangles and must not be touched; the checks go through
  // GameStatus alone.
  EXPECT_TRUE(record().Save());  // the save message has no header to go to
  EXPECT_EQ(GameStatus::status.get(), nullptr);
}

}  // namespace
}  // namespace jewelkin

namespace jewelkin {
namespace {

// A record written by a newer version holds keys this one does not know: they are kept as they
// are, after the game's own keys, through every save, a transfer code and the next start, and
// nothing is set aside for them.
TEST_F(UserStatusTest, KeysFromANewerVersionGoBackUnchangedWithEverySave) {
  ResourceManager::ReadResources();
  ReadFullCatalogue();
  const std::string future =
      R"({"un":"Gale","wn":2,"cn":20,"zq":{"pets":[3,1,4],"name":"ジュエル"},"dc":4,"zz":-1.5})";
  Store(future);
  GameStatus::LoadUserStatus();
  EXPECT_EQ(record().user_name(), "Gale");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    record().set_win_count(record().win_count() + 1);
    ASSERT_TRUE(record().Save());
    const Json saved = Json::parse(StoredJson());
    EXPECT_EQ(saved["zq"], Json::parse(R"({"pets":[3,1,4],"name":"ジュエル"})"));
    EXPECT_EQ(saved["zz"], -1.5);
    EXPECT_EQ(saved["wc"], round + 1);
    // The game's eighteen keys first, in their order; the others after them, as stored.
    std::vector<std::string> keys;
    for (const auto& [k, v] : saved.items()) keys.push_back(k);
    ASSERT_EQ(keys.size(), 20u);
    EXPECT_EQ(keys[0], "un");
    EXPECT_EQ(keys[17], "dc");
    EXPECT_EQ(keys[18], "zq");
    EXPECT_EQ(keys[19], "zz");
    // The next start reads them back.
    GameStatus::LoadUserStatus();
  }
  EXPECT_FALSE(engine::Prefs::HasKey(UserStatus::KEPT_KEY));
  // A transfer code carries them to the other device.
  const TransferCode::Checked checked = TransferCode::Check(TransferCode::Export());
  ASSERT_TRUE(checked.ok) << checked.detail;
  EXPECT_EQ(Json::parse(CompressionManager::DecompressString(checked.stored))["zq"]["pets"][2], 4);
}

// Every failed save says so in the header; the first of a run of failures opens a dialog too,
// the very first save of the game included (no header is open then).
TEST_F(UserStatusTest, AFailedSaveIsToldEveryTimeAndItsFirstInADialog) {
  StartNewGame();
  engine::Prefs::SetRenameForTests([](const char*, const char*) { return -1; });
  EXPECT_FALSE(record().Save());  // no header yet
  ASSERT_EQ(DialogManager::dialogs.size(), 1u);
  EXPECT_NE(DialogManager::dialogs.back().message.find("The game could not be saved."),
            std::string::npos);
  EXPECT_NE(DialogManager::dialogs.back().message.find("セーブできませんでした。"),
            std::string::npos);
  RecordingHeader header;
  GameStatus::status.Register(&header);
  EXPECT_FALSE(record().Save());
  EXPECT_EQ(header.shown.back(), "Save failed.\nセーブに失敗しました");
  EXPECT_EQ(DialogManager::dialogs.size(), 1u) << "one dialog for a run of failures";
  engine::Prefs::SetRenameForTests(nullptr);
  ASSERT_TRUE(record().Save());
  engine::Prefs::SetRenameForTests([](const char*, const char*) { return -1; });
  EXPECT_FALSE(record().Save());
  EXPECT_EQ(DialogManager::dialogs.size(), 2u) << "failing again after a good save is told again";
  engine::Prefs::SetRenameForTests(nullptr);
  GameStatus::status = nullptr;
}

}  // namespace
}  // namespace jewelkin
