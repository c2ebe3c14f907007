/*
 * Sends each message to the listener if one is set, otherwise to standard error or the browser
 * console, and in both cases also to the log file while one is open. The three level methods go
 * through Write, which shares one mutex-guarded state with SetDataDir and SetListenerForTests.
 * Escape touches no state; Write prints messages as they come, so callers escape outside text
 * first.
 */
#include "engine/platform/Log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#ifdef __EMSCRIPTEN__
#include <emscripten/console.h>
#endif

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  Log::Listener listener;
};

LogState& State() {
  static LogState state;
  return state;
}

constexpr std::uintmax_t kRotateBytes = 1u << 20;

void Write(LogLevel level, std::string_view message) {
  static constexpr const char* kTags[] = {"info", "warning", "error"};
  const char* tag = kTags[static_cast<int>(level)];
  LogState& s = State();
  // Held while the listener runs, and the mutex is not recursive: a listener must not log or call
  // SetDataDir.
  std::lock_guard lock(s.mutex);
  if (s.listener) {
    s.listener(level, message);
  } else {
#ifdef __EMSCRIPTEN__
    // In a browser each line goes to the page's console at its own level (standard error would
    // make every line a warning there).
    const std::string line = "[" + std::string(tag) + "] " + std::string(message);
    if (level == LogLevel::Info)
      emscripten_console_log(line.c_str());
    else if (level == LogLevel::Warning)
      emscripten_console_warn(line.c_str());
    else
      emscripten_console_error(line.c_str());
#else
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
#endif
  }
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
    std::fflush(s.file);
  }
}

}  // namespace

void Log::Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
  Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
  Write(LogLevel::Error, message);
}

void Log::SetDataDir(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  LogState& s = State();
  std::string failure;
  {
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (dir.empty()) return;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path path = dir / "log.txt";
    // The size is checked only here, so a log can outgrow the limit during a run; the rename
    // replaces an earlier log.old.txt.
    if (fs::exists(path, ec) && fs::file_size(path, ec) > kRotateBytes) {
      fs::rename(path, dir / "log.old.txt", ec);
    }
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) failure = "Log: cannot open " + path.string() + " for appending";
  }
  // Error takes the same mutex through Write, so the failure is reported only after the lock is
  // released.
  if (!failure.empty()) Error(failure);
}

void Log::SetListenerForTests(Listener listener) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.listener = std::move(listener);
}

std::string Log::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so UTF-8 bytes from 0x80 up pass unchanged instead of comparing as negative; 0x1B
    // splits into 1 and 11, giving \x1b.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine
