#pragma once

#include <optional>
#include <string>

namespace jewelkin {

// The player's options, kept in the device's preferences under their own key (never inside the
// save record): volumes, the speed of battles and the calmer flashing. Applied at once when set.
struct Options {
  static constexpr const char* KEY = "Options";

  int music_volume = 80;    // 0..100
  int effects_volume = 80;  // 0..100
  int battle_speed = 1;     // 1, 2 or 3: how fast battle scenes run their game time
  // Light bursts, full-screen flashes and fast palette pulses become a slow, gentle fade: at
  // most three flashes in any one second.
  bool reduced_flashing = false;

  bool operator==(const Options&) const = default;

  // The stored JSON {"music_volume":..,"effects_volume":..,"battle_speed":..,
  // "reduced_flashing":..}. Parse refuses (nullopt and `error`) anything that is not that object
  // with every field present and in range, or that is over a few hundred bytes.
  std::string ToJson() const;
  static std::optional<Options> Parse(const std::string& text, std::string& error);

  // The options in force. Load reads the stored ones (defaults when none are stored; a stored
  // value that does not parse is logged, kept under KEY + ".bad" and replaced by the defaults)
  // and applies them.
  static const Options& current();
  static void Load();
  // Applies `options` at once and stores them (false, logged, when the store could not be
  // written; they still apply for this run).
  static bool Set(const Options& options);
  // The game time scale the battle speed asks for now: battle_speed while a battle scene is
  // loaded and neither a fade nor a dialog is running, 1 otherwise (menus and fades keep real
  // time; the music is never touched). Load and Set install a per-frame hook applying it.
  static float BattleTimeScale();

  static void ResetForTests();
};

}  // namespace jewelkin
