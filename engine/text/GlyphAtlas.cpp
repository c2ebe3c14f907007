/*
 * Rasterises glyphs on demand and packs them into texture pages that all atlases share. For picks
 * the atlas of a style and size; its Get returns a cached glyph or goes through Render, which
 * draws the character, crops it, finds room on a page and stores the result. Advance measures
 * without drawing. Atlases and pages are static state used without locking.
 */
#include "engine/text/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Utf.h"

namespace engine {

namespace {

std::unordered_map<int, std::unique_ptr<GlyphAtlas>>& Atlases() {
  static std::unordered_map<int, std::unique_ptr<GlyphAtlas>> atlases;
  return atlases;
}

// The texture sits behind a pointer, so glyphs that refer to it stay valid when the vector of
// pages grows and moves its elements.
struct Page {
  std::unique_ptr<Texture> texture;
  ShelfPacker packer{GlyphAtlas::kPageSize, GlyphAtlas::kPageSize};
};

std::vector<Page>& Pages() {
  static std::vector<Page> pages;
  return pages;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x200B || c == 0xFEFF;
}

long gRendered = 0;

void ReportMissing(char32_t c) {
  static std::unordered_set<char32_t> reported;
  if (reported.insert(c).second) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "font has no glyph for U+%04X", static_cast<unsigned>(c));
    Log::Warning(buf);
  }
}

}  // namespace

GlyphAtlas& GlyphAtlas::For(bool bold, int pixelSize, bool italic) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  // The size is at most 512 and so stays below bit 16: upright bold at 24 gives 65536 + 24 =
  // 65560.
  const int key = (bold ? 1 << 16 : 0) | (italic ? 1 << 17 : 0) | pixelSize;
  auto& atlases = Atlases();
  if (auto it = atlases.find(key); it != atlases.end()) return *it->second;
  auto* atlas = new GlyphAtlas(bold, italic, pixelSize);
  atlases.emplace(key, std::unique_ptr<GlyphAtlas>(atlas));
  return *atlas;
}

// Glyphs point at page textures, so both go together. Atlas and glyph references obtained earlier
// dangle after this and must be fetched anew through For.
void GlyphAtlas::ClearAll() {
  Atlases().clear();
  Pages().clear();
}

GlyphAtlas::GlyphAtlas(bool bold, bool italic, int size)
    : bold_(bold), italic_(italic), size_(size) {
  TTF_Font* f = FontLibrary::Get(bold, size, italic);
  ascent_ = TTF_FontAscent(f);
  descent_ = TTF_FontDescent(f);
  lineHeight_ = TTF_FontLineSkip(f);
}

bool GlyphAtlas::IsProvided(char32_t c) {
  // This sets the shared regular face to size 16, so a font pointer held across the call must be
  // fetched again.
  return IsControl(c) || TTF_GlyphIsProvided32(FontLibrary::Get(false, 16), c) != 0;
}

int GlyphAtlas::Advance(char32_t c) {
  if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second.advance;
  if (auto it = advances_.find(c); it != advances_.end()) return it->second;
  // The same advance Render gives the glyph.
  int advance = 0;
  // Control characters get advance 0 and are not reported as missing.
  if (!IsControl(c)) {
    TTF_Font* f = FontLibrary::Get(bold_, size_, italic_);
    if (!TTF_GlyphIsProvided32(f, c)) ReportMissing(c);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, a = 0;
    if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &a) == 0) advance = a;
  }
  advances_.emplace(c, advance);
  return advance;
}

void GlyphAtlas::Warm(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) Get(Utf::Next(utf8, i));
}

long GlyphAtlas::renderedCount() {
  return gRendered;
}

// Each way out stores an entry, blank if a step fails, so a character is tried once per atlas. The
// returned reference survives later insertions, since unordered_map does not move its elements.
const Glyph& GlyphAtlas::Render(char32_t c) {
  Glyph g;
  if (IsControl(c)) return glyphs_.emplace(c, g).first->second;
  ++gRendered;
  TTF_Font* f = FontLibrary::Get(bold_, size_, italic_);
  if (!TTF_GlyphIsProvided32(f, c)) ReportMissing(c);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) != 0) {
    return glyphs_.emplace(c, g).first->second;
  }
  g.advance = advance;
  // An empty box, as for a space, keeps its advance but takes no room on a page.
  if (maxx <= minx || maxy <= miny) return glyphs_.emplace(c, g).first->second;

  SDL_Surface* s = TTF_RenderGlyph32_Blended(f, c, SDL_Color{255, 255, 255, 255});
  if (!s) return glyphs_.emplace(c, g).first->second;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) return glyphs_.emplace(c, g).first->second;
  // The rendered line puts the pen at x = max(0, -minx) and the baseline at the ascent; the
  // bitmap is cropped to its inked pixels.
  int bx0 = argb->w, by0 = argb->h, bx1 = -1, by1 = -1;
  SDL_LockSurface(argb);
  auto alpha = [&](int x, int y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        y * argb->pitch);
    return static_cast<uint8_t>(row[x] >> 24);
  };
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x)
      if (alpha(x, y)) {
        bx0 = std::min(bx0, x);
        bx1 = std::max(bx1, x);
        by0 = std::min(by0, y);
        by1 = std::max(by1, y);
      }
  // bx1 is still -1 when no pixel had any alpha.
  if (bx1 < 0) {
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return glyphs_.emplace(c, g).first->second;
  }
  const int w = bx1 - bx0 + 1, h = by1 - by0 + 1;
  const int penX = std::max(0, -minx);
  // With minx = -3 the pen is at x = 3, so ink starting at column 1 gives left = -2. With an
  // ascent of 20 and ink from row 6, top is 14.
  g.left = bx0 - penX;
  g.top = ascent_ - by0;
  g.width = w;
  g.height = h;

  int px = 0, py = 0;
  Page* page = nullptr;
  std::vector<Page>& pages = Pages();
  // Asks for one spare pixel on each side, so that neighbouring glyphs do not touch: a 5x7 bitmap
  // takes 7x9.
  for (Page& p : pages)
    if (p.packer.Insert(w + 2, h + 2, px, py)) {
      page = &p;
      break;
    }
  if (!page) {
    Page p;
    // The first page starts small: a screen may draw only a few glyphs.
    const int side = pages.empty() ? kFirstPageSize : kPageSize;
    p.texture = std::make_unique<Texture>(side, side, true);
    p.packer = ShelfPacker(side, side);
    // Keeps glyphs off the 4x4 white block that Texture paints in the corner.
    p.packer.ReserveCorner(6, 6);
    pages.push_back(std::move(p));
    page = &pages.back();
    if (!page->packer.Insert(w + 2, h + 2, px, py)) {
      SDL_UnlockSurface(argb);
      SDL_FreeSurface(argb);
      return glyphs_.emplace(c, g).first->second;
    }
  }
  SDL_Surface* dst = page->texture->surface();
  SDL_LockSurface(dst);
  for (int y = 0; y < h; ++y) {
    auto* out = static_cast<uint8_t*>(dst->pixels) + (py + 1 + y) * dst->pitch + (px + 1) * 4;
    for (int x = 0; x < w; ++x) {
      // White with the coverage in alpha lets a quad's colour tint the glyph. The page is RGBA32,
      // whose bytes lie in R, G, B, A order on every platform.
      out[x * 4 + 0] = 255;
      out[x * 4 + 1] = 255;
      out[x * 4 + 2] = 255;
      out[x * 4 + 3] = alpha(bx0 + x, by0 + y);
    }
  }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  // Without this, a backend that had already uploaded the page would keep a copy lacking the new
  // glyph.
  page->texture->MarkChanged();
  g.texture = page->texture.get();
  g.x = px + 1;
  g.y = py + 1;
  return glyphs_.emplace(c, g).first->second;
}

size_t GlyphAtlas::pageCount() {
  return Pages().size();
}

}  // namespace engine
