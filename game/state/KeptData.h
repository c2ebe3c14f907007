#pragma once

#include <optional>
#include <string>
#include <vector>

namespace jewelkin {

// What the game set aside instead of using it, so that the player is told and can get it back:
// the preference store's own findings at start-up (a damaged, oversized or special file moved
// aside, values that were not text) and the save record's (a record that could not be read
// whole, a stored name the title screen had to change), each kept under UserStatus::KEPT_KEY and
// its followers. The title screen shows Message() once in a dialog; the options panel offers
// the newest kept record back.
class KeptData {
 public:
  enum class Record {
    Unreadable,  // the whole record: the game starts anew
    SomeValues,  // values that could not be used were reset; the rest is played
    Name,        // the stored name was cut or cleaned at the title screen
  };
  struct RecordNote {
    Record what;
    std::string key;   // where the record as it was is kept
    std::string name;  // for Name: the name now used
  };

  static void NoteRecord(Record what, std::string key, std::string name = "");
  static const std::vector<RecordNote>& records() { return records_; }

  // The player's notice of everything set aside this run, English first, then Japanese; empty
  // when nothing was. The store's findings come from engine::Prefs::setAside().
  static std::string Message();
  // True once, the first time it is asked while there is something to tell.
  static bool TakeNotice();

  // The newest record kept under UserStatus::KEPT_KEY, ".2", ".3", ... and its key.
  struct Kept {
    std::string key;
    std::string stored;
  };
  static std::optional<Kept> Newest();

  static void ResetForTests();

 private:
  static inline std::vector<RecordNote> records_;
  static inline bool told_ = false;
};

}  // namespace jewelkin
