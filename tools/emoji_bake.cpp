// Bakes sprite PNGs from Noto Color Emoji glyphs.
//
// Usage: jewelkin_emoji_bake FONT MANIFEST
//
// FONT is the Noto Color Emoji file. It holds bitmap strikes only, so it is opened at its one
// strike size (109) and every glyph is resampled to the size the sprite needs.
// MANIFEST has one sprite per line, tab-separated:
//     output.png <TAB> mode <TAB> size <TAB> glyphs
// mode is one of
//     monster  light, neutral picture with a dark contour, made to be tinted by an element colour
//     light    light neutral picture without contour (tinted portraits and silhouettes)
//     color    the glyph's own colours with a thin dark contour (icons shown untinted)
//     plain    the glyph's own colours, nothing added
//     aura     light, neutral picture with a dark contour and a soft light halo (the Warlock,
//              tinted by the boss colour and shown on dark arenas)
//     silver   cool, desaturated and brightened with a contour (the silver key)
// Empty lines and lines starting with '#' are skipped. Every failure is reported and makes the
// program exit non-zero; a glyph the font lacks is a failure, never a blank picture.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kStrikeSize = 109;

// Premultiplied floating-point RGBA picture.
struct Picture {
  int w = 0, h = 0;
  std::vector<float> px;  // 4 floats per pixel, premultiplied, 0..1
  float* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
  const float* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

Picture Allocate(int w, int h) {
  Picture p;
  p.w = w;
  p.h = h;
  p.px.assign(static_cast<size_t>(w) * h * 4, 0.0f);
  return p;
}

Picture FromSurface(SDL_Surface* source) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
  if (!s) throw std::runtime_error(std::string("cannot convert surface: ") + SDL_GetError());
  Picture p = Allocate(s->w, s->h);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      float a = row[x * 4 + 3] / 255.0f;
      float* d = p.at(x, y);
      d[0] = row[x * 4 + 0] / 255.0f * a;
      d[1] = row[x * 4 + 1] / 255.0f * a;
      d[2] = row[x * 4 + 2] / 255.0f * a;
      d[3] = a;
    }
  }
  SDL_FreeSurface(s);
  return p;
}

// Smallest rectangle holding every pixel with visible alpha.
SDL_Rect OpaqueBounds(const Picture& p) {
  int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.at(x, y)[3] > 0.02f) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Picture Crop(const Picture& p, const SDL_Rect& r) {
  Picture c = Allocate(r.w, r.h);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) std::copy_n(p.at(r.x + x, r.y + y), 4, c.at(x, y));
  return c;
}

// Catmull-Rom cubic, widened when shrinking so that every source pixel contributes.
float Cubic(float x) {
  x = std::fabs(x);
  if (x < 1.0f) return 1.5f * x * x * x - 2.5f * x * x + 1.0f;
  if (x < 2.0f) return -0.5f * x * x * x + 2.5f * x * x - 4.0f * x + 2.0f;
  return 0.0f;
}

// Resamples one axis: n source samples to m output samples.
template <typename Get, typename Put>
void ResampleLine(int n, int m, Get get, Put put) {
  float scale = static_cast<float>(m) / n;
  float support = scale < 1.0f ? 2.0f / scale : 2.0f;
  float stretch = scale < 1.0f ? scale : 1.0f;
  for (int i = 0; i < m; ++i) {
    float center = (i + 0.5f) / scale - 0.5f;
    int first = static_cast<int>(std::floor(center - support));
    int last = static_cast<int>(std::ceil(center + support));
    float acc[4] = {0, 0, 0, 0};
    float total = 0;
    for (int j = first; j <= last; ++j) {
      float wgt = Cubic((j - center) * stretch);
      if (wgt == 0.0f) continue;
      const float* s = get(std::clamp(j, 0, n - 1));
      for (int c = 0; c < 4; ++c) acc[c] += wgt * s[c];
      total += wgt;
    }
    float out[4];
    for (int c = 0; c < 4; ++c) out[c] = total != 0 ? acc[c] / total : 0.0f;
    out[3] = std::clamp(out[3], 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) out[c] = std::clamp(out[c], 0.0f, out[3]);
    put(i, out);
  }
}

Picture Resize(const Picture& p, int w, int h) {
  Picture tmp = Allocate(w, p.h);
  for (int y = 0; y < p.h; ++y)
    ResampleLine(
        p.w, w, [&](int x) { return p.at(x, y); },
        [&](int x, const float* v) { std::copy_n(v, 4, tmp.at(x, y)); });
  Picture out = Allocate(w, h);
  for (int x = 0; x < w; ++x)
    ResampleLine(
        p.h, h, [&](int y) { return tmp.at(x, y); },
        [&](int y, const float* v) { std::copy_n(v, 4, out.at(x, y)); });
  return out;
}

// Places the picture, scaled to fit inside size - 2 * margin, centred on a transparent square.
Picture FitInto(const Picture& p, int size, int margin) {
  int room = size - 2 * margin;
  float k = std::min(static_cast<float>(room) / p.w, static_cast<float>(room) / p.h);
  int w = std::max(1, static_cast<int>(std::lround(p.w * k)));
  int h = std::max(1, static_cast<int>(std::lround(p.h * k)));
  Picture scaled = Resize(p, w, h);
  Picture out = Allocate(size, size);
  int ox = (size - w) / 2, oy = (size - h) / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::copy_n(scaled.at(x, y), 4, out.at(ox + x, oy + y));
  return out;
}

float Luma(const float* premultiplied) {
  float a = premultiplied[3];
  if (a <= 0.0f) return 0.0f;
  return (0.299f * premultiplied[0] + 0.587f * premultiplied[1] + 0.114f * premultiplied[2]) / a;
}

// Turns the picture into light greys: the darkest details stay readable as mid-dark strokes,
// the body lands near white (a linear stretch, then a gamma lifting the median), so
// multiplying by any element colour gives that colour cleanly.
void Neutralise(Picture& p, float floor, float gamma, float coolness) {
  std::vector<float> lumas;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.at(x, y)[3] > 0.5f) lumas.push_back(Luma(p.at(x, y)));
  if (lumas.empty()) return;
  std::sort(lumas.begin(), lumas.end());
  float lo = lumas[lumas.size() * 3 / 100];
  float hi = lumas[lumas.size() * 97 / 100];
  if (hi - lo < 0.05f) hi = lo + 0.05f;
  // Gamma that lifts the median pixel to a light grey, so mostly dark glyphs come out as light
  // as the others; never darker than the given gamma.
  float median = std::clamp((lumas[lumas.size() / 2] - lo) / (hi - lo), 0.02f, 0.98f);
  float target = (0.78f - floor) / (1.0f - floor);
  gamma = std::clamp(std::log(target) / std::log(median), 0.25f, gamma);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      float* d = p.at(x, y);
      float a = d[3];
      if (a <= 0.0f) continue;
      float t = std::clamp((Luma(d) - lo) / (hi - lo), 0.0f, 1.0f);
      float g = floor + (1.0f - floor) * std::pow(t, gamma);
      d[0] = std::clamp(g * (1.0f - coolness), 0.0f, 1.0f) * a;
      d[1] = std::clamp(g * (1.0f - coolness * 0.4f), 0.0f, 1.0f) * a;
      d[2] = g * a;
    }
}

// Draws a contour of the given grey and radius behind the picture (a disc-shaped dilation of
// its alpha, anti-aliased by distance).
Picture WithContour(const Picture& p, float radius, float grey, float opacity = 1.0f) {
  Picture out = Allocate(p.w, p.h);
  int r = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      float best = 0.0f;
      for (int dy = -r; dy <= r && best < 1.0f; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= p.w || sy >= p.h) continue;
          float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          float cover = std::clamp(radius + 0.5f - dist, 0.0f, 1.0f);
          best = std::max(best, cover * p.at(sx, sy)[3]);
        }
      float* o = out.at(x, y);
      const float* s = p.at(x, y);
      // source over contour
      float ca = best * opacity * (1.0f - s[3]);
      for (int c = 0; c < 3; ++c) o[c] = s[c] + grey * ca;
      o[3] = s[3] + ca;
    }
  return out;
}

void Save(const Picture& p, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) throw std::runtime_error(std::string("cannot create surface: ") + SDL_GetError());
  for (int y = 0; y < p.h; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < p.w; ++x) {
      const float* v = p.at(x, y);
      float a = v[3];
      uint8_t alpha = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
      for (int c = 0; c < 3; ++c) {
        float straight = a > 0.0f ? v[c] / a : 0.0f;
        row[x * 4 + c] =
            alpha == 0
                ? 0
                : static_cast<uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255.0f));
      }
      row[x * 4 + 3] = alpha;
    }
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

// Checks that every code point of the text has a glyph (joiners and variation selectors aside).
void RequireGlyphs(TTF_Font* font, const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    uint32_t cp;
    int len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c >> 5) == 6) {
      cp = c & 0x1f;
      len = 2;
    } else if ((c >> 4) == 14) {
      cp = c & 0x0f;
      len = 3;
    } else if ((c >> 3) == 30) {
      cp = c & 0x07;
      len = 4;
    } else
      throw std::runtime_error("invalid UTF-8 in \"" + text + "\"");
    if (i + len > text.size()) throw std::runtime_error("truncated UTF-8 in \"" + text + "\"");
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    i += len;
    if (cp == 0x200d || cp == 0xfe0f || (cp >= 0x1f3fb && cp <= 0x1f3ff)) continue;
    if (!TTF_GlyphIsProvided32(font, cp)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", cp);
      throw std::runtime_error(std::string("the emoji font has no glyph ") + hex);
    }
  }
}

void BakeOne(TTF_Font* font, const std::string& out, const std::string& mode, int size,
             const std::string& glyphs) {
  RequireGlyphs(font, glyphs);
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended(font, glyphs.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) throw std::runtime_error(std::string("cannot render: ") + TTF_GetError());
  Picture raw = FromSurface(rendered);
  SDL_FreeSurface(rendered);
  SDL_Rect box = OpaqueBounds(raw);
  if (box.w == 0) throw std::runtime_error("the glyphs render empty");
  Picture glyph = Crop(raw, box);

  float unit = size / 256.0f;  // contour widths are given for a 256-pixel sprite
  Picture pic;
  if (mode == "monster") {
    pic = FitInto(glyph, size, static_cast<int>(std::lround(14 * unit)));
    Neutralise(pic, 0.30f, 0.55f, 0.0f);
    pic = WithContour(pic, 5.0f * unit, 0.13f);
  } else if (mode == "light") {
    pic = FitInto(glyph, size, static_cast<int>(std::lround(6 * unit)));
    Neutralise(pic, 0.35f, 0.6f, 0.0f);
  } else if (mode == "aura") {
    pic = FitInto(glyph, size, static_cast<int>(std::lround(18 * unit)));
    Neutralise(pic, 0.40f, 0.6f, 0.0f);
    pic = WithContour(pic, 3.0f * unit, 0.13f);
    pic = WithContour(pic, 10.0f * unit, 1.0f, 0.45f);
  } else if (mode == "color") {
    pic = FitInto(glyph, size, static_cast<int>(std::lround(12 * unit)));
    pic = WithContour(pic, 4.0f * unit, 0.10f);
  } else if (mode == "plain") {
    pic = FitInto(glyph, size, static_cast<int>(std::lround(4 * unit)));
  } else if (mode == "silver") {
    pic = FitInto(glyph, size, static_cast<int>(std::lround(12 * unit)));
    Neutralise(pic, 0.35f, 0.8f, 0.12f);
    pic = WithContour(pic, 4.0f * unit, 0.12f);
  } else {
    throw std::runtime_error("unknown mode \"" + mode + "\"");
  }
  Save(pic, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: jewelkin_emoji_bake FONT MANIFEST\n";
    return 2;
  }
  if (TTF_Init() != 0) {
    std::cerr << "TTF_Init: " << TTF_GetError() << "\n";
    return 1;
  }
  TTF_Font* font = TTF_OpenFont(argv[1], kStrikeSize);
  if (!font) {
    std::cerr << "cannot open " << argv[1] << ": " << TTF_GetError() << "\n";
    return 1;
  }
  std::ifstream manifest(argv[2]);
  if (!manifest) {
    std::cerr << "cannot read " << argv[2] << "\n";
    return 1;
  }
  int failures = 0, baked = 0, lineNo = 0;
  std::string line;
  while (std::getline(manifest, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    std::stringstream ss(line);
    std::string col;
    while (std::getline(ss, col, '\t')) cols.push_back(col);
    try {
      if (cols.size() != 4) throw std::runtime_error("expected 4 tab-separated columns");
      int size = std::stoi(cols[2]);
      if (size < 8 || size > 2048) throw std::runtime_error("size out of range");
      BakeOne(font, cols[0], cols[1], size, cols[3]);
      ++baked;
    } catch (const std::exception& e) {
      std::cerr << argv[2] << ":" << lineNo << ": " << e.what() << "\n";
      ++failures;
    }
  }
  TTF_CloseFont(font);
  TTF_Quit();
  std::cout << "baked " << baked << " sprites, " << failures << " failed\n";
  return failures == 0 ? 0 : 1;
}
