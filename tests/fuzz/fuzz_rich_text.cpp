// The rich-text parser and the emoji text's key parser on any text. The rich-text parse gives
// one entry per UTF-16 unit; the emoji parse gives one placeholder per key found, at its place.
// The text is also laid out, its glyphs rendered, at a size and style its first bytes choose:
// once the inputs before it are two frames old, the glyph cache is back within its budget.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Assets.h"
#include "engine/render/Texture.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/RichText.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf.h"
#include "game/presentation/EmojiText.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace jewelkin;

namespace {
EmojiText* g_text = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  g_text = engine::GameObject::Create("EmojiText")->AddComponent<EmojiText>();
  EmojiText::asset();  // the packaged table
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::AsText(data, size));
  static engine::RichTextParser parser;
  static std::vector<engine::RichChar> out;
  for (bool rich : {true, false}) {
    parser.Parse(text, rich, out);
    size_t units = 0;
    for (size_t i = 0; i < text.size();) units += engine::Utf::Next(text, i) > 0xFFFF ? 2 : 1;
    if (out.size() != units) fuzz::Broken("the parse has not one entry per UTF-16 unit");
    for (const auto& c : out)
      if (!rich && (c.kind == engine::RichChar::kTag || c.bold || c.italic || c.hasColor))
        fuzz::Broken("plain text was styled");
  }
  // Every earlier input is two frames old now: its glyphs may all go.
  engine::GlyphAtlas::Trim();
  engine::GlyphAtlas::Trim();
  if (engine::GlyphAtlas::bytes() > engine::GlyphAtlas::kByteBudget)
    fuzz::Broken("the glyph cache stays above its budget");
  if (size >= 2) {
    static engine::TextLayout layout;
    engine::TextSettings s;
    s.fontSize = 1 + (data[0] | (data[1] & 1) << 8);  // 1 to 512
    s.bold = data[1] & 2;
    s.italic = data[1] & 4;
    s.richText = data[1] & 8;
    s.rect = engine::Rect{-540, -960, 1080, 1920};
    layout.Layout(text.substr(0, 64), s);
  }
  // Texts reach an emoji text as UTF-8 only (assets are checked when read, typed names are
  // UTF-8); bytes that are not become U+FFFD like everywhere else.
  if (!engine::Assets::IsValidUtf8(text)) return 0;
  const std::string shown = g_text->ParserText(text);
  if (shown.size() > text.size() + 3 * g_text->emojis.size()) fuzz::Broken("the text grew");
  int last = -1;
  for (const auto& e : g_text->emojis) {
    if (e.posIndex <= last) fuzz::Broken("placeholders out of order");
    last = e.posIndex;
  }
  return 0;
}
