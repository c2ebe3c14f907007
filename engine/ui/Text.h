#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A UTF-8 text in the element's rectangle: font size, colour, 9-way alignment, wrapping
// (Latin at spaces, Japanese between characters), line spacing, the rich-text tags <b>, <i>,
// <color=#RRGGBB[AA]>, <size=N> (broken or unknown tags shown as typed), bold and italic.
// The layout is kept until something it depends on changes; quads() gives the quad of every
// UTF-16 position of the text as assigned, in local coordinates (see TextQuad).
// A text taller than its rectangle, or wider than it while its lines are not wrapped, is set
// smaller until it fits, at the largest size that does,
// down to minFontSize; <size=N> tags shrink with it. fontSize stays as set: fittedFontSize()
// tells the size the layout used. A text that does not fit even at minFontSize is set there and
// still loses what its box hides: fits() is false for it, and the text-fit test names it.
class Text : public Graphic {
 public:
  // The smallest text a player must read, in reference units (docs/ART.md).
  static constexpr int kHouseMinimum = 28;
  enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
  enum class HorizontalWrapMode { Wrap, Overflow };
  enum class VerticalWrapMode { Truncate, Overflow };

  Text() { raycastTarget = false; }

  const std::string& text() const { return text_; }
  // Copied into the text's own buffer, which keeps its capacity: a text set again and again to
  // strings no longer than its longest so far (a countdown, a counter) allocates nothing, and
  // neither does its layout once it has laid out that many characters.
  virtual void set_text(std::string_view value);
  // Adds to the end of the text without copying what it holds (an input field being typed in).
  void AppendText(std::string_view more);

  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  bool supportRichText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // The floor of fitting; a text set at or below it is never made smaller.
  int minFontSize = kHouseMinimum;

  // The current layout (made now if anything changed since the last one).
  const std::vector<TextQuad>& quads();
  // Vertices of the current layout, four per quad; 0 for an empty text.
  int vertexCount();
  float preferredWidth();
  float preferredHeight();
  // The size of the current layout: fontSize, or less when fitting set it smaller.
  int fittedFontSize();
  // fittedFontSize() of the layout made last, without laying out again (fontSize before any).
  int laidOutFontSize() const { return laidOut_ ? fitted_ : fontSize; }
  // Every line of the current layout shows, and none runs past the rectangle's sides.
  bool fits();
  int lineCount();
  int visibleLineCount();
  // Characters this text may come to show besides those it shows now (a countdown's digits):
  // every layout also makes their glyphs ready at the sizes it used, so that a later text that
  // brings one in needs nothing new from the glyph cache (no allocation, no bitmap rendered).
  void KeepReady(std::string_view utf8) {
    keepReady_.assign(utf8);
    dirty_ = true;
  }
  // Forces the next access to lay the text out again.
  void SetVerticesDirty() { dirty_ = true; }
  // Lays the text out now for a canvas of this scale, its glyphs rendered at the size a frame
  // drawing it there uses: done behind a fade, a later frame that shows it has them ready.
  void Prepare(float canvasScale) {
    rasterScale_ = canvasScale;
    EnsureLayout(rasterScale_);
  }
  // The pixel size a text of fontSize renders its glyphs at on a canvas of this scale.
  static int RasterSize(int fontSize, float canvasScale);

  void Draw(const UIDrawContext& ctx) override;

 protected:
  // Called after every new layout, with its quads (derived texts place pictures on them).
  virtual void OnMeshRebuilt(const std::vector<TextQuad>& quads) {}

 private:
  void EnsureLayout(float rasterScale);
  // The layout at `size` shows every line inside the rectangle of `s`.
  bool LayoutFits(const TextSettings& s) const;
  // Measures and renders keepReady_ as a layout with these settings would.
  void ReadyGlyphs(const TextSettings& s) const;
  std::string text_;
  std::string keepReady_;
  TextLayout layout_;
  TextSettings last_;
  bool dirty_ = true;
  bool laidOut_ = false;
  int lastMinFontSize_ = 0;
  int fitted_ = 0;
  float rasterScale_ = 1;
  uint64_t glyphGeneration_ = 0;  // of the glyph cache at the last layout
};

}  // namespace engine
