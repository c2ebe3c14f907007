#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
//
// Open never waits on what is in the store's place: only a regular file is opened (without
// blocking, its type checked again once open); a pipe, a device, a socket or a folder there is
// moved aside unopened, and so is a file larger than kMaxStoreBytes, unread. setAside() lists
// all of it for the game to tell the player.
struct Prefs {
  // Far above any real store (a full record is a few kilobytes).
  static constexpr uintmax_t kMaxStoreBytes = 1024 * 1024;

  // What Open found unusable and set aside.
  struct SetAside {
    enum class Kind {
      Unreadable,  // not JSON, not an object, nested too deep, or a read error
      NotAFile,    // a pipe, a device, a socket or a folder in the store's place
      TooLarge,    // larger than kMaxStoreBytes
      BadValues,   // some values were not strings: they alone were set aside
    };
    Kind kind = Kind::Unreadable;
    std::filesystem::path keptAs;  // empty: it could not be moved, and the store is not saved
    uintmax_t bytes = 0;           // the file's size, for TooLarge
  };
  static const std::vector<SetAside>& setAside();

  static void Open(const std::filesystem::path& dataDir);
  static std::optional<std::string> GetString(const std::string& key);
  static void SetString(const std::string& key, std::string value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static bool Save();  // false, and an error in the log, when the store could not be written
  // In a browser: the page's store refused the last write (full, or denied) and has taken none
  // since, so a save lives in memory only. The page logs why; false everywhere else.
  static bool StoreRefused();
  static void ResetForTests();

  static std::filesystem::path filePath();  // empty before Open

  // Tests replace the rename step to simulate a crash between writing and renaming.
  using RenameFunction = std::function<int(const char* from, const char* to)>;
  static void SetRenameForTests(RenameFunction rename);
};

}  // namespace engine
