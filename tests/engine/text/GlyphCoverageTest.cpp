/*
 * Reads the packaged text and JSON files, reduces each to the characters that may be shown, and
 * asks the regular and the bold face for a glyph for each one. Gaps are gathered by character with
 * the files that use it, so one run reports them all instead of stopping at the first.
 */
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "engine/text/FontLibrary.h"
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
