#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "game/presentation/AnimationStyle.h"

namespace jewelkin {

// One keyframe of scale, position and rotation. Tables of keyframes are built once and shared by
// every routine that plays them; the routines only read them.
class Frame {
 public:
  AnimationStyle scale_style = AnimationStyle::None;
  AnimationStyle position_style = AnimationStyle::None;
  AnimationStyle rotation_style = AnimationStyle::None;

  const engine::Vec3& scale() const { return _scale; }
  const engine::Vec3& position() const { return _position; }
  const engine::Vec3& rotation() const { return _rotation; }

  // Writing a component gives it its usual style when it has none yet: scale and rotation are
  // usually targets, positions usually offsets. A style already chosen is kept, so a table builder
  // that wants an absolute position or a relative turn sets the style field after the vector.
  void set_scale(engine::Vec3 v);
  void set_position(engine::Vec3 v);
  void set_rotation(engine::Vec3 v);

 private:
  engine::Vec3 _scale{0, 0, 0};
  engine::Vec3 _position{0, 0, 0};
  engine::Vec3 _rotation{0, 0, 0};
};

// A keyframe table as the animation routines take it: shared, and absent when null. A routine
// keeps the table alive while it plays; a caller may still change a table it built itself (an
// attack doubles its own lunge for the knock-back) and the routine sees the change at the next
// keyframe it sets up.
using FrameTable = std::shared_ptr<const std::vector<Frame>>;

// Builds a table from keyframes, for the static tables of screens and monsters.
FrameTable MakeFrameTable(std::initializer_list<Frame> frames);

// A palette as the palette routine takes it (RGBA colours, channels 0 to 1): shared like keyframe
// tables, absent when null.
using ColorTable = std::shared_ptr<const std::vector<engine::Color>>;

ColorTable MakeColorTable(std::initializer_list<engine::Color> colors);

}  // namespace jewelkin
