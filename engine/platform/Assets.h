#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AssetError : std::runtime_error {
  using runtime_error::runtime_error;
};

// Packaged assets by path without extension ("Text/Monsters", "Sprites/Icon/Gem").
// Search order: the overlay folder (--assets-overlay), then the committed assets folder
// (JEWELKIN_SOURCE_ASSETS), then the build's assets folder (JEWELKIN_BUILD_ASSETS, fonts).
// Paths are relative, '/'-separated, without "." or ".." parts: anything else names no asset.
struct Assets {
  static void SetOverlay(std::filesystem::path dir);  // empty: no overlay
  // Tests that bring their own assets in an overlay switch the committed and build folders off,
  // so that a file they leave out is really missing.
  static void SetPackagedRootsForTests(bool enabled);
  static const std::filesystem::path& overlay();

  // The extension a kind of asset is stored with, by its top folder: Text/ ".txt",
  // Sprites/ ".png", Templates/ Scenes/ EmojiData/ ".json", Fonts/ ".ttc"; "" when unknown.
  static std::string_view ExtensionFor(std::string_view path);

  // The file that serves path + ext ("png" and ".png" both work; an empty ext uses
  // ExtensionFor). nullopt when no root has it or the path is not a valid asset path.
  static std::optional<std::filesystem::path> Resolve(std::string_view path, std::string_view ext);
  static bool Exists(std::string_view path, std::string_view ext);

  // UTF-8 text of "<path>.txt" without a leading byte-order mark. Throws AssetError naming the
  // path when it is missing, unreadable or not UTF-8.
  static std::string ReadText(std::string_view path);
  // "<path>.json" parsed keeping key order. Throws AssetError naming the path (and the parse
  // error) when it is missing or malformed.
  static nlohmann::ordered_json ReadJson(std::string_view path);
  // Raw bytes of path + ext (PNG sprites and the like). Throws AssetError when missing.
  static std::vector<unsigned char> ReadBytes(std::string_view path, std::string_view ext);

  static bool IsValidPath(std::string_view path);
  static bool IsValidUtf8(std::string_view text);
};

}  // namespace engine
