#include "engine/render/ShelfPacker.h"

namespace engine {

void ShelfPacker::ReserveCorner(int w, int h) {
  shelves_.push_back({nextY_, h, w});
  nextY_ += h;
}

bool ShelfPacker::Insert(int w, int h, int& outX, int& outY) {
  if (w > width_ || h > height_) return false;
  // Best shelf: the lowest one tall enough that wastes little height.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    if (s.height >= h && s.height <= h + h / 3 + 2 && s.x + w <= width_) {
      if (!best || s.height < best->height) best = &s;
    }
  }
  if (!best) {
    if (nextY_ + h > height_) {
      // Last resort: any shelf tall enough.
      for (Shelf& s : shelves_)
        if (s.height >= h && s.x + w <= width_) {
          best = &s;
          break;
        }
      if (!best) return false;
    } else {
      shelves_.push_back({nextY_, h, 0});
      nextY_ += h;
      best = &shelves_.back();
    }
  }
  outX = best->x;
  outY = best->y;
  best->x += w;
  return true;
}

}  // namespace engine
