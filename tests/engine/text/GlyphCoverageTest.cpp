#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf.h"

namespace {

namespace fs = std::filesystem;

// Object keys are collected as well as values, array indexes are not: {"a":["b"]} gives a and b,
// each ended by a line feed that the glyph check skips.
void CollectStrings(const nlohmann::json& j, std::string& out) {
  if (j.is_string()) {
    out += j.get<std::string>();
    out += '\n';
  } else if (j.is_array() || j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      if (j.is_object()) out += key + '\n';
      CollectStrings(value, out);
    }
  }
}

// A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Fonts are opened from dir (by file name) instead of the packaged assets: the web build's cut.
void UseFontsFrom(const fs::path& dir) {
  engine::FontLibrary::SetResolver([dir](std::string_view path,
                                         std::string_view ext) -> std::optional<fs::path> {
    const fs::path p = dir / (fs::path(std::string(path)).filename().string() + std::string(ext));
    return fs::exists(p) ? std::optional<fs::path>(p) : std::nullopt;
  });
}

}  // namespace

// Every character the game can show from its packaged texts, scenes and templates (and the
// engine gallery) has a glyph in both faces, so no screen ever shows a missing-glyph box.
TEST(GlyphCoverage, EveryPackagedCharacterHasAGlyph) {
  const fs::path assets = JEWELKIN_SOURCE_ASSETS;
  std::vector<fs::path> files;
  for (const char* dir : {"Text", "Scenes", "Templates"}) {
    if (!fs::is_directory(assets / dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(assets / dir))
      if (e.is_regular_file() &&
          (e.path().extension() == ".txt" || e.path().extension() == ".json"))
        files.push_back(e.path());
  }
  ASSERT_FALSE(files.empty());

  TTF_Font* faces[2] = {engine::FontLibrary::Get(false, 24), engine::FontLibrary::Get(true, 24)};
  std::map<char32_t, std::set<std::string>> missing;
  size_t characters = 0;
  for (const fs::path& f : files) {
    std::string text = ReadFile(f);
    if (f.filename() == "Monsters.txt") {
      // The catalogue's first column is a note for its editors that the game never reads.
      std::string shown;
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        // A line without a tab adds only a line feed.
        shown += (tab == std::string::npos ? std::string() : line.substr(tab + 1)) + '\n';
      }
      text = shown;
    }
    if (f.extension() == ".json") {
      // With exceptions off, bad JSON comes back as a discarded value, so the assertion can name
      // the file.
      const auto j = nlohmann::json::parse(text, nullptr, false);
      ASSERT_FALSE(j.is_discarded()) << f << " is not JSON";
      // Checking the parsed strings instead of the raw text turns escapes into the characters they
      // stand for.
      text.clear();
      CollectStrings(j, text);
    }
    // Next moves i past the bytes it decodes, so the loop has no step of its own.
    for (size_t i = 0; i < text.size();) {
      const char32_t c = engine::Utf::Next(text, i);
      // Line breaks, tabs and the byte order mark need no glyph.
      if (c == '\n' || c == '\r' || c == '\t' || c == 0xFEFF) continue;
      ++characters;
      for (TTF_Font* face : faces)
        if (!TTF_GlyphIsProvided32(face, c))
          missing[c].insert(fs::relative(f, assets.parent_path()).string());
    }
  }
  std::string report;
  for (const auto& [c, where] : missing) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    report += std::string(buf) + " in";
    for (const auto& w : where) report += " " + w;
    report += "\n";
  }
  EXPECT_TRUE(missing.empty()) << report;
  // Counts occurrences, not distinct characters, and keeps the test from passing on nearly empty
  // input.
  EXPECT_GT(characters, 1000u);
}

// Names typed of every letter of Latin Extended-A and B, Greek and Cyrillic draw, in the desktop
// version's faces and in the web version's cut of them: each letter comes from a face that has
// it (the Japanese face, or else the fallback), never as the missing-glyph box, at the width that
// face gives it.
TEST(GlyphCoverage, EveryLetterOfATypedNameDraws) {
  struct Range {
    const char* script;
    char32_t first, last;
  };
  const Range ranges[] = {{"Latin Extended-A", 0x0100, 0x017F},
                          {"Latin Extended-B", 0x0180, 0x024F},
                          {"Greek", 0x0386, 0x03CE},
                          {"Cyrillic", 0x0400, 0x045F}};
  const std::optional<fs::path> web_fonts =
      fs::exists(fs::path(JEWELKIN_WEB_FONTS) / "DejaVuSans.ttf")
          ? std::optional<fs::path>(JEWELKIN_WEB_FONTS)
          : std::nullopt;
  for (const bool web : {false, true}) {
    SCOPED_TRACE(web ? "web fonts" : "desktop fonts");
    engine::GlyphAtlas::ClearAll();
    engine::FontLibrary::Shutdown();
    if (web) {
      ASSERT_TRUE(web_fonts) << "the web fonts are cut by the build";
      UseFontsFrom(*web_fonts);
    }
    std::map<std::string, std::string> missing;
    size_t letters = 0;
    for (const Range& r : ranges) {
      // Names of 12 letters each, as a player would type them.
      for (char32_t start = r.first; start <= r.last; start += 12) {
        std::string name;
        for (char32_t c = start; c < start + 12 && c <= r.last; ++c)
          if (c != 0x0387 && !(c >= 0x038B && c <= 0x038D && c != 0x038C) && c != 0x03A2)
            engine::Utf::Append(name, c);
        for (const bool bold : {false, true}) {
          engine::GlyphAtlas& atlas = engine::GlyphAtlas::For(bold, 32);
          for (size_t i = 0; i < name.size();) {
            const char32_t c = engine::Utf::Next(name, i);
            ++letters;
            TTF_Font* face = engine::FontLibrary::FaceFor(c, bold, 32);
            const engine::Glyph& g = atlas.Get(c);
            int minx, maxx, miny, maxy, advance = -1;
            TTF_GlyphMetrics32(face, c, &minx, &maxx, &miny, &maxy, &advance);
            if (!TTF_GlyphIsProvided32(face, c) || !g.texture || g.advance != advance) {
              char hex[16];
              std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(c));
              missing[r.script] += hex;
            }
          }
        }
      }
    }
    std::string report;
    for (const auto& [script, codes] : missing) report += std::string(script) + ":" + codes + "\n";
    EXPECT_TRUE(missing.empty()) << report;
    EXPECT_GT(letters, 1000u);
    engine::FontLibrary::SetResolver(nullptr);
  }
  engine::GlyphAtlas::ClearAll();
  engine::FontLibrary::Shutdown();
}

// A name of emoji draws each as a colour picture from the emoji face, in the desktop version's
// face and in the web version's cut of it: every emoji Debian's face maps in the pictograph
// blocks a phone's keyboard offers, and a typed name with a fox and sushi laid out whole, each
// picture about the size of the letters around it, none the missing-glyph box.
TEST(GlyphCoverage, EveryEmojiOfATypedNameDrawsInColour) {
  const std::optional<fs::path> web_fonts =
      fs::exists(fs::path(JEWELKIN_WEB_FONTS) / "NotoColorEmoji.ttf")
          ? std::optional<fs::path>(JEWELKIN_WEB_FONTS)
          : std::nullopt;
  std::vector<std::string> warnings;
  engine::Log::SetListenerForTests([&](engine::LogLevel level, std::string_view line) {
    if (level != engine::LogLevel::Info) warnings.emplace_back(line);
  });
  for (const bool web : {false, true}) {
    SCOPED_TRACE(web ? "web fonts" : "desktop fonts");
    engine::GlyphAtlas::ClearAll();
    engine::FontLibrary::Shutdown();
    if (web) {
      ASSERT_TRUE(web_fonts) << "the web fonts are cut by the build";
      UseFontsFrom(*web_fonts);
    }
    TTF_Font* emoji = engine::FontLibrary::GetEmoji();
    ASSERT_NE(emoji, nullptr);
    // Every emoji of the pictograph blocks: from the emoji face, in colour, at the text's size.
    size_t drawn = 0;
    std::string missing;
    const std::pair<char32_t, char32_t> blocks[] = {{0x1F300, 0x1F5FF},
                                                    {0x1F600, 0x1F64F},
                                                    {0x1F680, 0x1F6FF},
                                                    {0x1F900, 0x1F9FF},
                                                    {0x1FA70, 0x1FAFF}};
    engine::GlyphAtlas& atlas = engine::GlyphAtlas::For(false, 32);
    for (const auto& [first, last] : blocks)
      for (char32_t c = first; c <= last; ++c) {
        if (!TTF_GlyphIsProvided32(emoji, c)) continue;
        const engine::Glyph& g = atlas.Get(c);
        ++drawn;
        if (engine::FontLibrary::FaceFor(c, false, 32) != emoji || !g.texture || !g.colour ||
            std::max(g.width, g.height) < 12 || std::max(g.width, g.height) > 44 ||
            g.advance < 28 || g.advance > 48) {
          char hex[16];
          std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(c));
          missing += hex;
        }
      }
    EXPECT_TRUE(missing.empty()) << missing;
    EXPECT_GT(drawn, 1000u);

    // A name laid out: every character has its quad, the emoji as pictures, on the line.
    engine::TextSettings s;
    s.rect = engine::Rect{0, 0, 800, 100};
    s.fontSize = 40;
    s.richText = false;
    engine::TextLayout layout;
    layout.Layout("Kit\U0001F98A\U0001F363ね", s);  // Kit, fox, sushi, ne
    // One quad a UTF-16 unit: an emoji's second unit is an empty continuation.
    std::vector<engine::TextQuad> q;
    for (const engine::TextQuad& quad : layout.quads())
      if (quad.texture) q.push_back(quad);
    ASSERT_EQ(q.size(), 6u);
    for (size_t i = 0; i < q.size(); ++i) EXPECT_EQ(q[i].picture, i == 3 || i == 4) << i;
    const float letter = q[5].v[0].y - q[5].v[3].y;  // ね's height
    for (size_t i : {3u, 4u}) {
      const float h = q[i].v[0].y - q[i].v[3].y;
      EXPECT_GT(h, 0.8f * letter) << i;
      EXPECT_LT(h, 1.6f * letter) << i;
      EXPECT_GE(q[i].pen.x, q[i - 1].pen.x + q[i - 1].advance - 0.5f) << i;  // no overlap
      EXPECT_GE(q[i].advance, 0.9f * letter) << i;
    }
    engine::FontLibrary::SetResolver(nullptr);
  }
  engine::Log::SetListenerForTests(nullptr);
  EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings.front());
  engine::GlyphAtlas::ClearAll();
  engine::FontLibrary::Shutdown();
}
