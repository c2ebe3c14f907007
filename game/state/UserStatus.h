#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace jewelkin {

// The save record: all of the player's progress, stored as one text value under the preference
// key "D" (compact JSON in declaration order, raw Deflate, Base64). Only Save writes it.
class UserStatus {
 public:
  static constexpr const char* KEY = "D";
  static constexpr int32_t RECENT_COUNT = 10;
  // A stored value that cannot be read back whole is kept under this key (then ".2", ".3", ...)
  // before the game goes on with defaults, so the next Save never destroys it.
  static constexpr const char* KEPT_KEY = "D.kept";
  static constexpr uint64_t kMaxExperiencePoint = 9999999999999ull;
  static constexpr int32_t kMaxTutorialFlag = 8;
  static constexpr int32_t kMaxFriendLevel = 9999;
  // A stored array longer than this (a real one has one entry per catalogue row at most) is
  // refused: the field keeps its new-game value and the stored value is kept aside.
  static constexpr size_t kMaxArrayLength = 10000;
  // Every element's skill rank in a new record; ranks only ever rise from it.
  static constexpr int32_t NEW_GAME_RANK = 5;

  // Every field to its new-game value; also replaces the roster with an empty list.
  void Initialize();
  // Initialize, overwrite from the stored value, then build the quests and the roster and give
  // the recently used monsters their marks.
  void Load();
  // Keeps the ten most recent monsters in ru, stores the record and flushes the store at once.
  // False (and no "saved." message) when the store could not be written: the header says so
  // every time, and the first failure after a good save (or of the run) opens a dialog too.
  bool Save();
  // Save without the flush: ru, the JSON, the compression and the store's value under "D".
  void Store();
  // Reads and decodes "D" over the current fields; a value that fails, or whose fields could not
  // all be used as stored, is kept under KEPT_KEY and logged, and the player told (KeptData).
  // Keys the game does not know (a newer version's) are kept as they are and written back by
  // every save. Never throws. Load's second step.
  void ReadStoredValue();
  // Keeps the stored value of "D" as it is under KEPT_KEY (or a free follower) before the game
  // changes it; the key it is kept under, or nothing when there is no stored value.
  static std::optional<std::string> KeepStoredValue(const std::string& why);

  // The stored forms. Keys the game does not know follow its own, as they were read.
  std::string ToJson() const;
  // Stored keys the game does not know, in their stored order.
  const nlohmann::ordered_json& unknown_keys() const { return unknown_; }
  // Overwrites the fields whose keys are present; entries of the wrong type keep their default.
  // Returns a description of every value that could not be used (empty when all were fine).
  std::vector<std::string> OverwriteFromJson(const nlohmann::ordered_json& json);
  // Every reason `json` could not be used as a record exactly as it is (a missing key, a value
  // of the wrong type, a value outside the record's rules, a recent id outside the catalogue);
  // empty when it can. Touches no record, store or roster.
  static std::vector<std::string> Problems(const nlohmann::ordered_json& json);

  const std::string& user_name() const { return un_; }
  void set_user_name(std::string v) { un_ = std::move(v); }
  int32_t world_number() const { return wn_; }
  void set_world_number(int32_t v) { wn_ = v; }
  int32_t chapter_number() const { return cn_; }
  void set_chapter_number(int32_t v) { cn_ = v < 1 ? 1 : v; }
  int32_t tutorial_flag() const { return tf_; }
  void set_tutorial_flag(int32_t v) { tf_ = v; }
  int32_t boss_damage() const { return bd_; }
  void set_boss_damage(int32_t v) { bd_ = v; }
  std::vector<uint64_t>& experience_point() { return xp_; }
  const std::vector<uint64_t>& experience_point() const { return xp_; }
  // Lowers entries 0 to 5 above 9999999999999 to that cap.
  void set_experience_point(std::vector<uint64_t> v);
  std::vector<int32_t>& rank() { return rk_; }
  const std::vector<int32_t>& rank() const { return rk_; }
  void set_rank(std::vector<int32_t> v) { rk_ = std::move(v); }
  std::vector<int32_t>& monster_level() { return ml_; }
  const std::vector<int32_t>& monster_level() const { return ml_; }
  void set_monster_level(std::vector<int32_t> v) { ml_ = std::move(v); }
  std::vector<int32_t>& recently_used() { return ru_; }
  const std::vector<int32_t>& recently_used() const { return ru_; }
  void set_recently_used(std::vector<int32_t> v) { ru_ = std::move(v); }
  std::vector<int32_t>& keys() { return ky_; }
  const std::vector<int32_t>& keys() const { return ky_; }
  void set_keys(std::vector<int32_t> v) { ky_ = std::move(v); }
  std::vector<int32_t>& friend_level() { return fl_; }
  const std::vector<int32_t>& friend_level() const { return fl_; }
  void set_friend_level(std::vector<int32_t> v) { fl_ = std::move(v); }
  std::vector<int32_t>& last_date() { return ld_; }
  const std::vector<int32_t>& last_date() const { return ld_; }
  void set_last_date(std::vector<int32_t> v) { ld_ = std::move(v); }
  int32_t quests_cleared() const { return qc_; }
  void set_quests_cleared(int32_t v) { qc_ = v; }
  std::vector<int32_t>& boxes() { return bx_; }
  const std::vector<int32_t>& boxes() const { return bx_; }
  void set_boxes(std::vector<int32_t> v) { bx_ = std::move(v); }
  int32_t win_count() const { return wc_; }
  void set_win_count(int32_t v) { wc_ = v; }
  int32_t lose_count() const { return lc_; }
  void set_lose_count(int32_t v) { lc_ = v; }
  int32_t boss_rush_record() const { return br_; }
  void set_boss_rush_record(int32_t v) { br_ = v; }
  int32_t days_count() const { return dc_; }
  void set_days_count(int32_t v) { dc_ = v; }

 private:
  void FillShortArrays(const UserStatus& defaults);
  // Brings values of the right type but outside the record's rules into range (chapter and world
  // from 1, counts from 0, ranks from the new-game rank, friend levels 1 to 9999, tutorial step 0
  // to 8, XP pools to kMaxExperiencePoint); one line per change.
  std::vector<std::string> ClampToRules();
  void ReplaceInvalidRecentIds(std::vector<std::string>& replaced);
  // The key the stored text is kept under.
  static std::string KeepUnreadable(const std::string& stored, const std::string& why);

  // Declaration order is the stored order.
  std::string un_;
  int32_t wn_ = 1;
  int32_t cn_ = 1;
  int32_t tf_ = 0;
  int32_t bd_ = 0;
  std::vector<uint64_t> xp_;
  std::vector<int32_t> rk_;
  std::vector<int32_t> ml_;
  std::vector<int32_t> ru_;
  std::vector<int32_t> ky_;
  std::vector<int32_t> fl_;
  std::vector<int32_t> ld_;
  int32_t qc_ = 0;
  std::vector<int32_t> bx_;
  int32_t wc_ = 0;
  int32_t lc_ = 0;
  int32_t br_ = 0;
  int32_t dc_ = 1;
  nlohmann::ordered_json unknown_ = nlohmann::ordered_json::object();
  bool save_failing_ = false;  // the last Save failed
};

}  // namespace jewelkin
