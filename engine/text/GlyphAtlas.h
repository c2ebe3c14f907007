#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/render/ShelfPacker.h"
#include "engine/render/Texture.h"

namespace engine {

// A rendered glyph: its bitmap in an atlas page (pixels, y down) and where the bitmap sits
// relative to the pen on the baseline (left: pixels right of the pen, top: pixels above the
// baseline). Blank characters have an empty bitmap and no texture.
struct Glyph {
  const Texture* texture = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
  int left = 0, top = 0;
  int advance = 0;
  bool colour = false;  // a colour picture (an emoji), drawn untinted; else white with coverage
};

// Glyphs of one face (regular or bold) in one style (upright or italic) at one pixel size,
// rendered on first use into pages that every size and style shares, so the memory they take
// follows the glyphs drawn, not the number of sizes a text asks for. Characters missing from the
// font are logged once per character for the whole run.
//
// The glyphs kept are bounded by kByteBudget: the pages' pixels (4 bytes each) plus kEntryBytes
// for every glyph and advance known. Trim, at the start of every frame, frees the pages least
// recently drawn or laid out (never one used in the frame before or in this one) with their
// glyphs, and forgets sizes no text used for a while, until the cache is within its budget;
// then generation() changes, and every text laid out before lays itself out again (its glyphs
// rendered anew where they are still shown). A single frame that needs more than the budget is
// given it, and trimmed back after.
class GlyphAtlas {
 public:
  static constexpr size_t kByteBudget = 16u << 20;
  static constexpr size_t kEntryBytes = 64;  // a glyph's or an advance's share of its map
  // Called at the start of every frame (the first page installs it as an engine hook).
  static void Trim();
  // Changes whenever glyphs are freed: a layout made under another generation may point at
  // freed glyphs.
  static uint64_t generation();
  // What the cache holds now, in the terms of kByteBudget.
  static size_t bytes();
  static size_t atlasCount();
  static GlyphAtlas& For(bool bold, int pixelSize, bool italic = false);
  static void ClearAll();
  static constexpr int kPageSize = 1024;
  static constexpr int kFirstPageSize = 256;

  const Glyph& Get(char32_t c) {
    auto it = glyphs_.find(c);
    if (it == glyphs_.end()) return Render(c);
    if (it->second.texture) it->second.texture->MarkUsed();
    return it->second;
  }
  // The pen's advance for c, without rendering its bitmap: a text laid out at one size and
  // drawn at another (the canvas scale) measures at the first and rasterises only the second.
  int Advance(char32_t c);
  // Renders the glyphs of text (UTF-8) now, so that a frame that later draws them at this size
  // finds them ready.
  void Warm(std::string_view utf8);
  // Measures the advances of text (UTF-8) now without rendering: a text laid out at this size
  // (and drawn at another) then measures them with no new entry in this size's maps.
  void WarmAdvances(std::string_view utf8);
  // Glyph bitmaps rendered so far, every size and style together.
  static long renderedCount();
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }  // negative: below the baseline
  int lineHeight() const { return lineHeight_; }
  int pixelSize() const { return size_; }
  bool bold() const { return bold_; }
  bool italic() const { return italic_; }
  static size_t pageCount();
  static bool IsProvided(char32_t c);  // the regular face has a glyph for c

 private:
  GlyphAtlas(bool bold, bool italic, int size);
  const Glyph& Render(char32_t c);
  friend struct GlyphCacheAccess;
  uint64_t lastUse_ = 0;  // Texture::useTick when a text last asked for this size
  bool bold_;
  bool italic_;
  int size_;
  int ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_map<char32_t, int> advances_;  // measured, not rendered
};

}  // namespace engine
