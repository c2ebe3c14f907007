/*
 * Feeds marked-up strings to the rich text parser and inspects the entries it returns, one per
 * UTF-16 unit of the input. Tag units stay in the list under their own kind, so positions in the
 * source text still match, while the helpers pick out what is shown or count what is hidden.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/text/RichText.h"
#include "engine/text/Utf.h"

using engine::RichChar;
using engine::RichTextParser;

namespace {

// The characters that are shown, with a marker per style: "*" bold, "/" italic, "^" sized.
std::string Shown(const std::vector<RichChar>& chars) {
  std::string out;
  for (const RichChar& c : chars) {
    // Skips tag units and the second half of a surrogate pair, so a pair adds one character.
    if (c.kind != RichChar::kChar) continue;
    engine::Utf::Append(out, c.cp);
  }
  return out;
}

// Counts hidden units, not tags: one <b> counts as 3.
int TagUnits(const std::vector<RichChar>& chars) {
  int n = 0;
  for (const RichChar& c : chars) n += c.kind == RichChar::kTag;
  return n;
}

}  // namespace

TEST(RichText, TagsAreHiddenOnlyWhenWellFormedAndBalanced) {
  struct Case {
    const char* in;
    const char* shown;
  } cases[] = {
      {"<b>bold</b>", "bold"},
      {"<i>x</i> and <color=#88ff88>green</color>", "x and green"},
      {"<color=#ff000080>half</color>", "half"},
      {"<size=40>big</size>", "big"},
      {"<b>never closed", "<b>never closed"},
      {"closes nothing</b>", "closes nothing</b>"},
      {"<u>unknown</u>", "<u>unknown</u>"},
      {"<color=#12345>bad hex</color>", "<color=#12345>bad hex</color>"},
      {"<color=red>named</color>", "<color=red>named</color>"},
      {"<size=0>zero</size>", "<size=0>zero</size>"},
      {"<size=x>nan</size>", "<size=x>nan</size>"},
      {"<b><i>crossed</b></i>", "<i>crossed</i>"},
      {"a < b > c", "a < b > c"},
      {"<<b>x</b>", "<x"},
      {"<b", "<b"},
      {"", ""},
      {"<b></b>", ""},
      {"<b><b>nested</b></b>", "nested"},
  };
  // One parser and one list serve all cases, so the size check also fails if entries of an earlier
  // parse remain.
  RichTextParser parser;
  std::vector<RichChar> out;
  for (const Case& c : cases) {
    parser.Parse(c.in, true, out);
    EXPECT_EQ(Shown(out), c.shown) << c.in;
    // Every UTF-16 unit of the input keeps an entry.
    EXPECT_EQ(out.size(), engine::Utf::CountUtf16(c.in)) << c.in;
  }
}

TEST(RichText, StylesFollowTheOpenTags) {
  RichTextParser parser;
  std::vector<RichChar> out;
  parser.Parse("a<b>b<i>c</i><color=#FF0000>d<size=20>e</size></color></b>f", true, out);
  // Returns the first shown match, so each letter looked up must be shown only once; letters
  // inside tags do not count. The reference points into out and lasts until the next parse.
  auto find = [&](char32_t ch) -> const RichChar& {
    for (const RichChar& c : out)
      if (c.kind == RichChar::kChar && c.cp == ch) return c;
    throw std::runtime_error("missing");
  };
  EXPECT_FALSE(find('a').bold);
  EXPECT_TRUE(find('b').bold);
  EXPECT_TRUE(find('c').bold && find('c').italic);
  EXPECT_FALSE(find('d').italic);
  EXPECT_TRUE(find('d').hasColor);
  EXPECT_EQ(find('d').color, engine::Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(find('e').size, 20.f);
  EXPECT_TRUE(find('e').hasColor);
  EXPECT_FALSE(find('f').bold || find('f').hasColor || find('f').size > 0);
  // The lengths of the eight tags in order, from <b> with 3 to </b> with 4, 53 units in all.
  EXPECT_EQ(TagUnits(out), 3 + 3 + 4 + 15 + 9 + 7 + 8 + 4);
}

TEST(RichText, PlainModeAndUtf16Positions) {
  RichTextParser parser;
  std::vector<RichChar> out;
  parser.Parse("<b>x</b>", false, out);
  EXPECT_EQ(Shown(out), "<b>x</b>");
  // A character outside the basic plane takes two positions; malformed bytes become U+FFFD.
  parser.Parse(
      "a\xF0\x9F\x98\x80"
      "b\xFF",
      true, out);
  // One unit for a, two for the emoji, one for b and one for the bad byte. The input is split into
  // two literals because b is a hex digit and would otherwise join the escape before it.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[1].cp, 0x1F600u);
  EXPECT_EQ(out[2].kind, RichChar::kContinuation);
  EXPECT_EQ(out[3].cp, U'b');
  EXPECT_EQ(out[4].cp, 0xFFFDu);
}
