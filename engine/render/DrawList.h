#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// Clip rectangle in screen pixels (x, y top-left, y down); w < 0 means no clip.
struct ClipRect {
  int x = 0, y = 0, w = -1, h = -1;
  bool active() const { return w >= 0; }
  bool operator==(const ClipRect&) const = default;
};

// One frame's textured, coloured triangles in drawing order, in screen pixels (y down).
// Quads arrive grouped by the UI element that made them; Finish() batches them into as few
// textured runs as it can: an element joins an earlier run of the same texture and clip when
// nothing drawn in between overlaps it, so the picture is the same as drawing in order.
// Every buffer is kept between frames: a steady frame allocates nothing.
class DrawList {
 public:
  struct Batch {
    const Texture* texture = nullptr;  // never null after Finish()
    ClipRect clip;
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;  // indices relative to firstVertex
  };

  void Clear(int screenWidth, int screenHeight);
  int width() const { return width_; }
  int height() const { return height_; }

  // Starts a new group (one UI element). Quads of one group keep their relative order.
  void BeginElement() { open_ = false; }
  // Clip stack: the rectangle (screen pixels) is intersected with the current one.
  void PushClip(const Rect& screenRect);
  void PopClip();
  const ClipRect& clip() const { return clip_; }

  // Corners in order top-left, top-right, bottom-right, bottom-left (as drawn), uv in texture
  // pixels. A null texture is a solid colour, drawn with the white texel of whatever atlas
  // page it ends up next to.
  void AddQuad(const Texture* texture, const Vec2 pos[4], const Vec2 uv[4], const Color color[4]);
  void AddSolidQuad(const Vec2 pos[4], const Color& color);
  void AddTriangle(const Texture* texture, const Vec2 pos[3], const Vec2 uv[3],
                   const Color color[3]);

  void Finish();
  // Room for this many quads in one frame, for a screen that comes to draw more than it does
  // at its load (a story scrolling in): the frame that first draws them allocates nothing.
  void Reserve(size_t quads);
  const std::vector<Batch>& batches() const { return batches_; }
  const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  size_t quadCount() const { return quadCount_; }
  // Set false to keep strict order (one run per change of texture), for comparisons.
  bool reorder = true;

 private:
  struct Element {
    const Texture* texture;
    ClipRect clip;
    float x0, y0, x1, y1;  // bounds
    int firstVertex, vertexCount, firstIndex, indexCount;
    int batch, nextInBatch;
  };
  struct StageVertex {
    Vec2 pos, uv;
    SDL_Color color;
  };
  struct Run {
    const Texture* texture;
    ClipRect clip;
    int firstElement, lastElement;
    float x0, y0, x1, y1;
  };
  Element& Current(const Texture* texture, int vertices);
  void Emit(const Vec2* pos, const Vec2* uv, const Color* color, int n, const Texture* texture);
  bool Overlaps(const Run& run, const Element& e) const;

  int width_ = 0, height_ = 0;
  bool open_ = false;
  ClipRect clip_;
  std::vector<ClipRect> clipStack_;
  std::vector<Element> elements_;
  std::vector<StageVertex> stage_;
  std::vector<int> stageIndices_;
  std::vector<Run> runs_;
  std::vector<Batch> batches_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  size_t quadCount_ = 0;
};

}  // namespace engine
