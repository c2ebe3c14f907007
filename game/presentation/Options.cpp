/*
 * Holds the options in force, moves them to and from the preferences as JSON, and applies them to
 * the audio volumes and the game's time scale. Load and Set both go through Parse, so a stored
 * value and one set by the game meet the same checks before they replace the current options.
 * Volumes are applied at once, while the battle speed is worked out again by a per-frame hook from
 * the loaded scenes, the input lock and the dialog state.
 */
#include "game/presentation/Options.h"

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/JsonLimits.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Time.h"
#include "game/base/SceneNames.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"

namespace jewelkin {
namespace {

constexpr size_t kMaxStoredBytes = 512;

Options& Current() {
  static Options options;
  return options;
}

// Runs before each frame's routines; the scale takes effect from the next frame's step.
void ApplyTimeScale() {
  // Only ever sets or undoes a scale of its own: with the battle speed at 1x outside battles
  // nothing is touched.
  static float applied = 1.0f;
  const float scale = Options::BattleTimeScale();
  // The second test restores the scale when other code has changed it while a battle speed is
  // applied: with 2 applied and the clock found at 1, it is set to 2 again. With 1 applied and 1
  // wanted, a scale set elsewhere is left alone.
  if (scale != applied || (applied != 1.0f && engine::Time::timeScale() != applied)) {
    engine::Time::set_timeScale(scale);
    applied = scale;
  }
}

// Load and Set both come here through Apply, so the flag keeps the hook from being added twice.
void InstallTimeScaleHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  engine::Engine::AddHook(engine::EnginePhase::Input, ApplyTimeScale);
}

void Apply(const Options& o) {
  InstallTimeScaleHook();
  engine::Audio::SetMusicVolume(static_cast<float>(o.music_volume) / 100.0f);
  engine::Audio::SetEffectsVolume(static_cast<float>(o.effects_volume) / 100.0f);
}

}  // namespace

std::string Options::ToJson() const {
  nlohmann::ordered_json j;
  j["music_volume"] = music_volume;
  j["effects_volume"] = effects_volume;
  j["battle_speed"] = battle_speed;
  j["reduced_flashing"] = reduced_flashing;
  return j.dump();
}

std::optional<Options> Options::Parse(const std::string& text, std::string& error) {
  // Checked before parsing, so an overlong value costs no parsing.
  if (text.size() > kMaxStoredBytes) {
    error = "the options are longer than " + std::to_string(kMaxStoredBytes) + " bytes";
    return std::nullopt;
  }
  nlohmann::json j;
  try {
    j = engine::ParseBoundedJson<nlohmann::json>(text, 4);
  } catch (const std::exception& e) {
    error = std::string("the options are not JSON: ") + e.what();
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "the options are not a JSON object";
    return std::nullopt;
  }
  Options o;
  // The range is tested on the 64-bit value before narrowing to int; otherwise 4294967297 could
  // turn into 1 and pass as a battle speed.
  auto integer = [&](const char* key, int lo, int hi, int& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer() || it->get<int64_t>() < lo ||
        it->get<int64_t>() > hi) {
      error = std::string(key) + " must be a whole number from " + std::to_string(lo) + " to " +
              std::to_string(hi);
      return false;
    }
    out = static_cast<int>(it->get<int64_t>());
    return true;
  };
  if (!integer("music_volume", 0, 100, o.music_volume) ||
      !integer("effects_volume", 0, 100, o.effects_volume) ||
      !integer("battle_speed", 1, 3, o.battle_speed))
    return std::nullopt;
  const auto flashing = j.find("reduced_flashing");
  if (flashing == j.end() || !flashing->is_boolean()) {
    error = "reduced_flashing must be true or false";
    return std::nullopt;
  }
  o.reduced_flashing = flashing->get<bool>();
  // The four known keys have been found by now, so a size other than 4 means there are extra ones.
  // A new option must raise this number as well as being added to ToJson.
  if (j.size() != 4) {
    error = "the options hold unknown fields";
    return std::nullopt;
  }
  return o;
}

const Options& Options::current() {
  return Current();
}

void Options::Load() {
  Options loaded;
  if (const auto stored = engine::Prefs::GetString(KEY)) {
    std::string error;
    if (auto parsed = Parse(*stored, error)) {
      loaded = *parsed;
    } else {
      // Kept for a look later; the player gets the defaults rather than a broken setting.
      engine::Log::Warning("options: " + error +
                           "; using the defaults (the stored value is kept as " + KEY + ".bad)");
      engine::Prefs::SetString(std::string(KEY) + ".bad", *stored);
      // With the key removed, the next Load finds nothing stored and starts from the defaults
      // without repeating the warning.
      engine::Prefs::DeleteKey(KEY);
      engine::Prefs::Save();
    }
  }
  Current() = loaded;
  Apply(loaded);
}

bool Options::Set(const Options& options) {
  std::string error;
  // Going through the JSON text reuses Parse's ranges: a battle_speed of 4 is refused here, before
  // the current options or the store are touched.
  if (!Parse(options.ToJson(), error)) {
    engine::Log::Error("options: refused: " + error);
    return false;
  }
  Current() = options;
  Apply(options);
  engine::Prefs::SetString(KEY, options.ToJson());
  if (!engine::Prefs::Save()) {
    engine::Log::Error("options: could not be stored");
    return false;
  }
  return true;
}

float Options::BattleTimeScale() {
  const int speed = Current().battle_speed;
  if (speed == 1) return 1.0f;
  const bool battle = engine::SceneManager::IsLoaded(SceneName::Battle) ||
                      engine::SceneManager::IsLoaded(SceneName::Boss) ||
                      engine::SceneManager::IsLoaded(SceneName::BossRush);
  // A fade holds the input lock from its start until the new screen has faded in, so a speed of 3
  // drops to 1 for that whole time.
  const bool calm = SceneController::lock_count == 0 && !DialogManager::dialog_waiting;
  return battle && calm ? static_cast<float>(speed) : 1.0f;
}

void Options::ResetForTests() {
  Current() = Options{};
}

}  // namespace jewelkin
