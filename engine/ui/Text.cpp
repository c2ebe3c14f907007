/*
 * Lays out a UTF-8 string in a rectangle, shrinks it when it does not fit, and turns the resulting
 * glyph quads into draw-list quads. Measuring calls and Draw go through EnsureLayout, which
 * compares the current settings with those of the last layout and returns early when nothing
 * differs. The settings are plain public fields, so that comparison is how a change to one is
 * noticed; a change of the string sets dirty_ instead. Draw also records the canvas scale, which
 * later measuring calls reuse. The last part builds the component from JSON when a scene or
 * template file names it.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Utf.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/UIFileFields.h"

namespace engine {

namespace {
// A setting added to TextSettings must be compared here too, or changing it would leave the old
// layout in place. Colour is absent because Draw reads it afresh.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing && a.alignment == b.alignment &&
         a.richText == b.richText && a.bold == b.bold && a.italic == b.italic && a.wrap == b.wrap &&
         a.truncate == b.truncate && a.rect == b.rect && a.rasterScale == b.rasterScale &&
         a.tagSizeScale == b.tagSizeScale;
}
}  // namespace

void Text::set_text(std::string_view value) {
  // Assigning the same string again keeps the layout, so callers may set the text each frame at
  // the cost of a comparison.
  if (value == text_) return;
  text_.assign(value);
  dirty_ = true;
}

void Text::EnsureLayout(float rasterScale) {
  TextSettings s;
  s.fontSize = fontSize;
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.richText = supportRichText;
  s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
  s.rect = transform().rect();
  // Glyphs drawn at the canvas scale exactly: one bitmap pixel per screen pixel. The canvas
  // scale changes only with the screen size, so atlases of other sizes are rare.
  s.rasterScale = std::max(0.05f, rasterScale);
  // Glyphs freed by the glyph cache since the last layout may be among this one's.
  if (!dirty_ && laidOut_ && SameSettings(s, last_) && minFontSize == lastMinFontSize_ &&
      glyphGeneration_ == GlyphAtlas::generation())
    return;
  // Read before laying out, so if the generation moves while this layout is being made, the next
  // call lays out again.
  glyphGeneration_ = GlyphAtlas::generation();
  // Stored before fitting changes s: the next call builds its settings from the unfitted fontSize,
  // and a fitted size kept here would never match it.
  last_ = s;
  lastMinFontSize_ = minFontSize;
  layout_.Layout(text_, s);
  fitted_ = s.fontSize;
  // The upper bound is at least 1 because clamp needs ordered bounds. With fontSize 14 and
  // minFontSize 28 the floor becomes 14, which is not below fontSize, so no fitting takes place.
  const int floor = std::clamp(minFontSize, 1, std::max(1, fontSize));
  if (floor < fontSize && !LayoutFits(s)) {
    // The largest size from the floor up that fits; the floor when none does.
    int lo = floor, hi = fontSize - 1, best = floor, laid = fontSize;
    // Binary search. From 40 with a floor of 28, the first try is (28+39+1)/2 = 34; if that fits,
    // 37 is next, and if 37 fails, 36. This relies on a smaller size fitting whenever a larger one
    // does.
    while (lo <= hi) {
      const int mid = (lo + hi + 1) / 2;
      s.fontSize = mid;
      // Sizes given by tags shrink in step: at 30 out of 40 the scale is 0.75.
      s.tagSizeScale = static_cast<float>(mid) / static_cast<float>(fontSize);
      layout_.Layout(text_, s);
      laid = mid;
      if (LayoutFits(s)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    // The last size tried may have failed, leaving layout_ at the wrong size; lay out once more at
    // the best one. This also leaves s right for ReadyGlyphs.
    if (laid != best) {
      s.fontSize = best;
      s.tagSizeScale = static_cast<float>(best) / static_cast<float>(fontSize);
      layout_.Layout(text_, s);
    }
    fitted_ = best;
  }
  if (!keepReady_.empty()) ReadyGlyphs(s);
  dirty_ = false;
  laidOut_ = true;
  // Called after the flags are settled, so an override that asks for quads() gets this layout back
  // instead of starting another.
  OnMeshRebuilt(layout_.quads());
}

void Text::ReadyGlyphs(const TextSettings& s) const {
  // As the layout does: advances from the atlas of the text's size, bitmaps from that of its
  // raster size when the text is scaled or slanted.
  GlyphAtlas& metrics = GlyphAtlas::For(s.bold, std::max(1, s.fontSize));
  const bool scaled = std::fabs(s.rasterScale - 1.f) > 1e-3f && s.rasterScale > 0;
  GlyphAtlas& raster =
      scaled || s.italic
          ? GlyphAtlas::For(s.bold, TextLayout::RasterSize(std::max(1, s.fontSize), s.rasterScale),
                            s.italic)
          : metrics;
  // Utf::Next moves i forward, so the loop has no step of its own.
  for (size_t i = 0; i < keepReady_.size();) {
    const char32_t c = Utf::Next(keepReady_, i);
    metrics.Advance(c);
    raster.Get(c);
  }
}

// Does not go through the virtual set_text, so a derived class overriding that would not see the
// addition. InputField therefore calls this only when its element is exactly a Text.
void Text::AppendText(std::string_view more) {
  if (more.empty()) return;
  text_.append(more);
  dirty_ = true;
}

bool Text::LayoutFits(const TextSettings& s) const {
  // Half a unit of tolerance: in a rectangle 40 high, 40.4 passes and 40.6 does not. Width is
  // tested only without wrapping.
  const float slack = 0.5f;
  if (layout_.preferredHeight() > s.rect.height + slack) return false;
  if (!s.wrap && layout_.preferredWidth() > s.rect.width + slack) return false;
  return true;
}

int Text::fittedFontSize() {
  // Uses the scale of the last Draw or Prepare, so measuring between frames does not throw away
  // the layout made for the screen.
  EnsureLayout(rasterScale_);
  return fitted_;
}

bool Text::fits() {
  EnsureLayout(rasterScale_);
  // Holds the size before fitting, but only wrap and rect are read here, and fitting leaves those
  // alone.
  const TextSettings& s = last_;
  return layout_.visibleLineCount() == layout_.lineCount() &&
         (s.wrap || layout_.preferredWidth() <= s.rect.width + 0.5f) &&
         layout_.preferredHeight() <= s.rect.height + 0.5f;
}

int Text::lineCount() {
  EnsureLayout(rasterScale_);
  return layout_.lineCount();
}

int Text::visibleLineCount() {
  EnsureLayout(rasterScale_);
  return layout_.visibleLineCount();
}

// Applies the same lower bounds as EnsureLayout and ReadyGlyphs. Fitting is not considered, so
// pass the fitted size for a text that was shrunk.
int Text::RasterSize(int fontSize, float canvasScale) {
  return TextLayout::RasterSize(std::max(1, fontSize), std::max(0.05f, canvasScale));
}

const std::vector<TextQuad>& Text::quads() {
  EnsureLayout(rasterScale_);
  return layout_.quads();
}

int Text::vertexCount() {
  if (text_.empty()) return 0;
  // Counts quads without a texture too, which Draw skips.
  return static_cast<int>(quads().size()) * 4;
}

float Text::preferredWidth() {
  EnsureLayout(rasterScale_);
  return layout_.preferredWidth();
}

float Text::preferredHeight() {
  EnsureLayout(rasterScale_);
  return layout_.preferredHeight();
}

void Text::Draw(const UIDrawContext& ctx) {
  rasterScale_ = ctx.canvasScale;
  // Comes before the transparency test, so a fully faded text still gets its layout.
  EnsureLayout(rasterScale_);
  const Color base = drawColor();
  if (base.a <= 0) return;
  const auto& qs = layout_.quads();
  const Gradient* gradient = gameObject()->GetComponent<Gradient>();
  if (gradient && !gradient->enabled) gradient = nullptr;
  float gy0 = 0, gy1 = 0;
  if (gradient) {
    gy0 = 1e30f;
    gy1 = -1e30f;
    // The span covers the whole text, so the gradient runs once from the top line to the bottom
    // one instead of restarting on each line.
    for (const TextQuad& q : qs)
      if (q.texture) {
        gy0 = std::min(gy0, q.v[3].y);
        gy1 = std::max(gy1, q.v[0].y);
      }
  }
  ctx.list->BeginElement();
  for (const TextQuad& q : qs) {
    if (!q.texture) continue;
    // A tag replaces the colour but still fades with the text: tag alpha 0.5 under base alpha 0.5
    // gives 0.25.
    Color c = q.tagColor ? Color{q.color.r, q.color.g, q.color.b, q.color.a * base.a} : base;
    // An emoji keeps its own colours: only the text's fading reaches it.
    if (q.picture) c = Color{1, 1, 1, c.a};
    Color col[4] = {c, c, c, c};
    if (gradient && !q.picture) {
      for (int k = 0; k < 4; ++k) {
        // 0 at the bottom of the span, 1 at the top: for a span of 10 to 30, a corner at 15 gets
        // 0.25. An empty span takes the top colour and avoids dividing by zero.
        const float t = gy1 > gy0 ? (q.v[k].y - gy0) / (gy1 - gy0) : 1.f;
        const Color g{
            gradient->bottomColor.r + (gradient->topColor.r - gradient->bottomColor.r) * t,
            gradient->bottomColor.g + (gradient->topColor.g - gradient->bottomColor.g) * t,
            gradient->bottomColor.b + (gradient->topColor.b - gradient->bottomColor.b) * t,
            gradient->bottomColor.a + (gradient->topColor.a - gradient->bottomColor.a) * t};
        col[k] = c * g;
      }
    }
    const Vec2 pos[4] = {ctx.Project(q.v[0]), ctx.Project(q.v[1]), ctx.Project(q.v[2]),
                         ctx.Project(q.v[3])};
    const Vec2 uv[4] = {{q.uvMin.x, q.uvMin.y},
                        {q.uvMax.x, q.uvMin.y},
                        {q.uvMax.x, q.uvMax.y},
                        {q.uvMin.x, q.uvMax.y}};
    ctx.list->AddQuad(q.texture, pos, uv, col);
  }
}

// ---- The "Text" component of scene and template files ----
namespace {

using namespace uifile;

TextAnchor ReadAnchor(FieldReader& f) {
  static const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                "MiddleLeft", "MiddleCenter", "MiddleRight",
                                "LowerLeft",  "LowerCenter",  "LowerRight"};
  const std::string a = f.Choice(
      "alignment",
      {names[0], names[1], names[2], names[3], names[4], names[5], names[6], names[7], names[8]},
      "UpperLeft");
  // The index is cast straight to TextAnchor, so the names must stay in the enum's order;
  // "MiddleCenter" gives 4.
  for (int i = 0; i < 9; ++i)
    if (a == names[i]) return static_cast<TextAnchor>(i);
  return TextAnchor::UpperLeft;
}

// The variable exists to run the registration during static initialisation; its value carries no
// information.
const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register("Text", [](GameObject& o, const Json& j, LoadContext&) -> Component* {
    FieldReader f(j);
    auto* c = o.AddComponent<Text>();
    c->set_text(f.String("text"));
    c->fontSize = f.Int("fontSize", 14);
    if (c->fontSize < 1 || c->fontSize > 500) throw LoadError("\"fontSize\" must be 1..500");
    c->minFontSize = f.Int("minFontSize", Text::kHouseMinimum);
    if (c->minFontSize < 1 || c->minFontSize > 500)
      throw LoadError("\"minFontSize\" must be 1..500");
    c->color = f.Colour("color", Color::White());
    c->alignment = ReadAnchor(f);
    const std::string style =
        f.Choice("fontStyle", {"normal", "bold", "italic", "boldAndItalic"}, "normal");
    c->fontStyle = style == "bold"            ? Text::FontStyle::Bold
                   : style == "italic"        ? Text::FontStyle::Italic
                   : style == "boldAndItalic" ? Text::FontStyle::BoldAndItalic
                                              : Text::FontStyle::Normal;
    c->lineSpacing = f.Float("lineSpacing", 1);
    c->supportRichText = f.Bool("richText", true);
    c->horizontalOverflow = f.Choice("horizontalOverflow", {"wrap", "overflow"}, "wrap") == "wrap"
                                ? Text::HorizontalWrapMode::Wrap
                                : Text::HorizontalWrapMode::Overflow;
    c->verticalOverflow =
        f.Choice("verticalOverflow", {"truncate", "overflow"}, "truncate") == "truncate"
            ? Text::VerticalWrapMode::Truncate
            : Text::VerticalWrapMode::Overflow;
    c->raycastTarget = f.Bool("raycastTarget", false);
    f.Finish();
    return c;
  });
  return true;
}();

}  // namespace

}  // namespace engine
