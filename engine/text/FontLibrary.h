#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace engine {

struct FontError : std::runtime_error {
  using runtime_error::runtime_error;
};

// The game's two faces, Noto Sans CJK JP regular and bold, from the packaged assets
// (Fonts/NotoSansCJK-{Regular,Bold}.ttc, placed there by the build). The collection files hold
// several regional faces; the Japanese one is picked by its family name, so Japanese texts get
// Japanese glyph shapes. A character the Japanese face lacks (most of Latin Extended, Greek
// beyond the JIS set, Cyrillic's extensions) is drawn from the fallback faces, DejaVu Sans
// regular and bold (Fonts/DejaVuSans{,-Bold}.ttf), so a typed name always draws.
class FontLibrary {
 public:
  static constexpr const char* kFamily = "Noto Sans CJK JP";
  // The face set to a pixel size (1 to kMaxPixelSize); throws FontError when the file is missing.
  // Italic is the upright face slanted as it is rasterised (the faces have no italic).
  // At most four faces are ever open (regular and bold, upright and slanted): every size shares
  // its face, which Get sets to the size asked for, so the pointer is for use at once, before
  // the next Get.
  static TTF_Font* Get(bool bold, int pixelSize, bool italic = false);
  // The fallback face at a pixel size, like Get; null when the build packaged none.
  static TTF_Font* GetFallback(bool bold, int pixelSize, bool italic = false);
  // The emoji face (Fonts/NotoColorEmoji.ttf): colour pictures in one bitmap size, which the
  // glyph cache scales to the size asked for; null when the build packaged none.
  static TTF_Font* GetEmoji();
  // The emoji face's pixels per em: its bitmaps are drawn at pixelSize / this.
  static float EmojiPixelsPerEm();
  static bool IsEmojiFace(const TTF_Font* f);
  // The face that draws c: the game's face when it has c, else the fallback or the emoji face
  // (pictographs from U+1F000 on try the emoji face first), else the game's face (its
  // missing-glyph box). For use at once, like Get.
  static TTF_Font* FaceFor(char32_t c, bool bold, int pixelSize, bool italic = false);
  static constexpr int kMaxPixelSize = 512;
  static size_t OpenFaceCount();  // of the game's faces (the fallback has four more at most)
  static std::filesystem::path FontFile(bool bold);
  static long FaceIndex(bool bold);
  // How asset paths become files (the default is Assets::Resolve).
  static void SetResolver(
      std::function<std::optional<std::filesystem::path>(std::string_view, std::string_view)>);
  static void Shutdown();
  // The web version starts on a small cut of the faces (the title's characters and the first of
  // a typed name's) and downloads the whole ones after it, under the same names. Once they have
  // landed (AssetPacks), this closes the cut and drops every rendered glyph, so that texts lay
  // out again from the whole faces: called where nothing shows (under a screen change's fade).
  // True when it swapped.
  static bool SwapInArrivedFaces();
};

}  // namespace engine
