/*
 * Setters that store a vector and fill in a default style only while it is still None, and
 * builders that turn a braced list into a shared read-only table.
 */
#include "game/presentation/Frame.h"

namespace jewelkin {

void Frame::set_scale(engine::Vec3 v) {
  _scale = v;
  if (scale_style == AnimationStyle::None) scale_style = AnimationStyle::Absolute;
}

void Frame::set_position(engine::Vec3 v) {
  _position = v;
  if (position_style == AnimationStyle::None) position_style = AnimationStyle::Relative;
}

void Frame::set_rotation(engine::Vec3 v) {
  _rotation = v;
  if (rotation_style == AnimationStyle::None) rotation_style = AnimationStyle::Absolute;
}

FrameTable MakeFrameTable(std::initializer_list<Frame> frames) {
  // Copies the frames, because the list's own array does not outlive the call.
  return std::make_shared<const std::vector<Frame>>(frames);
}

ColorTable MakeColorTable(std::initializer_list<engine::Color> colors) {
  return std::make_shared<const std::vector<engine::Color>>(colors);
}

}  // namespace jewelkin
