/*
 * Works out where an element sits from its anchors, pivot and size against the parent's rectangle,
 * and edits the tree of parents and children. Rectangles, positions and matrices are derived from
 * the stored values on each call, walking up the parents, so a change to an ancestor shows at
 * once. World-space setters convert to the parent's space and store local values. Removal and
 * reordering start from siblings(), which notifies World and picks the parent's child list or the
 * scene's roots.
 */
#include "engine/core/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr float kDeg = 180.f / 3.14159265358979323846f;

// fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here, while 720 gives 0.
float Normalize360(float a) {
  float r = std::fmod(a, 360.f);
  if (r < 0) r += 360.f;
  if (r >= 360.f) r = 0;  // a tiny negative angle rounds up to 360
  return r;
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// Euler angles (z, then x, then y) of a rotation matrix R = Ry * Rx * Rz given by its columns.
Vec3 EulerFromRotation(const float r[3][3]) {
  // r[col][row]; R[row][col] as in the usual notation.
  auto R = [&](int row, int col) { return r[col][row]; };
  // R(1, 2) is -sin(x) for this rotation order. Rounding can push it just past 1, where asin would
  // return NaN.
  const float sx = std::clamp(-R(1, 2), -1.f, 1.f);
  const float x = std::asin(sx);
  float y, z;
  // The entries read here all carry a factor cos(x), which vanishes towards 90 degrees and would
  // leave atan2 with noise; the limit is about 89.7 degrees.
  if (std::fabs(sx) < 0.99999f) {
    z = std::atan2(R(1, 0), R(1, 1));
    y = std::atan2(R(0, 2), R(2, 2));
  } else {  // gimbal lock: fold z into y
    z = 0;
    y = std::atan2(-R(2, 0), R(0, 0));
  }
  return {x * kDeg, y * kDeg, z * kDeg};
}

// Splits an affine matrix without shear into translation, Euler rotation and scale.
void Decompose(const Mat4& m, Vec3& t, Vec3& euler, Vec3& scale) {
  t = {m.m[3][0], m.m[3][1], m.m[3][2]};
  float cols[3][3];
  float s[3];
  // A column's length is its scale, and dividing by it leaves pure rotation. A column of almost no
  // length becomes its unit axis, which avoids dividing by zero.
  for (int c = 0; c < 3; ++c) {
    s[c] = std::sqrt(m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2]);
    for (int r = 0; r < 3; ++r)
      cols[c][r] = s[c] > 1e-12f ? m.m[c][r] / s[c] : (r == c ? 1.f : 0.f);
  }
  // A mirrored basis: put the flip into x scale.
  const float det = cols[0][0] * (cols[1][1] * cols[2][2] - cols[2][1] * cols[1][2]) -
                    cols[1][0] * (cols[0][1] * cols[2][2] - cols[2][1] * cols[0][2]) +
                    cols[2][0] * (cols[0][1] * cols[1][2] - cols[1][1] * cols[0][2]);
  // Euler angles cannot express a mirror, so one column is negated. A scale of (1, -2, 1) comes
  // back as (-1, 2, 1) with a half turn about z: the same matrix in other numbers.
  if (det < 0) {
    s[0] = -s[0];
    for (int r = 0; r < 3; ++r) cols[0][r] = -cols[0][r];
  }
  scale = {s[0], s[1], s[2]};
  euler = EulerFromRotation(cols);
}

}  // namespace

Rect RectTransform::parentRect() const {
  if (!parent_) return Rect{0, 0, 0, 0};
  return parent_->rect();
}

// With a parent 200 wide, anchors 0.25 to 0.75 and sizeDelta 20, the width is 200 * 0.5 + 20 =
// 120; a pivot of 0.5 puts x at -60.
Rect RectTransform::RectIn(const Rect& p) const {
  const float w = p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  const float h = p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  return Rect{-pivot_.x * w, -pivot_.y * h, w, h};
}

Vec3 RectTransform::LocalPositionIn(const Rect& p) const {
  const float rx = p.x + p.width * Lerp(anchorMin_.x, anchorMax_.x, pivot_.x);
  const float ry = p.y + p.height * Lerp(anchorMin_.y, anchorMax_.y, pivot_.y);
  return {rx + anchoredPosition_.x, ry + anchoredPosition_.y, localZ_};
}

Rect RectTransform::rect() const {
  return RectIn(parentRect());
}

Vec3 RectTransform::localPosition() const {
  return LocalPositionIn(parentRect());
}

// Shifts by the difference, so the anchor reference need not be known: at local x 30 with
// anchoredPosition x 10, writing 50 gives anchoredPosition x 30.
void RectTransform::set_localPosition(Vec3 v) {
  const Vec3 current = localPosition();
  anchoredPosition_ += Vec2{v.x - current.x, v.y - current.y};
  localZ_ = v.z;
}

Vec3 RectTransform::localEulerAngles() const {
  return {Normalize360(euler_.x), Normalize360(euler_.y), Normalize360(euler_.z)};
}

// The inverse of RectIn: under a parent 200 wide with anchors 0 to 1, a size of 150 stores -50.
// Only sizeDelta is kept, so a later change of parent size or anchors changes the result.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Rect p = parentRect();
  if (axis == 0)
    sizeDelta_.x = size - p.width * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - p.height * (anchorMax_.y - anchorMin_.y);
}

Mat4 RectTransform::localMatrix() const {
  return Mat4::TRS(localPosition(), euler_, localScale_);
}

Mat4 RectTransform::localToWorld() const {
  // From the root down, each level's rectangle computed once from its parent's, so the cost
  // grows with the depth and not with its square.
  constexpr int kMaxChain = 64;
  const RectTransform* chain[kMaxChain];
  int n = 0;
  for (const RectTransform* t = this; t && n < kMaxChain; t = t->parent_) chain[n++] = t;
  const RectTransform* top = chain[n - 1];
  // When the chain is longer than kMaxChain, the levels above it come from a recursive call;
  // otherwise top is the root.
  Mat4 m = top->parent_ ? top->parent_->localToWorld() : Mat4::Identity();
  Rect parentRect = top->parentRect();
  for (int i = n - 1; i >= 0; --i) {
    const RectTransform* t = chain[i];
    m = m * Mat4::TRS(t->LocalPositionIn(parentRect), t->euler_, t->localScale_);
    // Replaced only after the matrix step, because an element's position is measured in its
    // parent's rectangle, not its own.
    parentRect = t->RectIn(parentRect);
  }
  return m;
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
  const Rect r = rect();
  const Mat4 m = localToWorld();
  return {m.MultiplyPoint({r.xMin(), r.yMin(), 0}), m.MultiplyPoint({r.xMin(), r.yMax(), 0}),
          m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMin(), 0})};
}

Vec3 RectTransform::position() const {
  return localToWorld().MultiplyPoint({0, 0, 0});
}

void RectTransform::set_position(Vec3 world) {
  const Vec3 local = parent_ ? parent_->worldToLocal().MultiplyPoint(world) : world;
  set_localPosition(local);
}

Vec3 RectTransform::lossyScale() const {
  Vec3 s = localScale_;
  for (const RectTransform* p = parent_; p; p = p->parent_)
    s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

Vec3 RectTransform::eulerAngles() const {
  Vec3 t, e, s;
  Decompose(localToWorld(), t, e, s);
  return {Normalize360(e.x), Normalize360(e.y), Normalize360(e.z)};
}

void RectTransform::set_eulerAngles(Vec3 degrees) {
  if (!parent_) {
    euler_ = degrees;
    return;
  }
  // Local rotation = inverse(parent world rotation) * wanted world rotation.
  Vec3 t, parentEuler, parentScale;
  // Only the parent's rotation is used, so its scale and position do not leak into the new angles.
  Decompose(parent_->localToWorld(), t, parentEuler, parentScale);
  const Mat4 parentRot = Mat4::RotationEuler(parentEuler);
  Mat4 inverse;  // the transpose of a rotation
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) inverse.m[c][r] = parentRot.m[r][c];
  const Mat4 local = inverse * Mat4::RotationEuler(degrees);
  float cols[3][3];
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) cols[c][r] = local.m[c][r];
  euler_ = EulerFromRotation(cols);
}

std::vector<RectTransform*>& RectTransform::siblings() const {
  // Callers change the order or the members of the list (roots included).
  World::TouchHierarchy();
  if (parent_) return parent_->children_;
  return gameObject()->scene()->mutableRoots();
}

bool RectTransform::IsChildOf(const RectTransform* ancestor) const {
  for (const RectTransform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void RectTransform::SetParent(RectTransform* parent, bool keepWorld) {
  // A destroyed element stays in the tree that frees it at the end of the frame.
  if (isDestroyed()) return;
  if (parent == parent_) {
    SetAsLastSibling();
    return;
  }
  // IsChildOf is true for the element itself, so this also refuses making it its own parent.
  if (parent && (parent->IsChildOf(this) || parent->isDestroyed())) return;
  const Mat4 world = localToWorld();
  // Must be fetched before parent_ and the scene change, since siblings() reads both to find the
  // list that holds this element.
  auto& old = siblings();
  old.erase(std::find(old.begin(), old.end(), this));
  parent_ = parent;
  GameObject* object = gameObject();
  if (parent) {
    parent->children_.push_back(this);
    object->SetSceneRecursive(parent->gameObject()->scene());
  } else {
    object->scene()->mutableRoots().push_back(this);
  }
  // The parent link is already switched here, as set_localPosition measures against the new
  // parent's rectangle.
  if (keepWorld) {
    const Mat4 local = parent ? parent->localToWorld().InverseAffine() * world : world;
    Vec3 t, e, s;
    Decompose(local, t, e, s);
    set_localPosition(t);
    euler_ = e;
    localScale_ = s;
  }
  object->RefreshActiveInHierarchy();
}

RectTransform* RectTransform::GetChild(size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

// Takes the first live child of each name and does not go back to try another of the same name. An
// empty path gives null.
RectTransform* RectTransform::Find(std::string_view path) const {
  const RectTransform* t = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const RectTransform* next = nullptr;
    for (RectTransform* child : t->children_) {
      if (!child->isDestroyed() && child->gameObject()->name == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
    // npos + 1 wraps to 0, so without this case the last name would be searched for again.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return t == this ? nullptr : const_cast<RectTransform*>(t);
}

void RectTransform::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

void RectTransform::SetAsLastSibling() {
  SetSiblingIndex(static_cast<int>(siblings().size()) - 1);
}

// The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C.
void RectTransform::SetSiblingIndex(int index) {
  auto& list = siblings();
  const auto it = std::find(list.begin(), list.end(), this);
  list.erase(it);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

int RectTransform::GetSiblingIndex() const {
  const auto& list = siblings();
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

}  // namespace engine
