#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "tests/engine/AllocationCount.h"
#include "tests/engine/ui/UITestKit.h"

namespace {

struct TextReuse : UITest {};

// A text set again and again to strings no longer than its first (a countdown ticking, a
// counter, a line of a story) keeps its buffers: neither the assignment nor the layout
// allocates, and the layout is the new text's, not what the buffers held before.
TEST_F(TextReuse, ATextSetToNoLongerStringsLaysOutWithoutAllocating) {
  if (!AllocationCount::counting()) GTEST_SKIP() << "a sanitizer build counts no allocation";
  struct Case {
    const char* what;
    const char* text;
    int lines;
  };
  const Case cases[] = {
      {"the countdown a second later", "Waiting for new Quest... 59:58", 1},
      {"a shorter text", "12:34", 1},
      {"more lines than the first had", "1\n2\n3\n4\n5\n6\n7\n8", 8},
      {"rich text tags", "<color=#FF0000>59</color>:<b>01</b>", 1},
      {"Japanese wrapped across lines", "新しいクエストを待っています…新しいクエスト", 2},
      {"an empty text", "", 1},
      {"the first text again", "Waiting for new Quest... 59:59", 1},
  };
  auto* text = Box(Canvas(), "Text", {0, 0}, {500, 300})->AddComponent<engine::Text>();
  text->fontSize = 30;
  text->minFontSize = 30;
  // The first text holds every character the later ones show, so the glyph cache knows them.
  const std::string first =
      "Waiting for new Quest... 59:59 0123456789 <b>0123456789</b>\n新しいクエストを待っています…";
  text->set_text(first);
  text->quads();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AllocationCount count;
    text->set_text(c.text);
    const size_t quads = text->quads().size();
    EXPECT_EQ(count.since(), 0);
    EXPECT_EQ(text->text(), c.text);
    EXPECT_EQ(text->lineCount(), c.lines);
    // A quad for every UTF-16 unit of the new text (tags included), none left from the old.
    size_t units = 0;
    for (const char* p = c.text; *p; ++p) units += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    EXPECT_EQ(quads, units);
  }
  // Longer than anything before: the buffers grow (the count is live).
  AllocationCount count;
  text->set_text(first + first);
  text->quads();
  EXPECT_GT(count.since(), 0);
}

}  // namespace
