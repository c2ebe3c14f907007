/*
 * Draws a sprite or plain colour into the element's rectangle by adding quads or triangles to the
 * context's draw list. Draw works out the sprite's area in texture pixels, then takes one of three
 * paths: nine cells for a bordered sliced sprite, a cropped quad or a triangle fan for a filled
 * one, or a single stretched quad. Local y points up while texture v points down, so each path
 * pairs the bottom edge with v1. The registration at the end builds the component from scene data.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RectTransform.h"
#include "engine/render/SpriteStore.h"
#include "engine/ui/UIFileFields.h"

namespace engine {

namespace {

// Local rectangle [x0,x1] x [y0,y1] (y up) with uv [u0,u1] x [v0,v1] (texture pixels, v down).
void EmitRect(const UIDrawContext& ctx, const Texture* tex, float x0, float y0, float x1, float y1,
              float u0, float v0, float u1, float v1, const Color& c) {
  // Drops empty cells, such as the side columns of a sliced sprite without left and right borders.
  if (x1 <= x0 || y1 <= y0) return;
  // Corners run top-left, top-right, bottom-right, bottom-left, and the uv array below must keep
  // that order.
  const Vec2 pos[4] = {ctx.Project({x0, y1}), ctx.Project({x1, y1}), ctx.Project({x1, y0}),
                       ctx.Project({x0, y0})};
  const Color col[4] = {c, c, c, c};
  if (!tex) {
    ctx.list->AddSolidQuad(pos, c);
    return;
  }
  const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  ctx.list->AddQuad(tex, pos, uv, col);
}

}  // namespace

void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform& t = transform();
  // Axis 0 is the width and axis 1 the height; one sprite pixel becomes one local unit.
  t.SetSizeWithCurrentAnchors(0, static_cast<float>(sprite->width));
  t.SetSizeWithCurrentAnchors(1, static_cast<float>(sprite->height));
}

void Image::Draw(const UIDrawContext& ctx) {
  const Rect r = transform().rect();
  const Color c = drawColor();
  // Comes before the sprite is looked at, so an invisible image does not trigger decoding. It also
  // keeps zero sizes away from the divisions in uvOf.
  if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
  const Sprite* s = sprite.get();
  // A picture read ahead of its pixels is decoded now; one still on its way shows nothing yet.
  if (s && !s->texture && !SpriteStore::DecodePending(*s)) return;
  ctx.list->BeginElement();
  const Texture* tex = s ? s->texture : nullptr;
  // Sprite area in texture pixels: top (v0) to bottom (v1).
  const float u0 = s ? static_cast<float>(s->x) : 0, v0 = s ? static_cast<float>(s->y) : 0;
  const float u1 = s ? static_cast<float>(s->x + s->width) : 0;
  const float v1 = s ? static_cast<float>(s->y + s->height) : 0;

  // A sliced image without borders falls through to the plain stretched quad at the end.
  if (type == Type::Sliced && s && s->hasBorder()) {
    float l = s->borderLeft, rgt = s->borderRight, b = s->borderBottom, t = s->borderTop;
    // Borders too wide for the rectangle shrink by a common factor. With 30 and 50 in a width of
    // 40, k is 0.5, giving 15 and 25 and leaving no middle column.
    if (l + rgt > r.width && l + rgt > 0) {
      const float k = r.width / (l + rgt);
      l *= k;
      rgt *= k;
    }
    if (b + t > r.height && b + t > 0) {
      const float k = r.height / (b + t);
      b *= k;
      t *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rgt, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    // Texture cuts use the unshrunk borders, so narrowed corners show their whole picture squeezed
    // and not cropped.
    const float us[4] = {u0, u0 + s->borderLeft, u1 - s->borderRight, u1};
    const float vs[4] = {v1, v1 - s->borderBottom, v0 + s->borderTop, v0};  // bottom to top
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 3; ++ix)
        EmitRect(ctx, tex, xs[ix], ys[iy], xs[ix + 1], ys[iy + 1], us[ix], vs[iy + 1], us[ix + 1],
                 vs[iy], c);
    return;
  }
  if (type == Type::Filled) {
    const float f = std::clamp(fillAmount, 0.f, 1.f);
    // Without this the radial path would still add one flat triangle, since it takes at least one
    // step.
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      // Position and u are cut by the same share, which crops the picture and does not squeeze it.
      // At f = 0.25, a width of 200 and a sprite 64 wide, filling from the left draws 50 units
      // showing the first 16 texture pixels.
      float x0 = r.xMin(), x1 = r.xMax(), a0 = u0, a1 = u1;
      if (fillOrigin == 1) {
        x0 = r.xMax() - r.width * f;
        a0 = u1 - (u1 - u0) * f;
      } else {
        x1 = r.xMin() + r.width * f;
        a1 = u0 + (u1 - u0) * f;
      }
      EmitRect(ctx, tex, x0, r.yMin(), x1, r.yMax(), a0, v0, a1, v1, c);
      return;
    }
    if (fillMethod == FillMethod::Vertical) {
      // As v grows downward, filling from the bottom lowers b1 from v1: with v from 0 to 100 and f
      // = 0.25, b1 is 75 and the quad shows rows 75 to 100.
      float y0 = r.yMin(), y1 = r.yMax(), b0 = v1, b1 = v0;  // b0 at y0 (bottom)
      if (fillOrigin == 1) {
        y0 = r.yMax() - r.height * f;
        b0 = v0 + (v1 - v0) * f;
      } else {
        y1 = r.yMin() + r.height * f;
        b1 = v1 - (v1 - v0) * f;
      }
      EmitRect(ctx, tex, r.xMin(), y0, r.xMax(), y1, u0, b1, u1, b0, c);
      return;
    }
    // Radial: a fan of triangles from the centre, walking the rectangle's outline.
    constexpr float kPi = 3.14159265358979f;
    // Degrees count counter-clockwise from the right, with y up: right 0, top 90, left 180, bottom
    // 270.
    const float start = (fillOrigin == 1   ? 0.f
                         : fillOrigin == 2 ? 90.f
                         : fillOrigin == 3 ? 180.f
                                           : 270.f);
    // Clockwise is a negative sweep. From the top with f = 0.25 it runs from 90 to 0 and covers
    // the top-right quarter.
    const float sweep = 360.f * f * (fillClockwise ? -1.f : 1.f);
    const Vec2 ctr = r.center();
    // Casts a ray from the centre and stops at the nearer of the vertical and horizontal sides. In
    // a 200 x 100 rectangle at 45 degrees the distances are about 141 and 71, so the point lies 50
    // right and 50 up. The 1e30 stands for a side the ray runs parallel to.
    auto edgePoint = [&](float deg) {
      const float a = deg * kPi / 180.f;
      const float dx = std::cos(a), dy = std::sin(a);
      const float sx = std::fabs(dx) > 1e-6f ? (r.width / 2) / std::fabs(dx) : 1e30f;
      const float sy = std::fabs(dy) > 1e-6f ? (r.height / 2) / std::fabs(dy) : 1e30f;
      const float k = std::min(sx, sy);
      return Vec2{ctr.x + dx * k, ctr.y + dy * k};
    };
    auto uvOf = [&](Vec2 p) {
      const float tx = (p.x - r.xMin()) / r.width, ty = (p.y - r.yMin()) / r.height;
      return Vec2{u0 + (u1 - u0) * tx, v1 - (v1 - v0) * ty};
    };
    // Each triangle spans at most 10 degrees: a quarter turn takes 9, a full turn 36.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 10.f)));
    Vec2 prev = edgePoint(start);
    const Color col[3] = {c, c, c};
    for (int i = 1; i <= steps; ++i) {
      const Vec2 next = edgePoint(start + sweep * static_cast<float>(i) / steps);
      const Vec2 pos[3] = {ctx.Project(ctr), ctx.Project(prev), ctx.Project(next)};
      const Vec2 uv[3] = {uvOf(ctr), uvOf(prev), uvOf(next)};
      ctx.list->AddTriangle(tex, pos, tex ? uv : nullptr, col);
      prev = next;
    }
    return;
  }
  EmitRect(ctx, tex, r.xMin(), r.yMin(), r.xMax(), r.yMax(), u0, v0, u1, v1, c);
}

// ---- The "Image" component of scene and template files ----
namespace {

using namespace uifile;

// The initialiser runs during static initialisation and registers the reader under the name
// "Image".
const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register(
      "Image", [](GameObject& o, const Json& j, LoadContext&) -> Component* {
        FieldReader f(j);
        SpriteRef sprite = ReadSprite(f, "sprite");
        auto* c = o.AddComponent<Image>();
        c->sprite = std::move(sprite);
        c->color = f.Colour("color", Color::White());
        c->raycastTarget = f.Bool("raycastTarget", true);
        const std::string type = f.Choice("type", {"simple", "sliced", "filled"}, "simple");
        c->type = type == "sliced"   ? Image::Type::Sliced
                  : type == "filled" ? Image::Type::Filled
                                     : Image::Type::Simple;
        const std::string method =
            f.Choice("fillMethod", {"horizontal", "vertical", "radial"}, "horizontal");
        c->fillMethod = method == "vertical" ? Image::FillMethod::Vertical
                        : method == "radial" ? Image::FillMethod::Radial360
                                             : Image::FillMethod::Horizontal;
        // Draw treats a number it does not test for like 0, which means left or bottom.
        c->fillOrigin = f.Int("fillOrigin", 0);
        c->fillAmount = f.Float("fillAmount", 1);
        c->fillClockwise = f.Bool("fillClockwise", true);
        // Must follow the sprite assignment, because SetNativeSize does nothing without a sprite.
        if (f.Bool("nativeSize", false)) c->SetNativeSize();
        f.Finish();
        return c;
      });
  return true;
}();

}  // namespace

}  // namespace engine
