/*
 * Turns the stored save record into a text code and back. CodeOf and Check both rely on CheckOf
 * over the prefix plus the record, so the two sides must keep covering the same characters. Check
 * goes from form to check code to content and stops at the first failure. Import writes only a
 * record that passed, and undoes its writes when the store cannot be saved.
 */
#include "game/options/TransferCode.h"

#include <zlib.h>

#include <cstdio>

#include "engine/platform/JsonLimits.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "game/state/CompressionManager.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

// Zero padding makes the result eight digits for every value, as Check requires: 0xab gives
// "000000ab". The digits are lower case and are compared as text.
std::string CheckOf(std::string_view text) {
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()),
                          static_cast<uInt>(text.size()));
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc & 0xffffffffUL));
  return hex;
}

TransferCode::Checked Refuse(const char* message, std::string detail) {
  TransferCode::Checked c;
  c.message = message;
  c.detail = std::move(detail);
  return c;
}

constexpr const char* kNotACode =
    "This is not a transfer code.\nこれは引き継ぎコードではありません。";
constexpr const char* kMistyped =
    "The code does not match its check code: it may be mistyped or cut.\n"
    "コードがチェックコードと一致しません。入力ミスか途中で切れている可能性があります。";
constexpr const char* kBadRecord =
    "The code holds no usable save data.\nこのコードには使えるセーブデータがありません。";

}  // namespace

std::string TransferCode::Export() {
  // Progress still in memory is stored first, so that the code carries it.
  if (GameStatus::user_status) GameStatus::user_status->Store();
  const auto stored = engine::Prefs::GetString(UserStatus::KEY);
  return stored ? CodeOf(*stored) : "";
}

std::string TransferCode::CodeOf(const std::string& stored) {
  const std::string body = PREFIX + stored;
  return body + "-" + CheckOf(body);
}

TransferCode::Checked TransferCode::Check(std::string_view pasted) {
  // The limit counts the raw paste, blanks included, and comes before any copying.
  if (pasted.size() > kMaxCodeLength)
    return Refuse(kNotACode, "longer than " + std::to_string(kMaxCodeLength) + " characters");
  std::string code;
  for (char ch : pasted)
    if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') code += ch;
  const std::string prefix = PREFIX;
  if (code.compare(0, prefix.size(), prefix) != 0) return Refuse(kNotACode, "no JK1- prefix");
  // The last dash separates the check code. For a bare "JK1-" it is the prefix's own dash at index
  // 3, below the prefix size of 4, so the code is refused.
  const size_t dash = code.rfind('-');
  if (dash < prefix.size() || code.size() - dash - 1 != 8)
    return Refuse(kNotACode, "no eight-digit check code at the end");
  const std::string body = code.substr(0, dash);
  if (CheckOf(body) != code.substr(dash + 1)) return Refuse(kMistyped, "the check code differs");
  const std::string stored = body.substr(prefix.size());
  nlohmann::ordered_json json;
  try {
    // Decoding can throw on a record whose check code matches, since that only proves the text
    // arrived unchanged.
    json = engine::ParseBoundedJson<nlohmann::ordered_json>(
        CompressionManager::DecompressString(stored));
  } catch (const std::exception& e) {
    return Refuse(kBadRecord, std::string("the record does not decode: ") + e.what());
  }
  const std::vector<std::string> problems = UserStatus::Problems(json);
  if (!problems.empty()) {
    std::string detail = "the record breaks its rules:";
    for (const auto& p : problems) detail += " " + p + ";";
    return Refuse(kBadRecord, detail);
  }
  Checked ok;
  ok.ok = true;
  // The record is handed on exactly as it stood in the code, not encoded again.
  ok.stored = stored;
  return ok;
}

bool TransferCode::Import(std::string_view code) {
  const Checked checked = Check(code);
  if (!checked.ok) {
    engine::Log::Warning("transfer code refused: " + checked.detail);
    return false;
  }
  // Both old values must be read before the first write, because the rollback below needs them. A
  // key that was absent is deleted again rather than left holding the new value.
  const auto previous = engine::Prefs::GetString(UserStatus::KEY);
  const auto previousBackup = engine::Prefs::GetString(BACKUP_KEY);
  if (previous) engine::Prefs::SetString(BACKUP_KEY, *previous);
  engine::Prefs::SetString(UserStatus::KEY, checked.stored);
  if (!engine::Prefs::Save()) {
    // Nothing is replaced when the new record cannot be kept.
    if (previous)
      engine::Prefs::SetString(UserStatus::KEY, *previous);
    else
      engine::Prefs::DeleteKey(UserStatus::KEY);
    if (previousBackup)
      engine::Prefs::SetString(BACKUP_KEY, *previousBackup);
    else
      engine::Prefs::DeleteKey(BACKUP_KEY);
    engine::Log::Error("transfer code: the store could not be written; nothing was replaced");
    return false;
  }
  engine::Log::Info("transfer code: record replaced; the previous one is kept as " +
                    std::string(BACKUP_KEY));
  // Set only after the save succeeded, so a failed import leaves the running game storing its
  // record as before.
  restart_pending = true;
  return true;
}

}  // namespace jewelkin
