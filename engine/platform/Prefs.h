#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// The device's preference store: string values by key, kept in memory and written to
// <data-dir>/prefs.json (one JSON object) by Save.
//
// Save never leaves a half-written store: it writes prefs.json.tmp (created exclusively, never
// through a link), flushes it to disk, renames it over prefs.json and flushes the folder. A store
// that cannot be read at Open (not JSON, nested deeper than kMaxJsonDepth, not an object,
// unreadable) is moved aside to prefs.json.corrupt-<local time> (never overwritten), the log says
// so, and the game starts with an empty store. Values that are not strings are written alone to
// such a file and the store's other keys are used.
struct Prefs {
  static void Open(const std::filesystem::path& dataDir);
  static std::optional<std::string> GetString(const std::string& key);
  static void SetString(const std::string& key, std::string value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static bool Save();  // false, and an error in the log, when the store could not be written
  static void ResetForTests();

  static std::filesystem::path filePath();  // empty before Open

  // Tests replace the rename step to simulate a crash between writing and renaming.
  using RenameFunction = std::function<int(const char* from, const char* to)>;
  static void SetRenameForTests(RenameFunction rename);
};

}  // namespace engine
