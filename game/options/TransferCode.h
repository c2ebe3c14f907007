#pragma once

#include <string>
#include <string_view>

namespace jewelkin {

// Moving a player's progress to another device: the stored save record as a text code the
// player copies, and the way back in.
//
// A code is "JK1-" + the stored record (Base64 of the compressed JSON) + "-" + a check code (the
// CRC-32 of everything before it, eight hex digits), so that a mistyped or cut code is refused
// before anything is decoded. Blanks and line breaks a paste brings are ignored.
struct TransferCode {
  static constexpr const char* PREFIX = "JK1-";
  // The record the code replaces is kept under this key (the one before it is overwritten).
  static constexpr const char* BACKUP_KEY = "D.backup";
  static constexpr size_t kMaxCodeLength = 64 * 1024;

  // The code of the record as it is stored now ("" when there is none).
  static std::string Export();
  // The code around a stored value.
  static std::string CodeOf(const std::string& stored);

  struct Checked {
    bool ok = false;
    std::string message;  // for the player, English then Japanese on the next line
    std::string detail;   // for the log: what exactly was wrong
    std::string stored;   // the record to store, when ok
  };
  // Decodes and checks everything (form, check code, decompression, JSON, every field present,
  // of its type and within the record's rules). Changes nothing.
  static Checked Check(std::string_view code);
  // After the player confirmed: keeps the current record under BACKUP_KEY, stores the checked
  // one and flushes the store. False (logged, nothing replaced) when the code does not pass
  // Check or the store could not be written. The running screens hold the old record's
  // monsters, so the game then closes and the next start plays the new record: from a
  // successful import on, restart_pending keeps the old record in memory from being written
  // over the new one.
  static bool Import(std::string_view code);
  static inline bool restart_pending = false;
};

}  // namespace jewelkin
