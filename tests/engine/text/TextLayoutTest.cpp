#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf.h"

using engine::TextAnchor;
using engine::TextLayout;
using engine::TextQuad;
using engine::TextSettings;

namespace {

TextSettings Box(float w, float h, int size = 30, TextAnchor a = TextAnchor::UpperLeft) {
  TextSettings s;
  s.fontSize = size;
  s.alignment = a;
  s.rect = engine::Rect{-w / 2, -h / 2, w, h};
  return s;
}

bool Empty(const TextQuad& q) {
  return q.texture == nullptr && q.v[0] == q.v[2];
}

// Line index of each shown character, from the baselines of their quads.
std::vector<float> Baselines(const TextLayout& l) {
  std::vector<float> out;
  for (const TextQuad& q : l.quads()) out.push_back(q.v[3].y);
  return out;
}

}  // namespace

TEST(TextLayout, OneQuadPerUtf16UnitWithEmptyQuadsForTagsBlanksAndBreaks) {
  TextLayout l;
  const std::string text =
      "<b>A</b> \xF0\x9F\x98\x80\n\xE3\x80\x80x";  // <b>A</b>, space, U+1F600, LF, U+3000, x
  l.Layout(text, Box(600, 300));
  ASSERT_EQ(l.quads().size(), engine::Utf::CountUtf16(text));
  const auto& q = l.quads();
  for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 10, 11, 12}) EXPECT_TRUE(Empty(q[i])) << i;
  // positions: <b> 0-2, A 3, </b> 4-7, space 8, U+1F600 9-10, LF 11, U+3000 12, x 13
  // "A" is a visible glyph, first corner top-left, clockwise.
  EXPECT_NE(q[3].texture, nullptr);
  EXPECT_LT(q[3].v[0].x, q[3].v[1].x);
  EXPECT_GT(q[3].v[0].y, q[3].v[3].y);
  EXPECT_EQ(q[3].v[0].x, q[3].v[3].x);
  EXPECT_EQ(q[3].v[1].y, q[3].v[0].y);
  // Empty quads sit on the baseline at the pen: the space right after "A"'s advance, the
  // ideographic space at the start of the second line.
  const float baseline1 = q[4].v[0].y, baseline2 = q[12].v[0].y;
  EXPECT_NEAR(q[3].v[3].y, baseline1, 1.5f);  // "A" stands on the baseline
  EXPECT_LT(baseline2, baseline1 - 30);
  EXPECT_FLOAT_EQ(q[12].v[0].x, -300.f);
  // The ideographic space is one em wide: "x" starts 30 units later.
  EXPECT_NEAR(q[13].v[0].x, -300.f + 30.f, 3.f);
}

TEST(TextLayout, WrapsLatinAtSpacesAndJapaneseBetweenCharacters) {
  TextLayout l;
  // English: "hello world" fits in 220 units at size 30, "hello world again" does not.
  l.Layout("hello world again", Box(220, 400));
  auto b = Baselines(l);
  EXPECT_EQ(l.lineCount(), 2);
  EXPECT_EQ(b[0], b[10]);   // "hello world" on line 1
  EXPECT_LT(b[12], b[10]);  // "again" on line 2
  EXPECT_EQ(b[12], b[16]);
  // A word longer than the line is broken inside.
  l.Layout("abcdefghijklmnopqrstuvwxyz", Box(200, 400));
  EXPECT_GE(l.lineCount(), 2);
  for (const TextQuad& q : l.quads()) EXPECT_LE(q.v[1].x, 100.5f);

  // Japanese: 7 characters of 30 fit into 210; the eighth goes to the next line...
  l.Layout("あいうえおかきくけこ", Box(215, 400));
  b = Baselines(l);
  EXPECT_EQ(l.lineCount(), 2);
  EXPECT_EQ(b[6], b[0]);
  EXPECT_LT(b[7], b[6]);
  // ...unless it is a character that never starts a line: then the one before it moves too.
  l.Layout("あいうえおかき。くけ", Box(215, 400));
  b = Baselines(l);
  EXPECT_LT(b[6], b[5]);  // "き" moved down with "。"
  EXPECT_EQ(b[7], b[6]);
  l.Layout("あいうえおか「きくけ」", Box(215, 400));
  b = Baselines(l);
  EXPECT_LT(b[6], b[5]);  // "「" does not end a line
}

// Shown lines as UTF-8, read back from the baselines.
std::vector<std::string> ShownLines(const TextLayout& l, const std::string& text) {
  std::vector<std::string> out;
  size_t byte = 0;
  float y = 1e9f;
  for (const TextQuad& q : l.quads()) {
    const size_t from = byte;
    const char32_t c = engine::Utf::Next(text, byte);
    if (c == '\n') {
      y = 1e9f;
      continue;
    }
    if (q.pen.y != y) out.emplace_back();
    y = q.pen.y;
    out.back() += text.substr(from, byte - from);
    if (c >= 0x10000) break;  // (the cases hold none)
  }
  return out;
}

TEST(TextLayout, AParagraphNeverEndsOnALoneWordWhenItCanBeHelped) {
  struct Case {
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      // Greedy would leave "seven" alone: the paragraph is set narrower, two lines still.
      {"one two three four five six seven", 470, {"one two three ", "four five six seven"}},
      // Japanese: "せ。" alone would close it (greedy: 7, 6 and 2); three even lines instead.
      {"あいうえおかきくけこさしすせ。", 392, {"あいうえお", "かきくけこ", "さしすせ。"}},
      // Each paragraph between line feeds on its own; one that fits stays as it is.
      {"short\none two three four five six seven",
       470,
       {"short", "one two three ", "four five six seven"}},
      // Nothing to balance: two words that do not share a line, one word longer than the box.
      {"longwordone longwordtwo", 420, {"longwordone ", "longwordtwo"}},
  };
  TextLayout l;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    l.Layout(c.text, Box(c.width, 600, 56));
    EXPECT_EQ(ShownLines(l, c.text), c.lines);
  }
  // Without wrapping, nothing is broken at all.
  auto s = Box(100, 600, 56);
  s.wrap = false;
  l.Layout("one two three", s);
  EXPECT_EQ(l.lineCount(), 1);
}

TEST(TextLayout, AlignmentLineSpacingAndOverflow) {
  TextLayout l;
  auto firstInk = [&](int i) { return l.quads()[i].v[0]; };
  l.Layout("Hi", Box(400, 200, 30, TextAnchor::UpperLeft));
  const float leftX = firstInk(0).x, topY = firstInk(0).y;
  l.Layout("Hi", Box(400, 200, 30, TextAnchor::MiddleCenter));
  EXPECT_GT(firstInk(0).x, leftX + 100);
  EXPECT_LT(firstInk(0).y, topY - 40);
  const float centerX = firstInk(0).x, middleY = firstInk(0).y;
  l.Layout("Hi", Box(400, 200, 30, TextAnchor::LowerRight));
  EXPECT_GT(firstInk(0).x, centerX + 100);
  EXPECT_LT(firstInk(0).y, middleY - 40);
  EXPECT_LE(l.quads()[1].v[1].x, 200.5f);

  // Line spacing scales the distance between baselines.
  auto s = Box(400, 400);
  l.Layout("a\nb", s);
  const float gap1 = l.quads()[0].v[3].y - l.quads()[2].v[3].y;
  s.lineSpacing = 2;
  l.Layout("a\nb", s);
  const float gap2 = l.quads()[0].v[3].y - l.quads()[2].v[3].y;
  EXPECT_NEAR(gap2, 2 * gap1, 1.f);

  // Truncation hides the lines below the rectangle; overflow lets them run on.
  s = Box(400, 50);
  s.truncate = true;
  l.Layout("a\nb\nc", s);
  EXPECT_EQ(l.visibleLineCount(), 1);
  EXPECT_NE(l.quads()[0].texture, nullptr);
  EXPECT_EQ(l.quads()[2].texture, nullptr);
  s.truncate = false;
  l.Layout("a\nb\nc", s);
  EXPECT_EQ(l.visibleLineCount(), 3);
  EXPECT_NE(l.quads()[4].texture, nullptr);
  // Without wrapping a long line runs past the sides.
  s = Box(100, 100);
  s.wrap = false;
  l.Layout("one two three four", s);
  EXPECT_EQ(l.lineCount(), 1);
  EXPECT_GT(l.preferredWidth(), 100);
}

TEST(TextLayout, BoldItalicSizeAndColour) {
  TextLayout l;
  auto s = Box(600, 200);
  s.color = engine::Color(1, 1, 1, 0.5f);
  l.Layout("a<b>a</b><i>a</i><size=60>a</size><color=#ff0000>a</color>", s);
  const auto& q = l.quads();
  const TextQuad &plain = q[0], &bold = q[4], &italic = q[12], &big = q[26], &red = q[49];
  ASSERT_TRUE(plain.texture && bold.texture && italic.texture && big.texture && red.texture);
  // Bold comes from the bold face and italic glyphs are slanted as they are rasterised: each is
  // a bitmap of its own (in the shared pages), the italic one wider, with the same advance.
  auto at = [](const TextQuad& t) { return std::make_pair(t.uvMin.x, t.uvMin.y); };
  EXPECT_NE(at(plain), at(bold));
  EXPECT_NE(at(italic), at(plain));
  EXPECT_GT(italic.uvMax.x - italic.uvMin.x, plain.uvMax.x - plain.uvMin.x);
  EXPECT_FLOAT_EQ(italic.advance, plain.advance);
  EXPECT_GT(big.v[0].y - big.v[3].y, 1.7f * (plain.v[0].y - plain.v[3].y));
  EXPECT_EQ(red.color, engine::Color(1, 0, 0, 0.5f));
  EXPECT_EQ(plain.color, s.color);
}

TEST(TextLayout, RasterScaleKeepsPlacementAndSharpensGlyphs) {
  TextLayout l;
  auto s = Box(600, 200);
  l.Layout("Jewel", s);
  const auto at1 = l.quads();
  s.rasterScale = 2;
  l.Layout("Jewel", s);
  ASSERT_EQ(l.quads().size(), at1.size());
  for (size_t i = 0; i < at1.size(); ++i) {
    EXPECT_NEAR(l.quads()[i].v[0].x, at1[i].v[0].x, 1.5f);
    EXPECT_NEAR(l.quads()[i].v[0].y, at1[i].v[0].y, 1.5f);
    // Drawn from the atlas of twice the pixel size.
    EXPECT_GT(l.quads()[i].uvMax.x - l.quads()[i].uvMin.x,
              1.6f * (at1[i].uvMax.x - at1[i].uvMin.x));
  }
}

TEST(TextLayout, ScaledTextRendersOnlyTheDrawnSizeAndWarmedGlyphsDrawTheSame) {
  // Measured without rendering: the advance is the rendered glyph's, for letters, kana, a blank,
  // a control character and one the font lacks. Sizes no other test uses, so nothing is cached.
  engine::Log::SetListenerForTests([](engine::LogLevel, std::string_view) {});
  for (const char32_t c : {U'W', U'g', U'カ', U' ', U'\t', U'\U0001F600'}) {
    const int measured = engine::GlyphAtlas::For(false, 77).Advance(c);
    EXPECT_EQ(measured, engine::GlyphAtlas::For(false, 77).Get(c).advance)
        << static_cast<unsigned>(c);
  }
  engine::Log::SetListenerForTests(nullptr);
  // A text of size 62 drawn at half scale renders its glyphs at 31 only, once.
  auto s = Box(900, 300, 62);
  s.rasterScale = 0.5f;
  TextLayout cold;
  long before = engine::GlyphAtlas::renderedCount();
  cold.Layout("Qv9", s);
  EXPECT_EQ(engine::GlyphAtlas::renderedCount() - before, 3);
  EXPECT_EQ(TextLayout::RasterSize(62, 0.5f), 31);
  // Warmed ahead at that size, another text renders nothing and gets the same quads.
  engine::GlyphAtlas::For(false, 31).Warm("Zx7");
  before = engine::GlyphAtlas::renderedCount();
  TextLayout warmed;
  warmed.Layout("Zx7Qv9", s);
  EXPECT_EQ(engine::GlyphAtlas::renderedCount() - before, 0);
  const auto q = warmed.quads();
  cold.Layout("Zx7Qv9", s);
  ASSERT_EQ(q.size(), cold.quads().size());
  for (size_t i = 0; i < q.size(); ++i) {
    EXPECT_EQ(q[i].texture, cold.quads()[i].texture);
    EXPECT_EQ(q[i].uvMin, cold.quads()[i].uvMin);
    EXPECT_EQ(q[i].v[0], cold.quads()[i].v[0]);
    EXPECT_EQ(q[i].v[2], cold.quads()[i].v[2]);
  }
}

TEST(Fonts, JapaneseFaceOfTheCollectionAndEveryGameSymbol) {
  for (bool bold : {false, true}) {
    EXPECT_GE(engine::FontLibrary::FaceIndex(bold), 0);
    EXPECT_NE(engine::FontLibrary::Get(bold, 20), nullptr);
  }
  for (char32_t c : {U'㊍', U'㊋', U'㊏', U'㊎', U'㊌', U'★', U'⇒', U'♥', U'\u3000', U'あ', U'漢'})
    EXPECT_TRUE(engine::GlyphAtlas::IsProvided(c)) << static_cast<unsigned>(c);
  // Emoji come from the emoji face, the emoticons as much as the other pictographs.
  EXPECT_TRUE(engine::GlyphAtlas::IsProvided(0x1F600));
  EXPECT_TRUE(engine::GlyphAtlas::IsProvided(0x1F98A));
  // A character no face has still reads as missing.
  EXPECT_FALSE(engine::GlyphAtlas::IsProvided(0x10FFFD));
}

// Every size and style shares one of four faces: a text of a thousand sizes opens no more, and a
// size read after others has the metrics it has on its own.
TEST(Fonts, EverySizeSharesItsFace) {
  TTF_Font* f = engine::FontLibrary::Get(false, 20);
  const int ascent20 = TTF_FontAscent(f), skip20 = TTF_FontLineSkip(f);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance20 = 0;
  TTF_GlyphMetrics32(f, U'あ', &minx, &maxx, &miny, &maxy, &advance20);
  for (int size = 1; size <= 1000; ++size)
    for (bool bold : {false, true})
      for (bool italic : {false, true}) engine::FontLibrary::Get(bold, size, italic);
  EXPECT_LE(engine::FontLibrary::OpenFaceCount(), 4u);
  f = engine::FontLibrary::Get(false, 20);
  EXPECT_EQ(TTF_FontAscent(f), ascent20);
  EXPECT_EQ(TTF_FontLineSkip(f), skip20);
  int advance = 0;
  TTF_GlyphMetrics32(f, U'あ', &minx, &maxx, &miny, &maxy, &advance);
  EXPECT_EQ(advance, advance20);
  EXPECT_EQ(engine::GlyphAtlas::For(false, 20).lineHeight(), skip20);
  // The glyphs of 193 sizes share a few pages instead of taking one page each.
  for (int size = 8; size <= 200; ++size)
    EXPECT_GT(engine::GlyphAtlas::For(true, size).Get(U'A').width, 0) << size;
  EXPECT_LE(engine::GlyphAtlas::pageCount(), 16u);
}

TEST(Fonts, MissingFontFileIsAnErrorNamingIt) {
  engine::FontLibrary::SetResolver(
      [](std::string_view, std::string_view) { return std::optional<std::filesystem::path>{}; });
  try {
    engine::FontLibrary::FontFile(true);
    ADD_FAILURE() << "no error";
  } catch (const engine::FontError& e) {
    EXPECT_NE(std::string(e.what()).find("Fonts/NotoSansCJK-Bold.ttc"), std::string::npos);
  }
  engine::FontLibrary::SetResolver(nullptr);
}

TEST(Fonts, MissingCharacterIsLoggedOncePerCharacter) {
  std::vector<std::string> warnings;
  engine::Log::SetListenerForTests([&](engine::LogLevel level, std::string_view m) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(m);
  });
  TextLayout l;
  l.Layout("\xF4\x8F\xBF\xBD a \xF4\x8F\xBF\xBD", Box(400, 100));  // U+10FFFD twice
  l.Layout("\xF4\x8F\xBF\xBD", Box(400, 100, 50));
  engine::Log::SetListenerForTests(nullptr);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("U+10FFFD"), std::string::npos);
}
