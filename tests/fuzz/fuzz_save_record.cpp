// The stored save record, through to the loaded record. The first byte picks the layer: odd,
// the rest is the stored text itself (Base64 of raw Deflate); even, the rest is the record's
// JSON, which the harness stores as the game does, so the JSON reader is reached directly.
// A loaded record keeps its rules, and saves and loads again to itself.
#include <cstdint>
#include <string>

#include "engine/platform/JsonLimits.h"
#include "engine/platform/Prefs.h"
#include "game/monsters/ResourceManager.h"
#include "game/state/CompressionManager.h"
#include "game/state/UserStatus.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace jewelkin;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::FixedClock();
  const auto dir = std::filesystem::temp_directory_path() / "jewelkin-fuzz-save";
  engine::Prefs::Open(dir);
  // The packaged catalogue sets the length of the monster levels and the valid recent ids.
  const std::string text =
      ResourceManager::NormalizeLines(engine::Assets::ReadText("Text/Monsters"));
  size_t start = 0;
  for (int32_t i = 0; start < text.size(); ++i) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ResourceManager::base_monsters.push_back(std::make_shared<const BaseMonster>(
        ResourceManager::ParseMonsterRow(std::string_view(text).substr(start, end - start), i)));
    start = end + 1;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string body(fuzz::AsText(data + 1, size - 1));
  std::string stored;
  if (data[0] & 1) {
    stored = body;
  } else {
    try {
      stored = CompressionManager::CompressString(body);
    } catch (const CompressionError&) {
      return 0;
    }
  }
  engine::Prefs::DeleteKey(UserStatus::KEPT_KEY);
  engine::Prefs::SetString(UserStatus::KEY, stored);
  UserStatus record;
  record.Initialize();
  record.ReadStoredValue();

  // The rules every loaded record keeps.
  if (record.chapter_number() < 1 || record.world_number() < 1 || record.days_count() < 1)
    fuzz::Broken("chapter, world or days below 1");
  if (record.tutorial_flag() < 0 || record.tutorial_flag() > UserStatus::kMaxTutorialFlag)
    fuzz::Broken("tutorial step outside 0..8");
  if (record.experience_point().size() < 6 || record.rank().size() < 5 ||
      record.keys().size() < 2 || record.friend_level().size() < 3 ||
      record.last_date().size() < 4 || record.boxes().size() < 3 ||
      record.recently_used().size() < static_cast<size_t>(UserStatus::RECENT_COUNT) ||
      record.monster_level().size() < ResourceManager::base_monsters.size())
    fuzz::Broken("an array shorter than the game needs");
  for (size_t i = 0; i < 6; ++i)
    if (record.experience_point()[i] > UserStatus::kMaxExperiencePoint) fuzz::Broken("xp cap");
  for (int32_t v : record.rank())
    if (v < 1) fuzz::Broken("rank below 1");
  for (int32_t v : record.keys())
    if (v < 0) fuzz::Broken("negative key count");
  for (int32_t i = 0; i < UserStatus::RECENT_COUNT; ++i) {
    const int32_t id = record.recently_used()[static_cast<size_t>(i)];
    if (id < 0 || static_cast<size_t>(id) >= ResourceManager::base_monsters.size())
      fuzz::Broken("recent id outside the catalogue");
  }

  // A key the game does not know (a newer version's) goes back as it came.
  if (!(data[0] & 1)) {
    try {
      const auto input = engine::ParseBoundedJson<nlohmann::ordered_json>(body);
      if (input.is_object()) {
        nlohmann::ordered_json saved = nlohmann::ordered_json::parse(record.ToJson());
        for (const auto& [key, value] : record.unknown_keys().items())
          if (!input.contains(key) || input.at(key) != value || !saved.contains(key) ||
              saved.at(key) != value)
            fuzz::Broken("a key the game does not know was changed");
      }
    } catch (const std::exception&) {
      // Not JSON: nothing was read.
    }
  }

  // What was loaded saves and loads back to itself, with nothing more kept aside.
  const std::string json = record.ToJson();
  engine::Prefs::DeleteKey(UserStatus::KEPT_KEY);
  engine::Prefs::SetString(UserStatus::KEY, CompressionManager::CompressString(json));
  UserStatus again;
  again.Initialize();
  again.ReadStoredValue();
  if (again.ToJson() != json) fuzz::Broken("a loaded record does not load back to itself");
  if (engine::Prefs::HasKey(UserStatus::KEPT_KEY)) fuzz::Broken("a saved record was kept aside");
  return 0;
}
