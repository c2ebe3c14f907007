#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"

namespace jewelkin {

// Places a screen's objects for the orientation of the screen: the scene file composes the
// portrait screen, and a short table moves what must move for landscape (a 1920 x 1080
// reference). Follow() is cheap and meant to be called every frame.
class OrientationLayout {
 public:
  struct Place {
    engine::Vec2 pos;
    engine::Vec2 size;
    std::optional<engine::Vec3> scale = std::nullopt;
  };

  // One row of a screen's landscape table: an object by path under the screen's root ("" is the
  // root itself), its landscape place and a uniform scale.
  struct Row {
    const char* path;
    engine::Vec2 pos;
    engine::Vec2 size;
    float scale;
  };

  // Records the object's portrait placement as the scene file gives it.
  void Add(engine::RectTransform* transform, Place landscape);
  // Add() for every row of a table under `root`, then Follow().
  void AddTable(engine::RectTransform* root, std::span<const Row> rows);
  // Puts every object at its placement for the orientation.
  void Apply(bool portrait);
  // Applies the placement of the current orientation when it differs from the last one applied,
  // and scales every covering picture to its parent's area.
  void Follow();
  // A background picture, centred in its parent, scaled by Follow() so that it covers the whole
  // of the parent (a canvas of any shape, 9:21 to 21:9 and beyond), cut at the longer sides.
  void Cover(engine::RectTransform* picture);
  // The uniform scale at which a picture of `picture` units covers `area`.
  static float CoverScale(engine::Vec2 picture, engine::Vec2 area);

 private:
  struct Entry {
    engine::Ref<engine::RectTransform> transform;
    Place portrait, landscape;
  };
  std::vector<Entry> entries_;
  std::vector<engine::Ref<engine::RectTransform>> covers_;
  std::optional<bool> applied_;
};

}  // namespace jewelkin
