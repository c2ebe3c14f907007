#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Utf.h"

// The web version ships Debian's two Noto Sans CJK collections cut down by
// tools/web/subset-fonts (built into JEWELKIN_WEB_FONTS by the normal build). These tests read
// the game's texts on their own and hold the cut fonts against them and against the full ones.

namespace {

namespace fs = std::filesystem;

const char* const kFaces[] = {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"};

fs::path Cut(const char* face) {
  return fs::path(JEWELKIN_WEB_FONTS) / face;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void CollectStrings(const nlohmann::json& j, std::string& out) {
  if (j.is_string()) {
    out += j.get<std::string>() + '\n';
  } else if (j.is_structured()) {
    for (const auto& [key, value] : j.items()) {
      if (j.is_object()) out += key + '\n';
      CollectStrings(value, out);
    }
  }
}

// A source's escaped characters: \uXXXX, \UXXXXXXXX and runs of \xNN bytes (UTF-8).
std::string Unescaped(const std::string& src) {
  auto hex = [&](size_t at, size_t n) {
    if (at + n > src.size()) return false;
    for (size_t k = at; k < at + n; ++k)
      if (!std::isxdigit(static_cast<unsigned char>(src[k]))) return false;
    return true;
  };
  std::string out;
  bool inBytes = false;
  for (size_t i = 0; i + 1 < src.size(); ++i) {
    const bool escape = src[i] == '\\';
    if (escape && src[i + 1] == 'x' && hex(i + 2, 2)) {
      out += static_cast<char>(std::stoul(src.substr(i + 2, 2), nullptr, 16));
      i += 3;
      inBytes = true;
      continue;
    }
    if (inBytes) out += '\n';
    inBytes = false;
    const size_t digits = !escape ? 0 : src[i + 1] == 'u' ? 4 : src[i + 1] == 'U' ? 8 : 0;
    if (digits && hex(i + 2, digits))
      engine::Utf::Append(
          out, static_cast<char32_t>(std::stoul(src.substr(i + 2, digits), nullptr, 16)));
  }
  return out;
}

// Every character the game may show from what it packages or writes in code, with where it is.
std::map<char32_t, std::set<std::string>> ShownCharacters() {
  std::map<char32_t, std::set<std::string>> shown;
  auto add = [&](const std::string& text, const std::string& where, bool onlyNonAscii) {
    for (size_t i = 0; i < text.size();) {
      const char32_t c = engine::Utf::Next(text, i);
      if (c < 0x20 || c == 0x7F || c == 0xFEFF || c == 0xFFFD || (onlyNonAscii && c < 0x80))
        continue;
      shown[c].insert(where);
    }
  };
  const fs::path assets = JEWELKIN_SOURCE_ASSETS;
  for (const auto& e : fs::recursive_directory_iterator(assets)) {
    const fs::path& p = e.path();
    const std::string ext = p.extension().string();
    if (!e.is_regular_file() || ext == ".png" || ext == ".ogg" || ext == ".wav") continue;
    std::string text = ReadFile(p);
    if (ext == ".json") {
      const auto j = nlohmann::json::parse(text, nullptr, false);
      EXPECT_FALSE(j.is_discarded()) << p << " is not JSON";
      text.clear();
      CollectStrings(j, text);
    }
    add(text, fs::relative(p, assets.parent_path()).string(), false);
  }
  const fs::path root = JEWELKIN_SOURCE_DIR;
  for (const char* dir : {"game", "engine"})
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string src = ReadFile(e.path());
      const std::string where = fs::relative(e.path(), root).string();
      add(src, where, true);
      add(Unescaped(src), where, true);
    }
  return shown;
}

std::string Hex(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

struct Font {
  explicit Font(const fs::path& file, long index, int size)
      : f(TTF_OpenFontIndex(file.string().c_str(), size, index)) {}
  ~Font() {
    if (f) TTF_CloseFont(f);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  TTF_Font* f;
};

class FontSubset : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0) << TTF_GetError();
    for (const char* face : kFaces) ASSERT_TRUE(fs::exists(Cut(face))) << Cut(face);
  }
  void TearDown() override {
    engine::GlyphAtlas::ClearAll();
    engine::FontLibrary::Shutdown();
    engine::FontLibrary::SetResolver(nullptr);
  }
  // The game's own font service reading the cut fonts, as the web version's packaged assets
  // hold them.
  static void UseCutFonts() {
    engine::FontLibrary::Shutdown();
    engine::FontLibrary::SetResolver(
        [](std::string_view path, std::string_view ext) -> std::optional<fs::path> {
          const fs::path p = fs::path(JEWELKIN_WEB_FONTS) /
                             (fs::path(std::string(path)).filename().string() + std::string(ext));
          return fs::exists(p) ? std::optional<fs::path>(p) : std::nullopt;
        });
  }
};

}  // namespace

// A character a text shows that the full font draws is in both cut faces; a new word in any
// language, in a packaged file or in code, fails here until the web fonts are cut again.
TEST_F(FontSubset, EveryShownCharacterTheFullFontHasIsKept) {
  const auto shown = ShownCharacters();
  ASSERT_GT(shown.size(), 500u);
  std::string report;
  size_t checked = 0;
  for (bool bold : {false, true}) {
    const Font full(engine::FontLibrary::FontFile(bold), engine::FontLibrary::FaceIndex(bold), 24);
    const Font cut(Cut(kFaces[bold]), 0, 24);
    ASSERT_TRUE(full.f && cut.f) << TTF_GetError();
    EXPECT_STREQ(TTF_FontFaceFamilyName(cut.f), engine::FontLibrary::kFamily);
    for (const auto& [c, where] : shown) {
      if (!TTF_GlyphIsProvided32(full.f, c)) continue;  // a picture (emoji) or a note's character
      ++checked;
      if (TTF_GlyphIsProvided32(cut.f, c)) continue;
      report += Hex(c) + (bold ? " (bold) in" : " in");
      for (const auto& w : where) report += " " + w;
      report += "\n";
    }
  }
  EXPECT_TRUE(report.empty()) << report << "run tools/web/subset-fonts";
  EXPECT_GT(checked, 1000u);
}

// What a player may type as a name: one character of each end of every set the fonts keep.
TEST_F(FontSubset, NameCharactersAreKept) {
  const std::u32string samples =
      U"AZaz09!~éñÿāōŪ"             // Latin, Latin-1, the macrons of Latin Extended-A
      U"ぁゖゝゞァヶーヽヾㇰㇿ"     // hiragana, katakana and their extensions
      U"ｦﾝﾞﾟ｡･ＡＺａｚ０９！～￥"   // half-width and full-width forms
      U"、。「」『』【】〜・…‥—“”"  // punctuation
      U"亜腕弌熙"                   // JIS X 0208 kanji, first and last of levels 1 and 2
      U"髙﨑德①Ⅹ㈱"                 // Windows' Japanese code page: NEC and IBM extensions
      U"𠮟塡剝頰"                   // jōyō kanji of 2010 beyond JIS X 0208
      U"αΩжЯ─┼※〒";                 // symbols, Greek, Cyrillic, box drawing
  for (int bold = 0; bold < 2; ++bold) {
    const Font cut(Cut(kFaces[bold]), 0, 24);
    ASSERT_TRUE(cut.f) << TTF_GetError();
    for (char32_t c : samples) EXPECT_TRUE(TTF_GlyphIsProvided32(cut.f, c)) << Hex(c) << bold;
    // Hangul and colour emoji are cut (the game writes neither): they take the missing box.
    EXPECT_FALSE(TTF_GlyphIsProvided32(cut.f, U'한'));
  }
}

// A kept glyph draws exactly as from Debian's file: same metrics, same pixels, same line.
TEST_F(FontSubset, KeptGlyphsDrawAsTheFullFont) {
  const std::u32string samples = U"Aagé!あア漢字冒険魔王ジュエル★⇒㊍「」ｱ０髙";
  for (bool bold : {false, true})
    for (int size : {13, 30, 64}) {
      const Font full(engine::FontLibrary::FontFile(bold), engine::FontLibrary::FaceIndex(bold),
                      size);
      const Font cut(Cut(kFaces[bold]), 0, size);
      ASSERT_TRUE(full.f && cut.f) << TTF_GetError();
      for (TTF_Font* f : {full.f, cut.f}) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
      EXPECT_EQ(TTF_FontAscent(full.f), TTF_FontAscent(cut.f));
      EXPECT_EQ(TTF_FontDescent(full.f), TTF_FontDescent(cut.f));
      EXPECT_EQ(TTF_FontLineSkip(full.f), TTF_FontLineSkip(cut.f));
      for (char32_t c : samples) {
        int a[5] = {}, b[5] = {};
        ASSERT_EQ(TTF_GlyphMetrics32(full.f, c, &a[0], &a[1], &a[2], &a[3], &a[4]), 0);
        ASSERT_EQ(TTF_GlyphMetrics32(cut.f, c, &b[0], &b[1], &b[2], &b[3], &b[4]), 0);
        EXPECT_EQ(std::vector<int>(a, a + 5), std::vector<int>(b, b + 5)) << Hex(c) << size;
        SDL_Surface* sa = TTF_RenderGlyph32_Blended(full.f, c, SDL_Color{255, 255, 255, 255});
        SDL_Surface* sb = TTF_RenderGlyph32_Blended(cut.f, c, SDL_Color{255, 255, 255, 255});
        ASSERT_TRUE(sa && sb) << Hex(c);
        ASSERT_EQ(sa->w, sb->w);
        ASSERT_EQ(sa->h, sb->h);
        bool same = true;
        for (int y = 0; y < sa->h && same; ++y)
          same = std::memcmp(static_cast<const uint8_t*>(sa->pixels) + y * sa->pitch,
                             static_cast<const uint8_t*>(sb->pixels) + y * sb->pitch,
                             static_cast<size_t>(sa->w) * 4) == 0;
        EXPECT_TRUE(same) << Hex(c) << " at " << size << (bold ? " bold" : "");
        SDL_FreeSurface(sa);
        SDL_FreeSurface(sb);
      }
    }
}

// A name character the cut fonts lack (Hangul here) still shows: the game's glyph cache draws
// the font's missing-glyph box, with width and an advance, where the character stands.
TEST_F(FontSubset, AMissingCharacterDrawsTheBox) {
  UseCutFonts();
  ASSERT_EQ(engine::FontLibrary::FontFile(false), Cut(kFaces[0]));
  EXPECT_FALSE(engine::GlyphAtlas::IsProvided(U'한'));
  for (bool bold : {false, true}) {
    engine::GlyphAtlas& atlas = engine::GlyphAtlas::For(bold, 30);
    const engine::Glyph box = atlas.Get(U'한');
    const engine::Glyph kept = atlas.Get(U'漢');
    EXPECT_NE(box.texture, nullptr);
    EXPECT_GT(box.width, 5);
    EXPECT_GT(box.height, 10);
    EXPECT_GT(box.advance, 10);
    EXPECT_EQ(box.advance, kept.advance);  // a full-width cell, as the missing one would take
  }
}
