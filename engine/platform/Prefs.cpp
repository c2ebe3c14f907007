#include "engine/platform/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/base/TestReset.h"
#include "engine/platform/Clock.h"
#include "engine/platform/JsonLimits.h"
#include "engine/platform/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct PrefsState {
  std::map<std::string, std::string> values;
  fs::path dir;
  // Set when an unreadable store could not be moved aside: saving would destroy it.
  bool saveBlocked = false;
  Prefs::RenameFunction rename;
  std::vector<Prefs::SetAside> setAside;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

std::string ErrnoText() {
  return std::strerror(errno);
}

fs::path AsideName(const fs::path& file, int n) {
  const LocalDateTime now = Clock::Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  fs::path target = file;
  target += ".corrupt-" + std::string(stamp) + (n ? "-" + std::to_string(n) : "");
  return target;
}

bool WriteAll(int fd, const std::string& data);

// Moves an unreadable store out of the way under a name no other file has. Only a regular file
// is ever copied (where it cannot be renamed): copying a pipe or a device would wait on it.
bool MoveAside(const fs::path& file, std::string& movedTo, bool regular = true) {
  std::error_code ec;
  for (int n = 0; n < 1000; ++n) {
    const fs::path target = AsideName(file, n);
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    fs::rename(file, target, ec);
    if (!ec) {
      movedTo = target.string();
      return true;
    }
    if (!regular) return false;
    fs::copy_file(file, target, ec);
    if (!ec) {
      movedTo = target.string();
      return true;
    }
    return false;
  }
  return false;
}

// Writes the entries of a store that could not be used into a new file beside it, under a name no
// other file has; the file is created exclusively and never through a link.
bool WriteAside(const fs::path& file, const std::string& text, std::string& movedTo) {
  for (int n = 0; n < 1000; ++n) {
    const fs::path target = AsideName(file, n);
    const int fd =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) return false;
    movedTo = target.string();
    return true;
  }
  return false;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

enum class ReadResult { Missing, Read, NotAFile, TooLarge, Failed };

std::string KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// Reads the store without ever waiting on what is there: only a regular file of at most
// kMaxStoreBytes is read, opened without blocking and checked again once open (it may have been
// swapped meanwhile). `problem` says what was wrong with anything else.
ReadResult ReadStore(const fs::path& file, std::string& text, std::string& problem,
                     uintmax_t& bytes) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return ReadResult::Missing;  // a link to nothing is no store either
    problem = "cannot be read (" + ErrnoText() + ")";
    return ReadResult::Failed;
  }
  auto check = [&](const struct stat& now) {
    if (!S_ISREG(now.st_mode)) {
      problem = "is " + KindOfFile(now.st_mode) + ", not a file";
      return ReadResult::NotAFile;
    }
    if (static_cast<uintmax_t>(now.st_size) > Prefs::kMaxStoreBytes) {
      bytes = static_cast<uintmax_t>(now.st_size);
      problem = "holds " + std::to_string(bytes) + " bytes, more than a store's " +
                std::to_string(Prefs::kMaxStoreBytes);
      return ReadResult::TooLarge;
    }
    return ReadResult::Read;
  };
  if (const ReadResult r = check(st); r != ReadResult::Read) return r;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = "cannot be read (" + ErrnoText() + ")";
    return ReadResult::Failed;
  }
  struct stat now {};
  ReadResult result = ::fstat(fd, &now) == 0 ? check(now) : ReadResult::Failed;
  if (result == ReadResult::Failed) problem = "cannot be read (" + ErrnoText() + ")";
  // At most one byte past the bound is read: a file growing meanwhile is refused, not followed.
  char buffer[16 * 1024];
  while (result == ReadResult::Read) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = "cannot be read (" + ErrnoText() + ")";
      result = ReadResult::Failed;
      break;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > Prefs::kMaxStoreBytes) {
      bytes = text.size();
      problem = "grew past " + std::to_string(Prefs::kMaxStoreBytes) + " bytes while read";
      result = ReadResult::TooLarge;
    }
  }
  ::close(fd);
  if (result != ReadResult::Read) text.clear();
  return result;
}

}  // namespace

const std::vector<Prefs::SetAside>& Prefs::setAside() {
  return State().setAside;
}

void Prefs::Open(const fs::path& dataDir) {
  PrefsState& s = State();
  s.values.clear();
  s.saveBlocked = false;
  s.setAside.clear();
  s.dir = dataDir;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  const fs::path file = dataDir / "prefs.json";
  // A temporary file left by a crash before its rename is an unfinished save: the store itself
  // is still the previous, complete one.
  fs::remove(fs::path(file).concat(".tmp"), ec);
  std::string problem;
  std::string text;
  Prefs::SetAside::Kind kind = Prefs::SetAside::Kind::Unreadable;
  uintmax_t bytes = 0;
  bool regular = true;
  switch (ReadStore(file, text, problem, bytes)) {
    case ReadResult::Missing:
      return;
    case ReadResult::Read:
      break;
    case ReadResult::NotAFile:
      kind = Prefs::SetAside::Kind::NotAFile;
      regular = false;
      break;
    case ReadResult::TooLarge:
      kind = Prefs::SetAside::Kind::TooLarge;
      break;
    case ReadResult::Failed:
      break;
  }
  if (problem.empty()) {
    {
      nlohmann::json doc;
      try {
        doc = ParseBoundedJson<nlohmann::json>(text);
      } catch (const JsonDepthError& e) {
        problem = std::string("is refused: ") + e.what();
      } catch (const nlohmann::json::exception&) {
        problem = "is not valid JSON";
      }
      if (problem.empty() && !doc.is_object()) problem = "is not a JSON object";
      if (problem.empty()) {
        // A value that is not a string is set aside alone; every good key is kept.
        nlohmann::json bad = nlohmann::json::object();
        std::string badKeys;
        for (const auto& [key, value] : doc.items()) {
          if (value.is_string()) {
            s.values[key] = value.get<std::string>();
            continue;
          }
          bad[key] = value;
          badKeys += (badKeys.empty() ? "\"" : ", \"") + Log::Escape(key) + "\"";
        }
        if (bad.empty()) return;
        std::string movedTo;
        const bool written = WriteAside(file, bad.dump(1) + "\n", movedTo);
        const std::string why = ErrnoText();
        s.setAside.push_back({Prefs::SetAside::Kind::BadValues, movedTo, 0});
        if (written) {
          Log::Warning("Prefs: " + file.string() + " has values that are not strings under " +
                       badKeys + "; they are kept in " + movedTo + " and the other keys are used");
        } else {
          s.saveBlocked = true;
          Log::Error("Prefs: " + file.string() + " has values that are not strings under " +
                     badKeys + " and they could not be set aside (" + why +
                     "); the store is used but not saved");
        }
        return;
      }
    }
  }
  if (problem.empty()) return;
  s.values.clear();
  std::string movedTo;
  const bool moved = MoveAside(file, movedTo, regular);
  s.setAside.push_back({kind, movedTo, bytes});
  if (moved) {
    Log::Warning("Prefs: " + file.string() + " " + problem + "; kept as " + movedTo +
                 "; starting with an empty store");
  } else {
    s.saveBlocked = true;
    Log::Error("Prefs: " + file.string() + " " + problem +
               " and could not be moved aside; starting with an empty store that is not saved");
  }
}

std::optional<std::string> Prefs::GetString(const std::string& key) {
  const auto& values = State().values;
  const auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

void Prefs::SetString(const std::string& key, std::string value) {
  State().values[key] = std::move(value);
}

bool Prefs::HasKey(const std::string& key) {
  return State().values.count(key) != 0;
}

void Prefs::DeleteKey(const std::string& key) {
  State().values.erase(key);
}

fs::path Prefs::filePath() {
  const PrefsState& s = State();
  return s.dir.empty() ? fs::path() : s.dir / "prefs.json";
}

bool Prefs::Save() {
  PrefsState& s = State();
  if (s.dir.empty()) {
    Log::Error("Prefs: Save before Open; nothing written");
    return false;
  }
  if (s.saveBlocked) {
    Log::Error("Prefs: the unreadable store was not moved aside; not overwriting it");
    return false;
  }
  const fs::path file = s.dir / "prefs.json";
  const fs::path tmp = fs::path(file).concat(".tmp");
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : s.values) doc[key] = value;
  std::string text;
  try {
    text = doc.dump(1) + "\n";
  } catch (const nlohmann::json::exception& e) {  // a value that is not UTF-8
    Log::Error(std::string("Prefs: cannot encode the store: ") + e.what());
    return false;
  }

  auto fail = [&](const std::string& step) {
    Log::Error("Prefs: " + step + " failed for " + tmp.string() + ": " + ErrnoText());
    std::error_code ec;
    fs::remove(tmp, ec);
    return false;
  };
  // Created afresh, never through a link someone put in its place: a leftover is removed once.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), kFlags, 0600);
  if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0)
    fd = ::open(tmp.c_str(), kFlags, 0600);
  if (fd < 0) return fail("open");
  if (!WriteAll(fd, text)) {
    ::close(fd);
    return fail("write");
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("fsync");
  }
  if (::close(fd) != 0) return fail("close");
  const int renamed =
      s.rename ? s.rename(tmp.c_str(), file.c_str()) : std::rename(tmp.c_str(), file.c_str());
  if (renamed != 0) return fail("rename");
  const int dirFd = ::open(s.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || ::fsync(dirFd) != 0) {
    // The new store is in place; only its durability across a power cut is in doubt.
    Log::Warning("Prefs: could not flush the folder " + s.dir.string() + ": " + ErrnoText());
  }
  if (dirFd >= 0) ::close(dirFd);
#ifdef __EMSCRIPTEN__
  // In a browser the folder is a copy in memory of the page's IndexedDB store (the page mounts
  // it); the store is written back after every save so that closing the tab loses nothing.
  EM_ASM({
    if (Module.jewelkinSyncSave) Module.jewelkinSyncSave();
  });
  // The store refused the last write (full, or denied) and has taken none since: this save is in
  // memory only. The page has told the player why and logged it.
  if (StoreRefused()) return false;
#endif
  return true;
}

bool Prefs::StoreRefused() {
#ifdef __EMSCRIPTEN__
  return EM_ASM_INT(
             { return Module.jewelkinStoreRefused && Module.jewelkinStoreRefused() ? 1 : 0; }) != 0;
#else
  return false;
#endif
}

void Prefs::ResetForTests() {
  PrefsState& s = State();
  s.values.clear();
  s.dir.clear();
  s.saveBlocked = false;
  s.rename = nullptr;
  s.setAside.clear();
}

void Prefs::SetRenameForTests(RenameFunction rename) {
  State().rename = std::move(rename);
}

namespace {
const TestReset kReset{ResetStage::Stores, "Prefs", &Prefs::ResetForTests};
}  // namespace

}  // namespace engine
