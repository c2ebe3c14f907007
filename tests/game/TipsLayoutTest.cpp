/*
 * Lays out each packaged tip in the box of the fader's text node and checks where its lines break.
 * Font size, line spacing and box size come from the scene's JSON, found by walking its tree, and
 * the tips come from the text asset as ResourceManager splits it. The layout gives characters with
 * pen positions, which are grouped back into lines. Each line that continues a paragraph is then
 * tested for a lone last word and for a mark that may not open a line.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/text/TextLayout.h"
#include "engine/text/Utf.h"
#include "game/monsters/ResourceManager.h"

namespace jewelkin {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = JEWELKIN_SOURCE_ASSETS;

// A file that cannot be opened gives an empty string, not an error; for the scene, the JSON parser
// then throws on the empty input.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The node of the fader's tips text in its packaged scene.
const nlohmann::json* FindNode(const nlohmann::json& node, const std::string& name) {
  if (node.is_object() && node.value("name", "") == name) return &node;
  if (node.is_object() || node.is_array())
    for (const auto& child : node)
      if (const nlohmann::json* found = FindNode(child, name)) return found;
  return nullptr;
}

struct ShownLine {
  std::u32string text;
  bool opensParagraph = false;  // the first line after a line feed (or of the text)
  bool closesParagraph = false;
};

// The lines as laid out, read back from the pen positions of the characters.
std::vector<ShownLine> Lines(const engine::TextLayout& l) {
  std::vector<ShownLine> out;
  bool feed = true;
  float y = 0;
  const auto& chars = l.chars();
  for (size_t i = 0; i < chars.size(); ++i) {
    const engine::RichChar& c = chars[i];
    if (c.kind != engine::RichChar::kChar) continue;
    if (c.cp == '\n') {
      if (!out.empty()) out.back().closesParagraph = true;
      feed = true;
      continue;
    }
    const float pen = l.quads()[i].pen.y;
    // A line feed draws nothing, so the first character after it opens a line through the flag; a
    // wrapped line shows itself by a new pen height. The heights are compared exactly, so
    // characters of one line must share the very same value.
    if (feed || out.empty() || pen != y) {
      out.push_back(ShownLine{{}, feed, false});
      y = pen;
      feed = false;
    }
    out.back().text.push_back(c.cp);
  }
  if (!out.empty()) out.back().closesParagraph = true;
  return out;
}

bool IsMark(char32_t c) {
  return std::u32string_view(U"、。，．！？」』）・：ー…!?.,:;)").find(c) != std::u32string::npos;
}

// A lone word (no blank inside), or Japanese of at most two characters besides its marks (the
// tail of a word broken across the lines reads as one).
bool IsOrphan(const std::u32string& line) {
  std::u32string t = line;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  if (t.empty()) return false;
  bool japanese = false;
  int letters = 0;
  for (char32_t c : t) {
    if (c >= 0x3000) japanese = true;
    if (!IsMark(c)) ++letters;
  }
  // Marks do not count: "です。" has two letters and is an orphan, "ました。" has three and is not.
  if (japanese) return letters <= 2;
  return t.find(U' ') == std::u32string::npos;
}

std::string Utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) engine::Utf::Append(out, c);
  return out;
}

TEST(TipsLayout, NoTipEndsAParagraphOnALoneWordOrStartsALineWithAClosingMark) {
  const auto scene = nlohmann::json::parse(ReadFile(kAssets / "Scenes" / "Fader.json"));
  const nlohmann::json* node = FindNode(scene, "Text_Tips");
  ASSERT_NE(node, nullptr);
  const auto& text = (*node)["components"]["Text"];
  engine::TextSettings s;
  s.fontSize = text.at("fontSize").get<int>();
  s.lineSpacing = text.value("lineSpacing", 1.f);
  s.alignment = engine::TextAnchor::MiddleCenter;
  const float width = (*node)["rect"]["size"][0].get<float>();
  const float height = (*node)["rect"]["size"][1].get<float>();
  // The box is centred on the origin, so its corner lies half the size to the negative side on
  // both axes.
  s.rect = engine::Rect{-width / 2, -height / 2, width, height};

  const auto tips = ResourceManager::SplitTips(ReadFile(kAssets / "Text" / "Tips.txt"));
  ASSERT_EQ(tips.size(), 31u);  // the packaged thirty and the advertisement's
  engine::TextLayout layout;
  for (const std::string& tip : tips) {
    SCOPED_TRACE(tip);
    layout.Layout(tip, s);
    const auto lines = Lines(layout);
    EXPECT_LE(layout.preferredHeight(), height) << "the tip overflows the fader's box";
    for (const ShownLine& line : lines) {
      // A paragraph that fits on one line may be a single word, so only lines made by wrapping are
      // judged.
      if (line.opensParagraph) continue;
      const std::string shown = Utf8(line.text);
      const bool japanese = line.text.front() >= 0x3000;
      EXPECT_FALSE(line.closesParagraph && IsOrphan(line.text))
          << (japanese ? "Japanese" : "English") << " ends on a lone \"" << shown << "\"";
      EXPECT_FALSE(engine::TextLayout::NotAtLineStart(line.text.front()))
          << "a line starts with \"" << shown << "\"";
    }
  }
}

}  // namespace
}  // namespace jewelkin
