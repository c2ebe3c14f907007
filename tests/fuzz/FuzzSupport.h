#pragma once

// Shared by the libFuzzer harnesses: a quiet log, a fixed clock, and the packaged text of an
// asset for the harnesses that need the game's own catalogue.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/Assets.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

namespace jewelkin::fuzz {

inline void QuietLog() {
  engine::Log::SetListenerForTests([](engine::LogLevel, std::string_view) {});
}

inline void FixedClock() {
  engine::Clock::SetFixed(engine::LocalDateTime{2026, 12, 23, 14, 20, 0, 0});
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A property the harness checks failed: stop here, so libFuzzer keeps the input as a crash.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

}  // namespace jewelkin::fuzz
