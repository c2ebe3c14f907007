#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Texture.h"
#include "engine/text/RichText.h"

namespace engine {

enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct TextSettings {
  int fontSize = 14;
  float lineSpacing = 1.f;  // factor on the font's line height
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  bool bold = false, italic = false;  // the element's own style
  bool wrap = true;                   // false: lines run past the rectangle's sides
  bool truncate = false;              // true: lines below the rectangle are not shown
  Color color;
  Rect rect;                 // local rectangle (bottom-left x, y; y up)
  float rasterScale = 1.f;   // screen pixels per local unit, for sharp glyphs when scaled
  float tagSizeScale = 1.f;  // factor on the sizes of <size=N> tags (a text set smaller)
};

// The quad of one UTF-16 unit of the text as assigned, in local coordinates. Corners: top-left,
// top-right, bottom-right, bottom-left. Tags, blanks, line breaks, continuations and hidden
// lines have an empty quad (all four corners at the pen position on the baseline) and no texture.
struct TextQuad {
  Vec2 v[4];
  Vec2 uvMin, uvMax;  // texture pixels
  const Texture* texture = nullptr;
  Color color;            // the element's colour, or the <color> tag's with the element's alpha
  bool tagColor = false;  // color came from a <color> tag
  bool picture = false;   // a colour glyph (an emoji): drawn in its own colours
  Vec2 pen;               // pen position on the baseline before the character
  float advance = 0;      // how far the character moves the pen
};

// Lays out a (rich) text into glyph quads. Keeps its buffers between calls: laying out a text of
// no more characters than the longest so far allocates nothing (beyond glyphs the glyph cache
// has not seen yet).
class TextLayout {
 public:
  void Layout(std::string_view text, const TextSettings& settings);
  const std::vector<TextQuad>& quads() const { return quads_; }
  // Size the text needs: the widest line and the height of all lines.
  float preferredWidth() const { return preferredWidth_; }
  float preferredHeight() const { return preferredHeight_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  int visibleLineCount() const { return visibleLines_; }
  // The characters after assigning (for tests and tools).
  const std::vector<RichChar>& chars() const { return chars_; }

  // Line-breaking classes, shared with tests.
  static bool BreaksLikeIdeograph(char32_t c);
  // The pixel size glyphs of this size are rendered at for a raster scale.
  static int RasterSize(int size, float rasterScale);
  static bool NotAtLineStart(char32_t c);
  static bool NotAtLineEnd(char32_t c);
  // A line may break between these two characters (at a blank, around an ideograph, never
  // before closing punctuation or small kana, never after an opening bracket).
  static bool BreakBetween(char32_t before, char32_t after);

 private:
  struct Line {
    int begin, end;  // rich char range
    float width;
    float ascent, descent, height;
  };
  // Greedy breaks of chars_[begin, end) at `width` (none for a negative width): the index where
  // each line after the first starts.
  void BreakParagraph(int begin, int end, float width, std::vector<int>& breaks) const;
  // The line chars_[begin, end) is too short to close a paragraph: a single word, or at most
  // two kana or ideographs with their marks.
  bool LastLineIsOrphan(int begin, int end) const;

  RichTextParser parser_;
  std::vector<RichChar> chars_;
  std::vector<float> advance_;
  std::vector<Line> lines_;
  std::vector<int> breaks_, trial_;
  std::vector<TextQuad> quads_;
  float preferredWidth_ = 0, preferredHeight_ = 0;
  int visibleLines_ = 0;
};

}  // namespace engine
