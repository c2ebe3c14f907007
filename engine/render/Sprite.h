#pragma once

#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// A picture: an area of a texture (pixels, y down from the texture's top-left), its size and its
// nine-slice borders in pixels (left, bottom, right, top) from "<name>.sprite.json".
struct Sprite {
  std::string path;
  Texture* texture = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
  bool hasBorder() const {
    return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0;
  }
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine
