#pragma once

namespace jewelkin {
// Shown by --help and written to the log at start-up.
inline constexpr const char* kGameName = "Jewelkin";
const char* GameVersion();
}  // namespace jewelkin
