#pragma once

#include <vector>

namespace engine {

// Packs rectangles into one page row by row (shelves). Good enough for glyphs and UI sprites,
// which come in few heights.
class ShelfPacker {
 public:
  ShelfPacker(int width, int height) : width_(width), height_(height) {}
  // Reserves a w x h area; false when the page is full.
  bool Insert(int w, int h, int& outX, int& outY);
  // Keeps the top-left corner free (the white block of atlas pages).
  void ReserveCorner(int w, int h);

 private:
  struct Shelf {
    int y, height, x;
  };
  int width_, height_;
  int nextY_ = 0;
  std::vector<Shelf> shelves_;
};

}  // namespace engine
