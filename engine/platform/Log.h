#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The game's log: every line goes to standard error and, once a data folder is known, is
// appended to <data-dir>/log.txt (flushed per line, so a crash loses nothing already logged).
struct Log {
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  // Opens <dir>/log.txt for appending (creating the folder); a log over 1 MiB is moved to
  // log.old.txt first. An empty path closes the file.
  static void SetDataDir(const std::filesystem::path& dir);
  // Text from outside (a key name, a file's contents) for a log line: control characters and
  // DEL as \n, \t or \xNN, so a stored name cannot forge or hide log lines.
  static std::string Escape(std::string_view text);

  // Tests observe what was logged; a listener also silences standard error while set.
  using Listener = std::function<void(LogLevel, std::string_view)>;
  static void SetListenerForTests(Listener listener);
};

}  // namespace engine
