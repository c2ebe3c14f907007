/*
 * Rasterises glyphs on demand into shared texture pages and caches their boxes and advances for
 * each style and size. For finds or makes the atlas; Render gets a face from FontLibrary, crops
 * the bitmap to its ink, packs it into a page and stores a Glyph pointing at that page's texture.
 * As atlases share the pages, Trim makes every atlas forget a page's glyphs before freeing it.
 * Trim also advances the tick by which pages and atlases age, and the generation rises when pages
 * have been freed.
 */
#include "engine/text/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Utf.h"

namespace engine {

namespace {

std::unordered_map<int, std::unique_ptr<GlyphAtlas>>& Atlases() {
  static std::unordered_map<int, std::unique_ptr<GlyphAtlas>> atlases;
  return atlases;
}

struct Page {
  // Held by pointer so that the texture keeps its address when the vector of pages grows or closes
  // a gap; glyphs store that address.
  std::unique_ptr<Texture> texture;
  ShelfPacker packer{GlyphAtlas::kPageSize, GlyphAtlas::kPageSize};
};

std::vector<Page>& Pages() {
  static std::vector<Page> pages;
  return pages;
}

// The control codes, the zero width space (U+200B) and the byte order mark (U+FEFF): they are
// never looked up in a face, nor reported as missing.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x200B || c == 0xFEFF;
}

long gRendered = 0;
uint64_t gGeneration = 1;

// Trim runs at the start of every frame once glyphs exist.
void InstallTrim() {
  static const bool installed = [] {
    Engine::AddHook(EnginePhase::Input, [] { GlyphAtlas::Trim(); });
    return true;
  }();
  (void)installed;
}

// Logs a character once per run, however many sizes and styles ask for it.
void ReportMissing(char32_t c) {
  static std::unordered_set<char32_t> reported;
  if (reported.insert(c).second) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "font has no glyph for U+%04X", static_cast<unsigned>(c));
    Log::Warning(buf);
  }
}

// The emoji face has one bitmap size: its pictures are scaled from it to the size asked for.
float EmojiScale(int pixelSize) {
  return static_cast<float>(pixelSize) / FontLibrary::EmojiPixelsPerEm();
}

// Advance and Render both round here, so measured and drawn text agree. A strip advance of 136 at
// size 32, with 109 pixels per em, is 39.9 and becomes 40.
int EmojiAdvance(int stripAdvance, int pixelSize) {
  return static_cast<int>(std::lround(static_cast<float>(stripAdvance) * EmojiScale(pixelSize)));
}

// The w x h colour pixels (ARGB, straight alpha) of the source's rectangle at (x0, y0) of
// sw x sh, each the coverage-weighted mean of the source pixels under it (a box filter, done on
// premultiplied colour so that the transparent edge does not darken the picture).
std::vector<uint32_t> Downscaled(const SDL_Surface* src, int x0, int y0, int sw, int sh, int w,
                                 int h) {
  std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Source pixels per output pixel. Going from 5 wide to 2, fx is 2.5: output 0 covers 0 to 2.5
  // and output 1 covers 2.5 to 5, so source pixel 2 counts half in each.
  const float fx = static_cast<float>(sw) / static_cast<float>(w);
  const float fy = static_cast<float>(sh) / static_cast<float>(h);
  for (int y = 0; y < h; ++y) {
    const float sy0 = static_cast<float>(y) * fy, sy1 = sy0 + fy;
    for (int x = 0; x < w; ++x) {
      const float sx0 = static_cast<float>(x) * fx, sx1 = sx0 + fx;
      float acc[4] = {0, 0, 0, 0}, area = 0;
      // The limit to sh matters when float rounding lifts the last edge just above it, as ceil
      // would then reach one row too far.
      for (int yy = static_cast<int>(sy0); yy < std::min(sh, static_cast<int>(std::ceil(sy1)));
           ++yy) {
        const float wy =
            std::min(sy1, static_cast<float>(yy + 1)) - std::max(sy0, static_cast<float>(yy));
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(src->pixels) + (y0 + yy) * src->pitch);
        for (int xx = static_cast<int>(sx0); xx < std::min(sw, static_cast<int>(std::ceil(sx1)));
             ++xx) {
          const float wx =
              std::min(sx1, static_cast<float>(xx + 1)) - std::max(sx0, static_cast<float>(xx));
          const float wgt = wx * wy;
          const uint32_t p = row[x0 + xx];
          const float a = static_cast<float>(p >> 24) / 255.f;
          acc[0] += wgt * a * static_cast<float>((p >> 16) & 0xFF);
          acc[1] += wgt * a * static_cast<float>((p >> 8) & 0xFF);
          acc[2] += wgt * a * static_cast<float>(p & 0xFF);
          acc[3] += wgt * a;
          area += wgt;
        }
      }
      uint32_t px = 0;
      // Dividing by the summed alpha takes the premultiplication back out. An opaque white and a
      // clear pixel of equal weight give colour 255 and alpha 127.5, rounded to 128. Where all is
      // transparent the pixel stays 0, which avoids dividing by zero.
      if (area > 0 && acc[3] > 0) {
        const auto chan = [&](float v) {
          return static_cast<uint32_t>(std::clamp(std::lround(v / acc[3]), 0L, 255L));
        };
        const auto alpha =
            static_cast<uint32_t>(std::clamp(std::lround(acc[3] / area * 255.f), 0L, 255L));
        px = alpha << 24 | chan(acc[0]) << 16 | chan(acc[1]) << 8 | chan(acc[2]);
      }
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = px;
    }
  }
  return out;
}

}  // namespace

// The reference holds until Trim drops the atlas for lack of use or ClearAll runs; each call
// renews the time of use.
GlyphAtlas& GlyphAtlas::For(bool bold, int pixelSize, bool italic) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  // A size of at most 512 stays below bit 16, so the flags cannot collide with it: bold upright 24
  // is 65536 + 24 = 65560. Clamping first lets all larger sizes share one atlas.
  const int key = (bold ? 1 << 16 : 0) | (italic ? 1 << 17 : 0) | pixelSize;
  auto& atlases = Atlases();
  if (auto it = atlases.find(key); it != atlases.end()) {
    it->second->lastUse_ = Texture::useTick;
    return *it->second;
  }
  // The constructor throws when the face cannot be opened; as it runs before the emplace, no empty
  // entry is left behind.
  auto* atlas = new GlyphAtlas(bold, italic, pixelSize);
  atlases.emplace(key, std::unique_ptr<GlyphAtlas>(atlas));
  atlas->lastUse_ = Texture::useTick;
  InstallTrim();
  return *atlas;
}

struct GlyphCacheAccess {
  static size_t Entries(const GlyphAtlas& a) { return a.glyphs_.size() + a.advances_.size(); }
  static uint64_t LastUse(const GlyphAtlas& a) { return a.lastUse_; }
  // Keeps glyphs from pointing at a freed texture. The advances_ entries stay, since a width does
  // not depend on a page.
  static size_t Forget(GlyphAtlas& a, const Texture* page) {
    size_t n = 0;
    for (auto it = a.glyphs_.begin(); it != a.glyphs_.end();)
      if (it->second.texture == page) {
        it = a.glyphs_.erase(it);
        ++n;
      } else {
        ++it;
      }
    return n;
  }
};

size_t GlyphAtlas::bytes() {
  size_t total = 0;
  // A page counts with its whole area, however little is on it: 256 by 256 is 262144 bytes.
  for (const Page& p : Pages())
    total += static_cast<size_t>(p.texture->width()) * static_cast<size_t>(p.texture->height()) * 4;
  for (const auto& [key, atlas] : Atlases())
    total += GlyphCacheAccess::Entries(*atlas) * kEntryBytes;
  return total;
}

size_t GlyphAtlas::atlasCount() {
  return Atlases().size();
}

uint64_t GlyphAtlas::generation() {
  return gGeneration;
}

void GlyphAtlas::Trim() {
  // Advanced before the budget check, so that times of use also age in frames that free nothing.
  const uint64_t tick = ++Texture::useTick;
  size_t total = bytes();
  if (total <= kByteBudget) return;
  // Used in the frame before or in this one: it may be on the screen, or in the draw list just
  // shown.
  auto recent = [tick](uint64_t lastUse) { return lastUse + 1 >= tick; };
  auto& pages = Pages();
  auto& atlases = Atlases();
  bool freedGlyphs = false;
  while (total > kByteBudget) {
    // pages.size() stands for "none found yet". At tick 10 a page last used at 8 may go, but one
    // used at 9 may not.
    size_t oldest = pages.size();
    for (size_t i = 0; i < pages.size(); ++i)
      if (!recent(pages[i].texture->lastUse) &&
          (oldest == pages.size() || pages[i].texture->lastUse < pages[oldest].texture->lastUse))
        oldest = i;
    // All pages left are recent, so the total stays over budget rather than lose one that may be
    // on the screen.
    if (oldest == pages.size()) break;
    const Texture* page = pages[oldest].texture.get();
    for (auto& [key, atlas] : atlases) GlyphCacheAccess::Forget(*atlas, page);
    pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(oldest));
    freedGlyphs = true;
    // Counted anew, since the forgotten glyph entries lower the total as well as the page.
    total = bytes();
  }
  // Then the sizes least recently asked for, whose glyphs and advances go with them (bitmaps of
  // theirs left on pages still in use go with those pages).
  while (total > kByteBudget) {
    auto oldest = atlases.end();
    for (auto it = atlases.begin(); it != atlases.end(); ++it)
      if (!recent(GlyphCacheAccess::LastUse(*it->second)) &&
          (oldest == atlases.end() ||
           GlyphCacheAccess::LastUse(*it->second) < GlyphCacheAccess::LastUse(*oldest->second)))
        oldest = it;
    if (oldest == atlases.end()) break;
    // Subtracted first, because the entries can no longer be counted once the atlas is erased.
    total -= GlyphCacheAccess::Entries(*oldest->second) * kEntryBytes;
    atlases.erase(oldest);
  }
  // Dropping a size alone leaves its bitmaps where they are on their pages, so it does not raise
  // the generation.
  if (freedGlyphs) ++gGeneration;
}

// References from For and texture pointers taken from glyphs are dead after this.
void GlyphAtlas::ClearAll() {
  Atlases().clear();
  Pages().clear();
  ++gGeneration;
}

GlyphAtlas::GlyphAtlas(bool bold, bool italic, int size)
    : bold_(bold), italic_(italic), size_(size) {
  TTF_Font* f = FontLibrary::Get(bold, size, italic);
  // Read at once, while the shared face is still set to this size.
  ascent_ = TTF_FontAscent(f);
  descent_ = TTF_FontDescent(f);
  lineHeight_ = TTF_FontLineSkip(f);
}

bool GlyphAtlas::IsProvided(char32_t c) {
  // FaceFor falls back to the main face even when no face has c, so its answer has to be checked
  // again. The call can leave shared faces set to size 16.
  return IsControl(c) || TTF_GlyphIsProvided32(FontLibrary::FaceFor(c, false, 16), c) != 0;
}

int GlyphAtlas::Advance(char32_t c) {
  // A rendered glyph knows its advance already; advances_ serves characters that were only
  // measured, which take no page space.
  if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second.advance;
  if (auto it = advances_.find(c); it != advances_.end()) return it->second;
  // The same advance Render gives the glyph.
  int advance = 0;
  if (!IsControl(c)) {
    TTF_Font* f = FontLibrary::FaceFor(c, bold_, size_, italic_);
    if (!TTF_GlyphIsProvided32(f, c)) ReportMissing(c);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, a = 0;
    if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &a) == 0)
      advance = FontLibrary::IsEmojiFace(f) ? EmojiAdvance(a, size_) : a;
  }
  // A control character or failed metrics store 0, so the lookup is not repeated.
  advances_.emplace(c, advance);
  return advance;
}

void GlyphAtlas::Warm(std::string_view utf8) {
  // Utf::Next moves i past the character it reads, which is why the loop has no step.
  for (size_t i = 0; i < utf8.size();) Get(Utf::Next(utf8, i));
}

void GlyphAtlas::WarmAdvances(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) Advance(Utf::Next(utf8, i));
}

long GlyphAtlas::renderedCount() {
  return gRendered;
}

// Each way out stores an entry, even for a character that cannot be drawn, so a failure is not
// tried again while the entry lasts. The character must not be in glyphs_ yet, as emplace would
// keep the old entry.
const Glyph& GlyphAtlas::Render(char32_t c) {
  Glyph g;
  if (IsControl(c)) return glyphs_.emplace(c, g).first->second;
  ++gRendered;
  TTF_Font* f = FontLibrary::FaceFor(c, bold_, size_, italic_);
  if (!TTF_GlyphIsProvided32(f, c)) ReportMissing(c);
  // A fallback face's bitmap has its baseline at that face's ascent.
  const int faceAscent = TTF_FontAscent(f);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) != 0) {
    return glyphs_.emplace(c, g).first->second;
  }
  // Set before the check for an empty box, so that a space still moves the pen.
  g.advance = FontLibrary::IsEmojiFace(f) ? EmojiAdvance(advance, size_) : advance;
  if (maxx <= minx || maxy <= miny) return glyphs_.emplace(c, g).first->second;

  SDL_Surface* s = TTF_RenderGlyph32_Blended(f, c, SDL_Color{255, 255, 255, 255});
  if (!s) return glyphs_.emplace(c, g).first->second;
  // Puts alpha in the top byte of each 32-bit pixel, where the lambda below and Downscaled read
  // it.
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
  // No pixel had any alpha: the glyph keeps its advance and takes no room on a page.
  if (bx1 < 0) {
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return glyphs_.emplace(c, g).first->second;
  }
  const int penX = std::max(0, -minx);
  const bool emoji = FontLibrary::IsEmojiFace(f);
  int w = bx1 - bx0 + 1, h = by1 - by0 + 1;
  std::vector<uint32_t> picture;  // an emoji's colour pixels at the size asked for
  if (emoji) {
    const float scale = EmojiScale(size_);
    const int sw = w, sh = h;
    // A thin picture can round to 0, and Downscaled divides by both sizes.
    w = std::max(1, static_cast<int>(std::lround(static_cast<float>(sw) * scale)));
    h = std::max(1, static_cast<int>(std::lround(static_cast<float>(sh) * scale)));
    picture = Downscaled(argb, bx0, by0, sw, sh, w, h);
    g.left = static_cast<int>(std::lround(static_cast<float>(bx0 - penX) * scale));
    g.top = static_cast<int>(std::lround(static_cast<float>(faceAscent - by0) * scale));
    g.colour = true;
  } else {
    // With minx -2 the pen is at column 2, so ink from column 0 gives left = -2. With an ascent of
    // 20 and ink from row 5, top is 15 pixels above the baseline.
    g.left = bx0 - penX;
    g.top = faceAscent - by0;
  }
  g.width = w;
  g.height = h;

  int px = 0, py = 0;
  Page* page = nullptr;
  std::vector<Page>& pages = Pages();
  // The first page with room takes the glyph, whatever its style or size. The two extra pixels
  // each way leave a clear border of one around the bitmap, so that filtering at its edge does not
  // pick up a neighbour.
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
    // Keeps glyphs off the 4x4 white block that the Texture constructor draws in this corner.
    p.packer.ReserveCorner(6, 6);
    pages.push_back(std::move(p));
    // Taken only after the push, as push_back moves the page and may move the whole vector.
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
      if (emoji) {
        const uint32_t p =
            picture[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        // The picture holds ARGB values while the page stores bytes in the order R, G, B, A, so
        // each channel is placed by hand.
        out[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
        out[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
        out[x * 4 + 2] = static_cast<uint8_t>(p);
        out[x * 4 + 3] = static_cast<uint8_t>(p >> 24);
        continue;
      }
      // Other glyphs are plain white with their coverage as alpha; only emoji bring colours of
      // their own.
      out[x * 4 + 0] = 255;
      out[x * 4 + 1] = 255;
      out[x * 4 + 2] = 255;
      out[x * 4 + 3] = alpha(bx0 + x, by0 + y);
    }
  }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  // The new version makes backends upload the page again, and the mark of use keeps the next Trim
  // from freeing it.
  page->texture->MarkChanged();
  page->texture->MarkUsed();
  g.texture = page->texture.get();
  g.x = px + 1;
  g.y = py + 1;
  return glyphs_.emplace(c, g).first->second;
}

size_t GlyphAtlas::pageCount() {
  return Pages().size();
}

}  // namespace engine
