#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestKit.h"

namespace {

struct TextFitting : UITest {};

// A text in a box: set at the largest size that fits from its floor up, never larger than its
// own size, and at the floor (its box hiding the rest) when nothing fits.
TEST_F(TextFitting, ATextTooLargeForItsBoxIsSetAtTheLargestSizeThatFits) {
  struct Case {
    const char* what;
    const char* text;
    engine::Vec2 box;
    int size, floor;
    bool wrap, truncate;
    int smallest, largest;  // the fitted size expected, as a range
    bool fits;
  };
  const Case cases[] = {
      {"fits as it is", "Filter & Order", {600, 200}, 40, 28, true, true, 40, 40, true},
      {"two lines in a box for one and a half",
       "Filter & Order\n絞り込み・並び順",
       {600, 80},
       40,
       20,
       true,
       true,
       25,
       28,
       true},
      {"taller than the box with lines that may run below it",
       "A\nB\nC",
       {200, 100},
       40,
       10,
       true,
       false,
       20,
       24,
       true},
      {"a line wider than its box while not wrapped",
       "2147483647",
       {110, 60},
       34,
       10,
       false,
       true,
       17,
       20,
       true},
      {"below the floor nothing fits: the floor, lines hidden",
       "A\nB\nC\nD",
       {200, 60},
       40,
       30,
       true,
       true,
       30,
       30,
       false},
      {"a text at its floor already is never set smaller",
       "A\nB\nC",
       {200, 60},
       24,
       28,
       true,
       true,
       24,
       24,
       false},
  };
  engine::GameObject* canvas = Canvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* text = Box(canvas, "Text", {0, 0}, c.box)->AddComponent<engine::Text>();
    text->fontSize = c.size;
    text->minFontSize = c.floor;
    text->horizontalOverflow = c.wrap ? engine::Text::HorizontalWrapMode::Wrap
                                      : engine::Text::HorizontalWrapMode::Overflow;
    text->verticalOverflow = c.truncate ? engine::Text::VerticalWrapMode::Truncate
                                        : engine::Text::VerticalWrapMode::Overflow;
    text->set_text(c.text);
    EXPECT_GE(text->fittedFontSize(), c.smallest);
    EXPECT_LE(text->fittedFontSize(), c.largest);
    EXPECT_EQ(text->fontSize, c.size);  // the size asked for stays
    EXPECT_EQ(text->fits(), c.fits);
    if (c.fits) {
      EXPECT_LE(text->preferredHeight(), c.box.y + 0.5f);
      EXPECT_EQ(text->visibleLineCount(), text->lineCount());
      // One size more would not fit: the largest that does.
      if (text->fittedFontSize() < c.size) {
        const int fitted = text->fittedFontSize();
        text->minFontSize = fitted + 1;
        EXPECT_FALSE(text->fits()) << fitted + 1;
      }
    }
    engine::GameObject::Destroy(text->gameObject());
  }
}

// Tags of a fitted text shrink with it, and the text goes back to its size once it fits again.
TEST_F(TextFitting, SizeTagsShrinkWithTheTextAndALaterShortTextIsSetAtFullSize) {
  auto* text = Box(Canvas(), "Text", {0, 0}, {600, 100})->AddComponent<engine::Text>();
  text->fontSize = 40;
  text->minFontSize = 10;
  text->set_text("<size=80>Big</size>\nsmall\nsmall");
  ASSERT_LT(text->fittedFontSize(), 40);
  EXPECT_TRUE(text->fits());
  // The tagged glyph is about twice the height of the plain ones, as it was set.
  const auto& q = text->quads();
  const float big = q[9].v[0].y - q[9].v[3].y;      // "B"
  const float plain = q[23].v[0].y - q[23].v[3].y;  // the "l" of the first "small"
  EXPECT_GT(big, plain * 1.4f);
  EXPECT_LT(big, 80 * 1.2f * text->fittedFontSize() / 40.f);
  text->set_text("Short");
  EXPECT_EQ(text->fittedFontSize(), 40);
}

}  // namespace
