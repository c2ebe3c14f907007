/*
 * Gathers what was set aside at loading into one notice in two languages, and finds the newest
 * kept copy of the save record. Notes about the record collect in the static records_, while the
 * preference store's findings are fetched afresh on each call. TakeNotice answers whether there is
 * something still to tell, and Message builds the text from both sources without changing either.
 * A new note makes TakeNotice answer true again.
 */
#include "game/state/KeptData.h"

#include <cstdio>

#include "engine/platform/Prefs.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

using Kind = engine::Prefs::SetAside::Kind;

// Divides by 1048576 and keeps one decimal, so 1572864 bytes give "1.5".
std::string Megabytes(uintmax_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// Collects the three parts of the notice side by side. The line break goes in front of each line
// but the first, so no part ends in an empty line.
struct Lines {
  std::string english, japanese, where;
  void Add(const std::string& en, const std::string& ja) {
    english += (english.empty() ? "" : "\n") + en;
    japanese += (japanese.empty() ? "" : "\n") + ja;
  }
  void Where(const std::string& line) { where += (where.empty() ? "" : "\n") + line; }
};

void StoreLines(const engine::Prefs::SetAside& s, Lines& out) {
  // An empty keptAs means the data is still in its old place. This case returns before the switch,
  // whose texts tell of data already set aside or moved, and names the file's own path instead.
  if (s.keptAs.empty()) {
    out.Add(
        "Your saved data could not be read, nor moved aside: until it is removed, this game "
        "cannot be saved.",
        "セーブデータを読み込めず、移動もできませんでした。取り除くまで、このゲームはセーブでき"
        "ません。");
    out.Where("File / ファイル: " + engine::Prefs::filePath().string());
    return;
  }
  switch (s.kind) {
    case Kind::Unreadable:
      out.Add("Your saved data could not be read. It has been set aside, and a new game starts.",
              "セーブデータを読み込めませんでした。別に保管して、新しいゲームを始めます。");
      break;
    case Kind::NotAFile:
      out.Add(
          "Something that is not a file stood in place of your saved data. It has been moved "
          "aside, and a new game starts.",
          "セーブデータの場所にファイルではないものがありました。別の場所に移して、新しいゲーム"
          "を始めます。");
      break;
    case Kind::TooLarge:
      out.Add("Your saved data is far too large (" + Megabytes(s.bytes) +
                  " MB) to be a real save. It has been set aside unread, and a new game starts.",
              "セーブデータが大きすぎます（" + Megabytes(s.bytes) +
                  " MB）。読み込まずに保管して、新しいゲームを始めます。");
      break;
    case Kind::BadValues:
      out.Add(
          "Some settings in your saved data could not be read. They have been set aside; the "
          "rest is used.",
          "セーブデータの設定の一部を読み込めませんでした。その部分を保管し、残りはそのまま使い"
          "ます。");
      break;
  }
  out.Where("Kept as / 保管先: " + s.keptAs.filename().string() + "\n(" +
            s.keptAs.parent_path().string() + ")");
}

// Adds no Where line: a kept record lies under a preference key, not in a file of its own, so the
// texts send the player to Options.
void RecordLines(const KeptData::RecordNote& r, Lines& out) {
  switch (r.what) {
    case KeptData::Record::Unreadable:
      out.Add(
          "Your saved game could not be read. It is kept aside, and a new game starts: "
          "Options can show its transfer code.",
          "ゲームの記録を読み込めませんでした。別に保管して、新しいゲームを始めます。オプション"
          "で引き継ぎコードを表示できます。");
      break;
    case KeptData::Record::SomeValues:
      out.Add(
          "Some values of your saved game could not be used and were reset. The game as it "
          "was is kept (see Options).",
          "ゲームの記録の一部の値が使えなかったため、初期値に戻しました。元の記録は保管して"
          "います（オプション）。");
      break;
    case KeptData::Record::Name:
      out.Add(
          "Your stored name was too long or held characters a name cannot have, so it is now "
          "\"" +
              r.name + "\". The game as it was is kept (see Options).",
          "保存されていた名前は長すぎるか使えない文字を含むため、「" + r.name +
              "」にしました。元の記録は保管しています（オプション）。");
      break;
  }
}

}  // namespace

void KeptData::NoteRecord(Record what, std::string key, std::string name) {
  // All three values must match: the same kind and key with another name is a new note.
  for (const RecordNote& r : records_)
    if (r.what == what && r.key == key && r.name == name) return;  // told once is enough
  records_.push_back({what, std::move(key), std::move(name)});
  // Lets the notice be shown again even after an earlier one; Message then lists the older notes
  // too.
  told_ = false;
}

std::string KeptData::Message() {
  Lines lines;
  for (const auto& s : engine::Prefs::setAside()) StoreLines(s, lines);
  for (const auto& r : records_) RecordLines(r, lines);
  // The English part can stand for both, since each Add call supplies both languages.
  if (lines.english.empty()) return "";
  std::string message = lines.english + "\n\n" + lines.japanese;
  if (!lines.where.empty()) message += "\n\n" + lines.where;
  return message;
}

bool KeptData::TakeNotice() {
  // A false answer for want of anything to tell leaves told_ unset, so a note that comes later is
  // still announced.
  if (told_ || (engine::Prefs::setAside().empty() && records_.empty())) return false;
  told_ = true;
  return true;
}

std::optional<KeptData::Kept> KeptData::Newest() {
  std::optional<Kept> newest;
  std::string key = UserStatus::KEPT_KEY;
  // Follows the same key sequence as UserStatus::KeepUnreadable, which takes the first free key,
  // so the last one found was added last. With "D.kept" and "D.kept.2" stored, the missing
  // "D.kept.3" ends the loop and the second is returned. A gap would hide whatever follows it.
  for (int n = 2;; ++n) {
    const auto stored = engine::Prefs::GetString(key);
    if (!stored) break;
    newest = Kept{key, *stored};
    key = std::string(UserStatus::KEPT_KEY) + "." + std::to_string(n);
  }
  return newest;
}

void KeptData::ResetForTests() {
  records_.clear();
  told_ = false;
}

}  // namespace jewelkin
