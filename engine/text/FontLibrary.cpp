/*
 * Opens SDL_ttf faces on first request, keeps them in one shared state and sets each to the size a
 * caller asks for. FaceFor starts with the main face from Get and goes on to the fallback and
 * emoji faces until one has the character. A main face that cannot be opened throws, while a
 * missing fallback or emoji face is remembered and gives null. When a pack with font files
 * arrives, a hook sets a flag; SwapInArrivedFaces later sees it, clears the glyphs and closes the
 * faces, so that the next request opens the new files.
 */
#include "engine/text/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/platform/AssetPacks.h"
#include "engine/platform/Assets.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {

namespace {

using Resolver =
    std::function<std::optional<std::filesystem::path>(std::string_view, std::string_view)>;

std::optional<std::filesystem::path> DefaultResolve(std::string_view path, std::string_view ext) {
  return Assets::Resolve(path, ext);
}

struct State {
  Resolver resolve = DefaultResolve;
  struct Face {
    TTF_Font* font = nullptr;
    // The size the open font is set to now; Resized compares against it to skip needless changes.
    int size = 0;
  };
  Face faces[4];  // by italic << 1 | bold
  Face fallback[4];
  bool fallbackMissing[2] = {false, false};  // looked for and not packaged
  TTF_Font* emoji = nullptr;
  bool emojiMissing = false;
  // Place of the wanted face in each collection file, regular then bold; -1 until FaceIndex has
  // found it.
  long faceIndex[2] = {-1, -1};
};

State& S() {
  static State s;
  return s;
}

void EnsureInit() {
  if (!TTF_WasInit() && TTF_Init() != 0)
    throw FontError(std::string("font engine: ") + TTF_GetError());
}

}  // namespace

void FontLibrary::SetResolver(Resolver r) {
  // An empty resolver puts the default back, since calling an empty std::function would throw.
  S().resolve = r ? std::move(r) : DefaultResolve;
}

std::filesystem::path FontLibrary::FontFile(bool bold) {
  const char* name = bold ? "Fonts/NotoSansCJK-Bold" : "Fonts/NotoSansCJK-Regular";
  auto p = S().resolve(name, ".ttc");
  if (!p) throw FontError(std::string("font not found: ") + name + ".ttc");
  return *p;
}

long FontLibrary::FaceIndex(bool bold) {
  // A reference, so the assignment in the loop below fills the cache. A search that throws leaves
  // -1, and the next call searches again.
  long& cached = S().faceIndex[bold ? 1 : 0];
  if (cached >= 0) return cached;
  EnsureInit();
  const std::string file = FontFile(bold).string();
  // Face 0 is opened just to learn how many faces the file holds.
  TTF_Font* first = TTF_OpenFontIndex(file.c_str(), 12, 0);
  if (!first) throw FontError("font " + file + ": " + TTF_GetError());
  const long faces = TTF_FontFaces(first);
  TTF_CloseFont(first);
  for (long i = 0; i < faces; ++i) {
    TTF_Font* f = TTF_OpenFontIndex(file.c_str(), 12, i);
    if (!f) continue;
    // The name belongs to the font, so it is compared before the font is closed.
    const char* family = TTF_FontFaceFamilyName(f);
    const bool match = family && std::strcmp(family, kFamily) == 0;
    TTF_CloseFont(f);
    if (match) return cached = i;
  }
  throw FontError("font " + file + " has no face \"" + kFamily + "\"");
}

namespace {

// A face just opened: hinted and styled the same way for the main and the fallback font.
TTF_Font* Opened(State::Face& face, TTF_Font* f, int pixelSize, bool italic) {
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  if (italic) TTF_SetFontStyle(f, TTF_STYLE_ITALIC);
  face = {f, pixelSize};
  return f;
}

// An open face set to the size asked for (one face serves every size).
TTF_Font* Resized(State::Face& face, int pixelSize) {
  if (face.size != pixelSize) {
    if (TTF_SetFontSize(face.font, pixelSize) != 0)
      throw FontError(std::string("font size ") + std::to_string(pixelSize) + ": " +
                      TTF_GetError());
    // Recorded only once the change has succeeded, so a failed one is tried again on the next
    // request.
    face.size = pixelSize;
  }
  return face.font;
}

}  // namespace

TTF_Font* FontLibrary::GetFallback(bool bold, int pixelSize, bool italic) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  State& st = S();
  // Upright regular is slot 0, upright bold 1, slanted regular 2 and slanted bold 2 | 1 = 3.
  State::Face& face = st.fallback[(italic ? 2 : 0) | (bold ? 1 : 0)];
  if (!face.font) {
    // The mark is kept per weight, so upright and slanted share it, and a missing file is not
    // looked for again with every character.
    if (st.fallbackMissing[bold ? 1 : 0]) return nullptr;
    EnsureInit();
    const auto file = st.resolve(bold ? "Fonts/DejaVuSans-Bold" : "Fonts/DejaVuSans", ".ttf");
    TTF_Font* f = file ? TTF_OpenFont(file->string().c_str(), pixelSize) : nullptr;
    if (!f) {
      st.fallbackMissing[bold ? 1 : 0] = true;
      return nullptr;
    }
    return Opened(face, f, pixelSize, italic);
  }
  return Resized(face, pixelSize);
}

TTF_Font* FontLibrary::GetEmoji() {
  State& st = S();
  if (st.emoji || st.emojiMissing) return st.emoji;
  EnsureInit();
  const auto file = st.resolve("Fonts/NotoColorEmoji", ".ttf");
  // A bitmap face has no scalable size: the size given picks its first (only) bitmap size.
  st.emoji = file ? TTF_OpenFont(file->string().c_str(), 0) : nullptr;
  st.emojiMissing = st.emoji == nullptr;
  return st.emoji;
}

float FontLibrary::EmojiPixelsPerEm() {
  // The face's line, from the top of its ascent to the bottom of its descent, is 128 pixels in
  // its 109-pixel em (Debian's file); the web version's smaller cut keeps that proportion.
  constexpr float kLinePerEm = 128.f / 109.f;
  TTF_Font* f = GetEmoji();
  // SDL_ttf gives the descent as a negative number, so subtracting it adds the depth: ascent 100
  // and descent -28 make a line of 128, and 128 / (128 / 109) is 109 pixels per em. Without a
  // usable line the result is still above zero, as callers divide by it.
  const int line = f ? TTF_FontAscent(f) - TTF_FontDescent(f) : 0;
  return line > 0 ? static_cast<float>(line) / kLinePerEm : 109.f;
}

bool FontLibrary::IsEmojiFace(const TTF_Font* f) {
  return f && f == S().emoji;
}

TTF_Font* FontLibrary::FaceFor(char32_t c, bool bold, int pixelSize, bool italic) {
  TTF_Font* main = Get(bold, pixelSize, italic);
  if (TTF_GlyphIsProvided32(main, c)) return main;
  // Pictographs (U+1F000 on) come in colour before the fallback's line drawings of some of them.
  TTF_Font* emoji = c >= 0x1F000 ? GetEmoji() : nullptr;
  if (emoji && TTF_GlyphIsProvided32(emoji, c)) return emoji;
  TTF_Font* fallback = GetFallback(bold, pixelSize, italic);
  if (fallback && TTF_GlyphIsProvided32(fallback, c)) return fallback;
  // For characters below U+1F000 this is the first try of the emoji face, so the fallback's
  // drawing wins for them.
  emoji = GetEmoji();
  return emoji && TTF_GlyphIsProvided32(emoji, c) ? emoji : main;
}

TTF_Font* FontLibrary::Get(bool bold, int pixelSize, bool italic) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  State::Face& face = S().faces[(italic ? 2 : 0) | (bold ? 1 : 0)];
  if (!face.font) {
    EnsureInit();
    // Throws before the slot is filled, so a failed Get leaves it empty and the next call starts
    // afresh.
    const long index = FaceIndex(bold);
    TTF_Font* f = TTF_OpenFontIndex(FontFile(bold).string().c_str(), pixelSize, index);
    if (!f) throw FontError(std::string("font: ") + TTF_GetError());
    return Opened(face, f, pixelSize, italic);
  }
  return Resized(face, pixelSize);
}

size_t FontLibrary::OpenFaceCount() {
  size_t n = 0;
  for (const auto& face : S().faces) n += face.font != nullptr;
  return n;
}

namespace {
bool g_arrived = false;
// Initialising this constant is what registers the hook. The hook only sets the flag; the open
// faces stay usable until SwapInArrivedFaces runs.
const bool kHooked = [] {
  AssetPacks::AddArrivalHook([](const AssetPacks::Pack& pack) {
    for (const std::string& f : pack.files)
      if (f.rfind("Fonts/", 0) == 0) g_arrived = true;
  });
  return true;
}();
}  // namespace

bool FontLibrary::SwapInArrivedFaces() {
  if (!g_arrived) return false;
  g_arrived = false;
  GlyphAtlas::ClearAll();  // before the faces it read from close
  Shutdown();
  // Shutdown keeps these, but the new files may hold their faces in another order, so the search
  // must run again.
  S().faceIndex[0] = S().faceIndex[1] = -1;
  return true;
}

// Font pointers handed out earlier are dead after this. The missing marks are cleared too, so a
// later request looks for the files again; the resolver stays as set.
void FontLibrary::Shutdown() {
  for (auto* faces : {S().faces, S().fallback})
    for (int i = 0; i < 4; ++i) {
      if (faces[i].font) TTF_CloseFont(faces[i].font);
      faces[i] = {};
    }
  S().fallbackMissing[0] = S().fallbackMissing[1] = false;
  if (S().emoji) TTF_CloseFont(S().emoji);
  S().emoji = nullptr;
  S().emojiMissing = false;
}

}  // namespace engine
