/*
 * Places a text in a rectangle: it parses the text into entries, measures them, breaks them into
 * lines and writes one quad per entry. The entries, advances and quads share one index, and lines
 * are ranges of it. Layout runs the steps in a fixed order, because breaking needs the advances,
 * alignment needs the line sizes, and the quads need both. Measuring uses the layout size, while
 * glyph bitmaps may come from a larger or smaller raster size and are scaled back, so the raster
 * scale doesn't move line breaks.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/text/GlyphAtlas.h"

namespace engine {

namespace {

// Remembers the last atlas asked for: runs of one style and size are the rule.
struct AtlasCache {
  int key = -1;
  GlyphAtlas* atlas = nullptr;
  GlyphAtlas& Get(bool bold, int size, bool italic = false) {
    // Packs style and size into one number, so sizes must stay below 65536 to keep clear of the
    // style bits. The key is then never negative, and the initial -1 forces the first lookup.
    const int k = (bold ? 1 << 16 : 0) | (italic ? 1 << 17 : 0) | size;
    if (k != key) {
      atlas = &GlyphAtlas::For(bold, size, italic);
      key = k;
    }
    return *atlas;
  }
};

// Only a size from a tag is multiplied by tagSizeScale; fontSize is taken as it is. Both are held
// to at least 1.
int CharSize(const RichChar& rc, const TextSettings& s) {
  return rc.size > 0 ? std::max(1, static_cast<int>(std::lround(rc.size * s.tagSizeScale)))
                     : std::max(1, s.fontSize);
}

bool IsBlank(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x00A0;
}

}  // namespace

int TextLayout::RasterSize(int size, float rasterScale) {
  const bool scaled = std::fabs(rasterScale - 1.f) > 1e-3f && rasterScale > 0;
  return scaled ? std::max(1, static_cast<int>(std::lround(size * rasterScale))) : size;
}

// Characters that allow a line break on either side without a blank, such as kana, ideographs,
// Hangul syllables and emoji.
bool TextLayout::BreaksLikeIdeograph(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0x2190 && c <= 0x2BFF) || (c >= 0x20000 && c <= 0x3FFFF) ||
         (c >= 0x1F300 && c <= 0x1FAFF);
}

// Closing marks, small kana and the like, which stay with the character before them.
// BreakParagraph overrides this when a line offers no other place to break.
bool TextLayout::NotAtLineStart(char32_t c) {
  switch (c) {
    case U'、':
    case U'。':
    case U'，':
    case U'．':
    case U'・':
    case U'：':
    case U'；':
    case U'？':
    case U'！':
    case U'ー':
    case U'）':
    case U'」':
    case U'』':
    case U'】':
    case U'〕':
    case U'〉':
    case U'》':
    case U'〙':
    case U'〗':
    case U'｝':
    case U'］':
    case U'’':
    case U'”':
    case U'ゝ':
    case U'ゞ':
    case U'ヽ':
    case U'ヾ':
    case U'々':
    case U'ぁ':
    case U'ぃ':
    case U'ぅ':
    case U'ぇ':
    case U'ぉ':
    case U'っ':
    case U'ゃ':
    case U'ゅ':
    case U'ょ':
    case U'ゎ':
    case U'ァ':
    case U'ィ':
    case U'ゥ':
    case U'ェ':
    case U'ォ':
    case U'ッ':
    case U'ャ':
    case U'ュ':
    case U'ョ':
    case U'ヮ':
    case U'ヵ':
    case U'ヶ':
    case U'…':
    case U'‥':
    case U'〜':
    case U'～':
    case U'゛':
    case U'゜':
    case ',':
    case '.':
    case '!':
    case '?':
    case ':':
    case ';':
    case ')':
    case ']':
    case '}':
    case '%':
      return true;
    default:
      return false;
  }
}

bool TextLayout::NotAtLineEnd(char32_t c) {
  switch (c) {
    case U'（':
    case U'「':
    case U'『':
    case U'【':
    case U'〔':
    case U'〈':
    case U'《':
    case U'〘':
    case U'〖':
    case U'｛':
    case U'［':
    case U'‘':
    case U'“':
    case '(':
    case '[':
    case '{':
      return true;
    default:
      return false;
  }
}

// A break is never offered before a blank, so blanks stay at the end of the line they follow: "a
// b" can break only between the blank and b.
bool TextLayout::BreakBetween(char32_t before, char32_t after) {
  return !IsBlank(after) && !NotAtLineStart(after) && !NotAtLineEnd(before) &&
         (IsBlank(before) || BreaksLikeIdeograph(after) || BreaksLikeIdeograph(before));
}

// Fills breaks with the index where each line after the first starts; a negative width means no
// wrapping. With advances of 10 and width 50, "aaa bbb" overflows at the second b: the line breaks
// at index 4 and the first b carries 10 over to the next line.
void TextLayout::BreakParagraph(int begin, int end, float width, std::vector<int>& breaks) const {
  breaks.clear();
  if (width < 0) return;
  int lineStart = begin, lastBreak = -1, prevVis = -1;
  float x = 0, xAtBreak = 0;
  for (int i = begin; i < end; ++i) {
    const RichChar& rc = chars_[i];
    if (rc.kind != RichChar::kChar) continue;
    const char32_t c = rc.cp;
    const float a = advance_[i];
    // Steps over the continuation entry of a wide character, so a break can't split the pair. Tags
    // between the two characters go to the new line.
    const int afterPrev = prevVis >= 0 ? prevVis + (chars_[prevVis].cp >= 0x10000 ? 2 : 1) : -1;
    if (prevVis >= 0 && BreakBetween(chars_[prevVis].cp, c)) {
      lastBreak = afterPrev;
      xAtBreak = x;
    }
    // Blanks may run past the width without causing a break. Requiring an earlier character keeps
    // the first line from being empty when its first character is wider than the rectangle.
    if (!IsBlank(c) && prevVis >= 0 && x + a > width + 0.01f) {
      int brk;
      float carry;
      if (lastBreak > lineStart) {
        brk = lastBreak;
        carry = x - xAtBreak;
      } else {
        // No break chance on this line, so the word is cut just before this character.
        brk = afterPrev;
        carry = 0;
      }
      breaks.push_back(brk);
      lineStart = brk;
      x = carry;
      lastBreak = -1;
    }
    x += a;
    prevVis = i;
  }
}

bool TextLayout::LastLineIsOrphan(int begin, int end) const {
  // Counts the runs the line could be broken into: one word, or one kana with its marks, is an
  // orphan; two kana (the tail of a word broken across the lines) are one as well.
  char32_t prev = 0;
  int runs = 0;
  for (int i = begin; i < end; ++i) {
    const RichChar& rc = chars_[i];
    if (rc.kind != RichChar::kChar) continue;
    // The first character opens a run without a look at prev, which holds nothing yet.
    if (runs == 0 || BreakBetween(prev, rc.cp)) ++runs;
    prev = rc.cp;
  }
  if (runs == 0) return false;
  return runs == 1 || (runs == 2 && BreaksLikeIdeograph(prev));
}

void TextLayout::Layout(std::string_view text, const TextSettings& s) {
  parser_.Parse(text, s.richText, chars_);
  const int n = static_cast<int>(chars_.size());
  advance_.assign(n, 0.f);
  lines_.clear();
  // Unlike the advances, old quads are not reset here, so pass 2 has to write every field of every
  // entry.
  quads_.resize(n);
  // At most a line per character (and one more after a closing line feed), at most a break
  // before each: a later text no longer than this one lays out in these buffers as they are.
  lines_.reserve(n + 1);
  breaks_.reserve(n);
  trial_.reserve(n);

  AtlasCache metrics;
  const float width = s.rect.width;

  // Pass 1: advances, then line breaks one paragraph (the run up to a line feed) at a time.
  for (int i = 0; i < n; ++i) {
    const RichChar& rc = chars_[i];
    if (rc.kind != RichChar::kChar || rc.cp == '\n') continue;
    // Italic is not asked for, so slanted text is measured and broken with upright advances. Tags,
    // continuations and line feeds keep the advance 0 set above.
    GlyphAtlas& atlas = metrics.Get(s.bold || rc.bold, CharSize(rc, s));
    advance_[i] = rc.cp == '\t' ? static_cast<float>(atlas.Advance(' ') * 4)
                                : static_cast<float>(atlas.Advance(rc.cp));
  }
  int paragraph = 0;
  // Runs one step past the last entry, so the end of the text closes a paragraph as a line feed
  // does. Empty text therefore still gets one line, and so does a closing line feed.
  for (int i = 0; i <= n; ++i) {
    const bool feed = i < n && chars_[i].kind == RichChar::kChar && chars_[i].cp == '\n';
    if (i < n && !feed) continue;
    BreakParagraph(paragraph, i, s.wrap ? width : -1, breaks_);
    // A wrapped paragraph whose last line would hold a single word (or a single kana with its
    // punctuation) is set narrower instead: at the narrowest width that keeps its line count,
    // its lines come out about even.
    if (!breaks_.empty() && LastLineIsOrphan(breaks_.back(), i)) {
      const size_t count = breaks_.size();
      float narrow = 0, wide = width;
      // Halves the interval while wide always keeps the line count. From a width of 300 it takes
      // 10 steps to get within 0.5.
      for (int step = 0; step < 14 && wide - narrow > 0.5f; ++step) {
        const float mid = (narrow + wide) / 2;
        BreakParagraph(paragraph, i, mid, trial_);
        (trial_.size() == count ? wide : narrow) = mid;
      }
      // The last width tried may have given another line count, so the breaks are made again at
      // wide. They replace the first ones only if they cure the orphan.
      BreakParagraph(paragraph, i, wide, trial_);
      if (trial_.size() == count && !LastLineIsOrphan(trial_.back(), i)) breaks_.swap(trial_);
    }
    int begin = paragraph;
    for (int brk : breaks_) {
      lines_.push_back(Line{begin, brk, 0, 0, 0, 0});
      begin = brk;
    }
    lines_.push_back(Line{begin, feed ? i + 1 : n, 0, 0, 0, 0});
    paragraph = i + 1;
  }

  // Line metrics: width without trailing blanks, the tallest style on the line.
  GlyphAtlas& base = metrics.Get(s.bold, std::max(1, s.fontSize));
  const float spacing = s.lineSpacing;
  preferredWidth_ = 0;
  float total = 0;
  for (Line& line : lines_) {
    float w = 0, trailingBlank = 0, asc = 0, desc = 0, lh = 0;
    for (int i = line.begin; i < line.end; ++i) {
      const RichChar& rc = chars_[i];
      if (rc.kind != RichChar::kChar || rc.cp == '\n') continue;
      w += advance_[i];
      // Starts again at each non-blank character, so only the blanks at the end are left: "ab "
      // with advances of 10 has width 20.
      trailingBlank = IsBlank(rc.cp) ? trailingBlank + advance_[i] : 0;
      GlyphAtlas& atlas = metrics.Get(s.bold || rc.bold, CharSize(rc, s));
      asc = std::max(asc, static_cast<float>(atlas.ascent()));
      desc = std::min(desc, static_cast<float>(atlas.descent()));
      lh = std::max(lh, static_cast<float>(atlas.lineHeight()));
    }
    // A line without characters, such as an empty paragraph, takes the height of the base font.
    if (lh == 0) {
      asc = static_cast<float>(base.ascent());
      desc = static_cast<float>(base.descent());
      lh = static_cast<float>(base.lineHeight());
    }
    line.width = w - trailingBlank;
    line.ascent = asc;
    line.descent = desc;
    line.height = lh;
    preferredWidth_ = std::max(preferredWidth_, line.width);
  }
  // Lines follow one another by their height times the spacing; the last line's own height
  // closes the block.
  auto blockHeight = [&](int count) {
    float h = 0;
    for (int k = 0; k < count; ++k)
      h += k + 1 < count ? lines_[k].height * spacing : lines_[k].height;
    return h;
  };
  const int lineCountAll = static_cast<int>(lines_.size());
  preferredHeight_ = blockHeight(lineCountAll);
  visibleLines_ = lineCountAll;
  // Drops lines from the end until the block fits, but keeps the first even if it is too tall. The
  // preferred size was taken before and still counts every line.
  if (s.truncate) {
    while (visibleLines_ > 1 && blockHeight(visibleLines_) > s.rect.height + 0.5f) --visibleLines_;
  }
  total = blockHeight(visibleLines_);

  // The alignment value is row * 3 + column, with rows top, middle, bottom and columns left,
  // centre, right: 5 is middle right. Y points up, so a bottom-aligned block starts at its own
  // height above rect.y.
  const int va = static_cast<int>(s.alignment) / 3, ha = static_cast<int>(s.alignment) % 3;
  float top = s.rect.yMax();
  if (va == 1)
    top = s.rect.y + s.rect.height / 2 + total / 2;
  else if (va == 2)
    top = s.rect.y + total;
  top = std::round(top);

  // Pass 2: quads.
  AtlasCache raster;
  const bool scaled = std::fabs(s.rasterScale - 1.f) > 1e-3f && s.rasterScale > 0;
  const float inv = scaled ? 1.f / s.rasterScale : 1.f;
  float lineTop = top;
  for (int li = 0; li < lineCountAll; ++li) {
    const Line& line = lines_[li];
    // Only the baseline is rounded; lineTop keeps its fraction, so rounding errors don't add up
    // from line to line.
    const float baseline = std::round(lineTop - line.ascent);
    float pen = s.rect.x;
    if (ha == 1)
      pen = s.rect.x + (s.rect.width - line.width) / 2;
    else if (ha == 2)
      pen = s.rect.xMax() - line.width;
    pen = std::round(pen);
    const bool shown = li < visibleLines_;
    for (int i = line.begin; i < line.end; ++i) {
      const RichChar& rc = chars_[i];
      TextQuad& q = quads_[i];
      q.texture = nullptr;
      q.picture = false;
      // Starts as a quad without area at the pen. Tags, continuations, glyphs without a texture
      // and lines cut by truncation keep it.
      q.v[0] = q.v[1] = q.v[2] = q.v[3] = Vec2{pen, baseline};
      q.uvMin = q.uvMax = Vec2{};
      q.pen = Vec2{pen, baseline};
      q.advance = shown ? advance_[i] : 0;
      q.color = s.color;
      q.tagColor = rc.hasColor;
      // The tag's alpha is multiplied by the text's own, so fading the text fades its tagged parts
      // too: 0.5 and 0.5 give 0.25.
      if (rc.hasColor) q.color = Color{rc.color.r, rc.color.g, rc.color.b, rc.color.a * s.color.a};
      if (rc.kind != RichChar::kChar) continue;
      // Characters on hidden lines don't ask for a glyph, so truncated text renders no bitmaps.
      if (shown) {
        const int size = CharSize(rc, s);
        const bool bold = s.bold || rc.bold, italic = s.italic || rc.italic;
        // Italic glyphs come slanted from their own atlas.
        const int rasterSize = RasterSize(size, s.rasterScale);
        const Glyph& g =
            (scaled || italic ? raster.Get(bold, rasterSize, italic) : metrics.Get(bold, size))
                .Get(rc.cp);
        if (g.texture) {
          // Glyph measures are in raster pixels, and inv brings them back to layout units: at
          // scale 2 a bitmap 30 wide is drawn 15 wide.
          const float l = pen + g.left * inv, t = baseline + g.top * inv;
          const float r = l + g.width * inv, b = t - g.height * inv;
          q.v[0] = {l, t};
          q.v[1] = {r, t};
          q.v[2] = {r, b};
          q.v[3] = {l, b};
          q.texture = g.texture;
          q.picture = g.colour;
          // Texture coordinates are pixels of the atlas page, not fractions of it.
          q.uvMin = {static_cast<float>(g.x), static_cast<float>(g.y)};
          q.uvMax = {static_cast<float>(g.x + g.width), static_cast<float>(g.y + g.height)};
        }
      }
      pen += advance_[i];
    }
    lineTop -= line.height * spacing;
  }
}

}  // namespace engine
