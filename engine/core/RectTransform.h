#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace engine {

// Placement of an element: the anchored-rectangle model, y up, units of the parent's space.
//
//   parent rectangle P  (the parent's rect(); a root's is the empty rectangle at its origin)
//   anchor box          P.min + P.size * anchorMin  ..  P.min + P.size * anchorMax
//   size                anchor box size + sizeDelta
//   rect()              (-pivot * size, size): the own rectangle around the pivot
//   anchor reference    P.min + P.size * lerp(anchorMin, anchorMax, pivot)
//   localPosition       anchor reference + anchoredPosition (x, y), z kept separately:
//                       the pivot relative to the parent's pivot. Writing it moves
//                       anchoredPosition by the same amount.
//   localToWorld()      parent's localToWorld * T(localPosition) * R(localEulerAngles) *
//   S(localScale)
//                       rotation applied z, then x, then y; world space is the space the roots
//                       are placed in (a canvas root's own space when it sits at the origin).
class RectTransform final : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec3 localPosition() const;
  Vec3 localScale() const { return localScale_; }
  // Each angle read back in [0, 360), as written modulo 360.
  Vec3 localEulerAngles() const;
  void set_anchorMin(Vec2 v) { anchorMin_ = v; }
  void set_anchorMax(Vec2 v) { anchorMax_ = v; }
  void set_pivot(Vec2 v) { pivot_ = v; }
  void set_anchoredPosition(Vec2 v) { anchoredPosition_ = v; }
  void set_sizeDelta(Vec2 v) { sizeDelta_ = v; }
  void set_localPosition(Vec3 v);
  void set_localScale(Vec3 v) { localScale_ = v; }
  void set_localEulerAngles(Vec3 degrees) { euler_ = degrees; }
  // Sets the size along one axis (0 = x, 1 = y) for the current anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  Rect rect() const;
  Vec2 size() const { return Vec2{rect().width, rect().height}; }
  Mat4 localMatrix() const;
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().InverseAffine(); }
  // Corners of rect() in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> worldCorners() const;
  Vec3 position() const;  // the pivot in world space
  void set_position(Vec3 world);
  Vec3 lossyScale() const;  // product of the scales up to the root
  // World rotation as Euler angles; setting it rotates this element so that its world rotation
  // is the given one (the parents' rotations are undone).
  Vec3 eulerAngles() const;
  void set_eulerAngles(Vec3 degrees);

  RectTransform* parent() const { return parent_; }
  // Moves this element under `parent` (null: a root of its current scene), as the last child.
  // keepWorld = false keeps every local value; true recomputes position, rotation and scale so
  // that the element stays where it is drawn (assuming no shear). Refuses cycles, destroyed
  // parents and destroyed elements.
  void SetParent(RectTransform* parent, bool keepWorld = false);
  size_t childCount() const { return children_.size(); }
  // Room for `count` more children than it has, so that as many joining later (a fight's
  // floating numbers) add nothing to the heap.
  void ReserveChildren(size_t count) { children_.reserve(children_.size() + count); }
  RectTransform* GetChild(size_t index) const;  // null when out of range
  // Child by name, or by a path of names ("Panel_Name/Text_EName"); inactive children count,
  // destroyed ones do not. Null when missing.
  RectTransform* Find(std::string_view path) const;
  void SetAsFirstSibling();
  void SetAsLastSibling();
  void SetSiblingIndex(int index);  // clamped to the sibling range
  int GetSiblingIndex() const;
  bool IsChildOf(const RectTransform* ancestor) const;  // true for itself too
  const std::vector<RectTransform*>& children() const { return children_; }

 private:
  friend class GameObject;
  friend class World;
  RectTransform() = default;
  Rect parentRect() const;
  Rect RectIn(const Rect& parentRect) const;
  Vec3 LocalPositionIn(const Rect& parentRect) const;
  std::vector<RectTransform*>& siblings() const;

  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0}, sizeDelta_{100, 100};
  float localZ_ = 0;
  Vec3 localScale_{1, 1, 1};
  Vec3 euler_{0, 0, 0};
  RectTransform* parent_ = nullptr;
  std::vector<RectTransform*> children_;
};

}  // namespace engine
