#pragma once

#include <string>
#include <vector>

#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A UTF-8 text in the element's rectangle: font size, colour, 9-way alignment, wrapping
// (Latin at spaces, Japanese between characters), line spacing, the rich-text tags <b>, <i>,
// <color=#RRGGBB[AA]>, <size=N> (broken or unknown tags shown as typed), bold and italic.
// The layout is kept until something it depends on changes; quads() gives the quad of every
// UTF-16 position of the text as assigned, in local coordinates (see TextQuad).
class Text : public Graphic {
 public:
  enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
  enum class HorizontalWrapMode { Wrap, Overflow };
  enum class VerticalWrapMode { Truncate, Overflow };

  Text() { raycastTarget = false; }

  const std::string& text() const { return text_; }
  virtual void set_text(std::string value);
  // Adds to the end of the text without copying what it holds (an input field being typed in).
  void AppendText(std::string_view more);

  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  bool supportRichText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  // The current layout (made now if anything changed since the last one).
  const std::vector<TextQuad>& quads();
  // Vertices of the current layout, four per quad; 0 for an empty text.
  int vertexCount();
  float preferredWidth();
  float preferredHeight();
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
  std::string text_;
  TextLayout layout_;
  TextSettings last_;
  bool dirty_ = true;
  bool laidOut_ = false;
  float rasterScale_ = 1;
};

}  // namespace engine
