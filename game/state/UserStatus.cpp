/*
 * Loads, checks, repairs and stores the player's save record. Loading starts from new-game values,
 * lays the decoded JSON over them, fills short arrays and then brings values into range; only
 * after that are the quests and the roster built from the result. Whenever something could not be
 * used as stored, the original text is copied to a separate key first, so that a later save cannot
 * destroy it. Saving runs the other way: the recent list is taken from the roster, then the fields
 * become JSON, compressed text and a preference value. The roster and the quests are shared
 * through GameStatus, so loading a record changes more than the record.
 */
#include "game/state/UserStatus.h"

#include <algorithm>
#include <limits>

#include "engine/platform/JsonLimits.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/state/CompressionManager.h"
#include "game/state/DateTimeManager.h"
#include "game/state/GameStatus.h"
#include "game/state/KeptData.h"

namespace jewelkin {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kSavedMessage = "saved.\nセーブしました";
constexpr const char* kSaveFailedMessage = "Save failed.\nセーブに失敗しました";
constexpr const char* kSaveFailedDialog =
    "The game could not be saved.\nIf it closes now, what you did since the last save is "
    "lost.\n\nセーブできませんでした。\n今ゲームを終了すると、前回のセーブ以降の進行が"
    "失われます。";

// The JSON parser holds whole numbers from 0 up as unsigned and negative ones as signed, hence two
// branches. Fractions, booleans, strings and null are refused. On false, out is untouched, which
// lets callers keep a default in it.
template <typename T>
bool ToNumber(const Json& v, T& out) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    // The range is tested before the cast, which would otherwise change the value silently:
    // 3000000000 is refused for an int32_t field.
    if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const int64_t s = v.get<int64_t>();
    // For an unsigned field only the sign matters here; without the test, -1 would become a huge
    // count.
    if constexpr (std::is_unsigned_v<T>) {
      if (s < 0) return false;
      out = static_cast<T>(s);
    } else {
      if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max()) return false;
      out = static_cast<T>(s);
    }
    return true;
  }
  return false;
}

// A missing key is no problem and leaves the field alone; a key that is present with an unusable
// value, null included, is reported.
template <typename T>
void ReadNumber(const Json& json, const char* key, T& field, std::vector<std::string>& problems) {
  const auto it = json.find(key);
  if (it == json.end()) return;
  if (!ToNumber(*it, field)) problems.push_back(std::string(key) + " = " + engine::DumpForLog(*it));
}

// An array replaces the default whole, with its stored length; an entry that is no number of the
// field's type takes the default at its place (0 beyond the default's length).
template <typename T>
void ReadArray(const Json& json, const char* key, std::vector<T>& field,
               std::vector<std::string>& problems) {
  const auto it = json.find(key);
  if (it == json.end()) return;
  if (!it->is_array()) {
    problems.push_back(std::string(key) + " = " + engine::DumpForLog(*it));
    return;
  }
  // Tested before reserve, so an absurd length costs no memory for values.
  if (it->size() > UserStatus::kMaxArrayLength) {
    problems.push_back(std::string(key) + " has " + std::to_string(it->size()) +
                       " entries, more than " + std::to_string(UserStatus::kMaxArrayLength));
    return;
  }
  // Built apart from field, which must keep its defaults until the loop has finished looking them
  // up. With defaults {1, 1, 1}, a stored [4, "x"] gives {4, 1}; the third entry is left to
  // FillShortArrays.
  std::vector<T> values;
  values.reserve(it->size());
  for (size_t i = 0; i < it->size(); ++i) {
    T v{};
    if (!ToNumber((*it)[i], v)) {
      problems.push_back(std::string(key) + "[" + std::to_string(i) +
                         "] = " + engine::DumpForLog((*it)[i]));
      v = i < field.size() ? field[i] : T{};
    }
    values.push_back(v);
  }
  field = std::move(values);
}

template <typename T>
Json ArrayJson(const std::vector<T>& values) {
  // Starts as an explicit array so that an empty vector is written as [] and not as null.
  Json a = Json::array();
  for (T v : values) a.push_back(v);
  return a;
}

// Only appends: {3} with defaults {0, 0} becomes {3, 0}, and a field that is already long enough
// is unchanged.
template <typename T>
void FillFrom(std::vector<T>& field, const std::vector<T>& defaults) {
  for (size_t i = field.size(); i < defaults.size(); ++i) field.push_back(defaults[i]);
}

}  // namespace

// Pads to six entries so that the loop can index them; entries past the sixth are kept without a
// cap.
void UserStatus::set_experience_point(std::vector<uint64_t> v) {
  if (v.size() < 6) v.resize(6, 0);
  for (size_t i = 0; i < 6; ++i) v[i] = std::min(v[i], kMaxExperiencePoint);
  xp_ = std::move(v);
}

// Array lengths set here are the lengths the game counts on, and FillShortArrays later restores
// them from a copy of this state. The catalogue must be loaded first, since its row count sizes
// the level list.
void UserStatus::Initialize() {
  const size_t rows = ResourceManager::base_monsters.size();
  un_.clear();
  wn_ = 1;
  cn_ = 1;
  tf_ = 0;
  bd_ = 0;
  set_experience_point(std::vector<uint64_t>(6, 0));
  rk_.assign(5, NEW_GAME_RANK);
  ml_.assign(rows, 0);
  ru_.resize(RECENT_COUNT);
  for (int32_t i = 0; i < RECENT_COUNT; ++i) ru_[static_cast<size_t>(i)] = i;
  ky_ = {0, 0};
  fl_ = {1, 1, 1};
  ld_.clear();
  // The first three entries belong to the friends. An hour before now is smaller than the current
  // hour, so QuestData does not take the quests of a new game as cleared. The fourth entry holds a
  // day number instead of an hour.
  for (int i = 0; i < 3; ++i) ld_.push_back(DateTimeManager::NowHourToInt() - 1);
  ld_.push_back(DateTimeManager::TodayToInt());
  qc_ = 0;
  bx_ = {0, 0, 0};
  wc_ = 0;
  lc_ = 0;
  br_ = 0;
  dc_ = 1;
  unknown_ = Json::object();

  // Cards are dropped while the roster still lists the old monsters; after set_monsters they can
  // no longer be reached from here.
  for (const auto& old : GameStatus::monsters()) old->DropCard();
  GameStatus::MonsterList roster;
  roster.reserve(rows);
  GameStatus::set_monsters(std::move(roster));
}

// The order matters: QuestData reads friend levels and last dates from GameStatus::user_status, so
// the stored values must be in place before the quests are made, and the marks below need the
// finished roster.
void UserStatus::Load() {
  Initialize();
  ReadStoredValue();
  GameStatus::CreateQuests();
  GameStatus::CreateMonsters();
  auto& roster = GameStatus::monsters();
  // Goes from the last entry to the first so that ru_[0], which Store fills with the most recent
  // monster, is marked last.
  for (int32_t i = RECENT_COUNT - 1; i >= 0; --i) {
    if (static_cast<size_t>(i) >= ru_.size()) continue;
    const int32_t id = ru_[static_cast<size_t>(i)];
    // Only a catalogue of fewer than ten rows leaves an id without a monster here.
    if (id >= 0 && static_cast<size_t>(id) < roster.size())
      roster[static_cast<size_t>(id)]->SetRecent();
  }
}

void UserStatus::ReadStoredValue() {
  const auto stored = engine::Prefs::GetString(KEY);
  if (!stored) return;
  Json json;
  // Decompression and parsing share one handler, since damage can show in either. No field has
  // been touched yet, so the new-game values stay whole.
  try {
    json = engine::ParseBoundedJson(CompressionManager::DecompressString(*stored));
  } catch (const std::exception& e) {
    KeptData::NoteRecord(KeptData::Record::Unreadable, KeepUnreadable(*stored, e.what()));
    return;
  }
  // Text such as [1, 2] parses well but has no keys to read.
  if (!json.is_object()) {
    KeptData::NoteRecord(KeptData::Record::Unreadable,
                         KeepUnreadable(*stored, "the record is not a JSON object"));
    return;
  }
  // Must be copied before the overwrite, while the fields still hold what Initialize gave them.
  const UserStatus defaults = *this;
  std::vector<std::string> problems = OverwriteFromJson(json);
  // Filling comes before the checks so that they see arrays of full length. Entries filled in are
  // not reported, so a record that is merely short is not kept aside for that.
  FillShortArrays(defaults);
  std::vector<std::string> clamped = ClampToRules();
  ReplaceInvalidRecentIds(clamped);
  std::string why;
  if (!problems.empty()) {
    why = "unusable values, their defaults are used:";
    for (const auto& p : problems) why += " " + p;
  }
  if (!clamped.empty()) {
    why += why.empty() ? "values outside the record's rules are clamped:"
                       : "; values outside the record's rules are clamped:";
    for (const auto& c : clamped) why += " " + c;
  }
  // Both kinds of trouble are joined into one reason, so the stored text is kept once and the
  // player gets one note.
  if (!why.empty())
    KeptData::NoteRecord(KeptData::Record::SomeValues, KeepUnreadable(*stored, why));
}

std::optional<std::string> UserStatus::KeepStoredValue(const std::string& why) {
  const auto stored = engine::Prefs::GetString(KEY);
  if (!stored) return std::nullopt;
  return KeepUnreadable(*stored, why);
}

namespace {

// Reports only a real change: a tf of 12 is noted as "tf = 12 -> 8", while 8 passes without a
// word.
template <typename T>
void Clamp(T& v, T lo, T hi, const std::string& what, std::vector<std::string>& out) {
  const T was = v;
  v = std::clamp(v, lo, hi);
  if (v != was) out.push_back(what + " = " + std::to_string(was) + " -> " + std::to_string(v));
}

// Limits the first count entries and leaves later ones alone; a count beyond the array's length is
// harmless.
template <typename T>
void ClampAll(std::vector<T>& values, size_t count, T lo, T hi, const char* key,
              std::vector<std::string>& out) {
  for (size_t i = 0; i < values.size() && i < count; ++i)
    Clamp(values[i], lo, hi, std::string(key) + "[" + std::to_string(i) + "]", out);
}

}  // namespace

// Values of the right type that no game could have written: each is brought into its range.
std::vector<std::string> UserStatus::ClampToRules() {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr size_t kAll = std::numeric_limits<size_t>::max();
  std::vector<std::string> out;
  Clamp(wn_, 1, kMax, "wn", out);
  Clamp(cn_, 1, kMax, "cn", out);
  Clamp(tf_, 0, kMaxTutorialFlag, "tf", out);
  Clamp(bd_, 0, kMax, "bd", out);
  // Stops at six entries, as set_experience_point does, so both apply the cap to the same pools.
  ClampAll(xp_, 6, uint64_t{0}, kMaxExperiencePoint, "xp", out);
  // A rank below the new-game rank would make rank-ups (next rank: the cube) all but free.
  ClampAll(rk_, kAll, NEW_GAME_RANK, kMax, "rk", out);
  // Recent ids are missing from this list because their range depends on the catalogue;
  // ReplaceInvalidRecentIds handles them.
  ClampAll(ml_, kAll, 0, kMax, "ml", out);
  ClampAll(ky_, kAll, 0, kMax, "ky", out);
  ClampAll(fl_, kAll, 1, kMaxFriendLevel, "fl", out);
  Clamp(qc_, 0, kMax, "qc", out);
  ClampAll(bx_, kAll, 0, kMax, "bx", out);
  Clamp(wc_, 0, kMax, "wc", out);
  Clamp(lc_, 0, kMax, "lc", out);
  Clamp(br_, 0, kMax, "br", out);
  Clamp(dc_, 1, kMax, "dc", out);
  return out;
}

// Tries the JSON on a scratch record. That record is not run through Initialize, which would empty
// the shared roster, so its arrays start empty and the lengths need a check of their own.
std::vector<std::string> UserStatus::Problems(const Json& json) {
  if (!json.is_object()) return {"the record is not a JSON object"};
  UserStatus u;
  std::vector<std::string> out;
  // Writing out the scratch record yields the list of expected keys, so this check follows ToJson
  // without a second list.
  const Json keys = Json::parse(u.ToJson());
  for (const auto& [key, value] : keys.items())
    if (!json.contains(key)) out.push_back(key + " is missing");
  // A whole record holds at least the new-game length of every array.
  const std::pair<const char*, size_t> lengths[] = {{"xp", 6},
                                                    {"rk", 5},
                                                    {"ml", ResourceManager::base_monsters.size()},
                                                    {"ru", static_cast<size_t>(RECENT_COUNT)},
                                                    {"ky", 2},
                                                    {"fl", 3},
                                                    {"ld", 4},
                                                    {"bx", 3}};
  for (const auto& [key, length] : lengths) {
    const auto it = json.find(key);
    if (it != json.end() && it->is_array() && it->size() < length)
      out.push_back(std::string(key) + " holds " + std::to_string(it->size()) +
                    " entries, fewer than " + std::to_string(length));
  }
  // With no defaults to fall back on, a bad entry becomes 0 here. One bad rank can therefore give
  // two reasons: the wrong type, and then 0 raised to 5.
  std::vector<std::string> problems = u.OverwriteFromJson(json);
  out.insert(out.end(), problems.begin(), problems.end());
  std::vector<std::string> clamped = u.ClampToRules();
  u.ReplaceInvalidRecentIds(clamped);
  out.insert(out.end(), clamped.begin(), clamped.end());
  return out;
}

std::vector<std::string> UserStatus::OverwriteFromJson(const Json& json) {
  std::vector<std::string> problems;
  // A new field needs its key here as well as in ToJson. If it were left out, the stored value
  // would also land in unknown_, and ToJson, which writes those keys last, would put the old value
  // over the current one.
  static const char* const kKnown[] = {"un", "wn", "cn", "tf", "bd", "xp", "rk", "ml", "ru",
                                       "ky", "fl", "ld", "qc", "bx", "wc", "lc", "br", "dc"};
  // Emptied first, so that keys from a record read earlier do not pass into this one.
  unknown_ = Json::object();
  for (const auto& [key, value] : json.items())
    if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown))
      unknown_[key] = value;
  if (const auto it = json.find("un"); it != json.end()) {
    if (it->is_string())
      un_ = it->get<std::string>();
    else
      problems.push_back("un = " + engine::DumpForLog(*it));
  }
  ReadNumber(json, "wn", wn_, problems);
  ReadNumber(json, "cn", cn_, problems);
  ReadNumber(json, "tf", tf_, problems);
  ReadNumber(json, "bd", bd_, problems);
  ReadArray(json, "xp", xp_, problems);
  ReadArray(json, "rk", rk_, problems);
  ReadArray(json, "ml", ml_, problems);
  ReadArray(json, "ru", ru_, problems);
  ReadArray(json, "ky", ky_, problems);
  ReadArray(json, "fl", fl_, problems);
  ReadArray(json, "ld", ld_, problems);
  ReadNumber(json, "qc", qc_, problems);
  ReadArray(json, "bx", bx_, problems);
  ReadNumber(json, "wc", wc_, problems);
  ReadNumber(json, "lc", lc_, problems);
  ReadNumber(json, "br", br_, problems);
  ReadNumber(json, "dc", dc_, problems);
  return problems;
}

// Arrays shorter than the game needs (a record from before the catalogue grew, say) get the
// missing entries from the new-game values; longer ones keep everything they hold.
void UserStatus::FillShortArrays(const UserStatus& defaults) {
  // Only arrays need this; a single value whose key is missing simply keeps what Initialize set.
  FillFrom(xp_, defaults.xp_);
  FillFrom(rk_, defaults.rk_);
  FillFrom(ml_, defaults.ml_);
  FillFrom(ru_, defaults.ru_);
  FillFrom(ky_, defaults.ky_);
  FillFrom(fl_, defaults.fl_);
  FillFrom(ld_, defaults.ld_);
  FillFrom(bx_, defaults.bx_);
}

// A recent id outside the catalogue (one that has since shrunk) falls back to the new-game id.
void UserStatus::ReplaceInvalidRecentIds(std::vector<std::string>& replaced) {
  const auto rows = static_cast<int64_t>(ResourceManager::base_monsters.size());
  for (int32_t i = 0; i < RECENT_COUNT && static_cast<size_t>(i) < ru_.size(); ++i) {
    // A reference, so the log line and the report must use the old id before it is overwritten at
    // the end of the loop.
    int32_t& id = ru_[static_cast<size_t>(i)];
    if (id >= 0 && id < rows) continue;
    engine::Log::Warning("save record: recently used id " + std::to_string(id) + " at " +
                         std::to_string(i) + " is not in the catalogue of " + std::to_string(rows) +
                         " rows; " + std::to_string(i) + " is used");
    replaced.push_back("ru[" + std::to_string(i) + "] = " + std::to_string(id) + " -> " +
                       std::to_string(i));
    id = i;
  }
}

// Looks along "D.kept", "D.kept.2", "D.kept.3" and so on for the first free key, never writing
// over an earlier copy. KeptData::Newest relies on this order without gaps.
std::string UserStatus::KeepUnreadable(const std::string& stored, const std::string& why) {
  std::string key = KEPT_KEY;
  for (int n = 2;; ++n) {
    const auto existing = engine::Prefs::GetString(key);
    if (!existing) break;
    // The same text is kept once, so loading an unchanged damaged record again and again does not
    // add copies.
    if (*existing == stored) {
      engine::Log::Error("save record under \"" + std::string(KEY) +
                         "\" could not be read whole (" + why + "); it is already kept under \"" +
                         key + "\"");
      return key;
    }
    key = std::string(KEPT_KEY) + "." + std::to_string(n);
  }
  engine::Prefs::SetString(key, stored);
  engine::Log::Error("save record under \"" + std::string(KEY) + "\" could not be read whole (" +
                     why + "); it is kept under \"" + key +
                     "\" and the game goes on with defaults");
  return key;
}

// The ordered JSON type keeps keys in the order they are first assigned, so the sequence of these
// lines is the stored order.
std::string UserStatus::ToJson() const {
  Json j = Json::object();
  j["un"] = un_;
  j["wn"] = wn_;
  j["cn"] = cn_;
  j["tf"] = tf_;
  j["bd"] = bd_;
  j["xp"] = ArrayJson(xp_);
  j["rk"] = ArrayJson(rk_);
  j["ml"] = ArrayJson(ml_);
  j["ru"] = ArrayJson(ru_);
  j["ky"] = ArrayJson(ky_);
  j["fl"] = ArrayJson(fl_);
  j["ld"] = ArrayJson(ld_);
  j["qc"] = qc_;
  j["bx"] = ArrayJson(bx_);
  j["wc"] = wc_;
  j["lc"] = lc_;
  j["br"] = br_;
  j["dc"] = dc_;
  // Another version's keys go back as they came, after the game's own.
  for (const auto& [key, value] : unknown_.items()) j[key] = value;
  // Compact output with non-ASCII characters left as they are. The replace handler puts a
  // substitute character for invalid UTF-8, such as a broken name, where the default would throw
  // and stop the save.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Rebuilds the recent list from the marks on the monsters, so changes made directly to ru_ are
// overwritten for as many entries as the roster can fill.
void UserStatus::Store() {
  const auto& roster = GameStatus::monsters();
  std::vector<const Monster*> order;
  order.reserve(roster.size());
  for (const auto& m : roster) order.push_back(m.get());
  // Highest mark first; the stable sort leaves monsters with equal marks in roster order, so the
  // result is the same each time.
  std::stable_sort(order.begin(), order.end(),
                   [](const Monster* a, const Monster* b) { return a->recent > b->recent; });
  // Bounded by all three lengths: with an empty roster nothing is copied and ru_ stays as it was,
  // and with seven monsters only the first seven entries change.
  const size_t n = std::min({order.size(), static_cast<size_t>(RECENT_COUNT), ru_.size()});
  for (size_t i = 0; i < n; ++i) ru_[i] = order[i]->id();
  engine::Prefs::SetString(KEY, CompressionManager::CompressString(ToJson()));
}

// The record goes into the store before the flush, whose result alone decides the message and the
// return value.
bool UserStatus::Save() {
  Store();
  const bool flushed = engine::Prefs::Save();
  GameStatus::ShowMessage(flushed ? kSavedMessage : kSaveFailedMessage);
  // The header's line may be gone at once (no header yet on the way to the first screen, a later
  // message in the same frame): the first of a run of failed saves also says so in a dialog.
  if (!flushed && !save_failing_)
    DialogManager::OpenDialog(ResourceManager::sprite_Information, "", kSaveFailedDialog);
  // Set after the test above, which needs the previous result. For a failure, a failure, a success
  // and a failure, the dialog opens at the first and the fourth save.
  save_failing_ = !flushed;
  return flushed;
}

}  // namespace jewelkin
