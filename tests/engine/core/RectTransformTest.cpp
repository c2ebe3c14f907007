/*
 * Checks the layout arithmetic of RectTransform: how anchors, pivot, anchored position and size
 * delta give a rectangle and a local position, and how local values combine into world placement.
 * The tests share a 400 by 200 root, built afresh for each of them, hang children below it and
 * compare the results with values worked out by hand. Reparenting, sibling order and path lookups
 * run on the same small tree. The last test has no hand-made numbers and compares the world matrix
 * with a plain product of local matrices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

// Allows 0.001 per component, because turning and scaling go through sines, cosines and products
// that rarely round to the exact decimal.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

struct Placement : EngineTest {
  GameObject* parent = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    parent = GameObject::Create("Parent");
    // The expected values below count from the centre of this root, so its edges lie at x = -200
    // and 200 and at y = -100 and 100.
    parent->transform().set_sizeDelta({400, 200});  // a root's size is its size delta
  }
};

}  // namespace

// Size is the parent's size times the anchor span, plus the size delta. The rectangle is measured
// from the pivot, so its corner is minus pivot times size. The local position is the anchor point,
// taken between the two anchors in proportion to the pivot, plus the anchored position.
TEST_F(Placement, AnchorsPivotsAndTheLocalAnchoredRelation) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Rect rect;
    Vec3 local;
  };
  // Worked through for the split anchors: the width is 400 * (.75 - .25) = 200 and pivot x = 1
  // puts the left edge at -200. The anchor point is then at .75 of the parent's width, -200 + 300
  // = 100, and at its bottom edge, -100.
  const Case cases[] = {
      {"centred",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {10, 20},
       {100, 50},
       {-50, -25, 100, 50},
       {10, 20, 0}},
      {"bottom-left corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 50},
       {0, 0, 100, 50},
       {-200, -100, 0}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-20, -10},
       {-190, -95, 380, 190},
       {0, 0, 0}},
      {"top-right, pivot at its corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-5, -5},
       {50, 50},
       {-50, -50, 50, 50},
       {195, 95, 0}},
      {"stretched along x, left pivot",
       {0, .5f},
       {1, .5f},
       {0, .5f},
       {10, 0},
       {-20, 30},
       {0, -15, 380, 30},
       {-190, 0, 0}},
      {"split anchors, pivot interpolates",
       {.25f, 0},
       {.75f, 1},
       {1, 0},
       {0, 0},
       {0, 0},
       {-200, 0, 200, 200},
       {100, -100, 0}},
  };
  for (const Case& c : cases) {
    GameObject* o = GameObject::Create(c.name, parent);
    RectTransform& t = o->transform();
    t.set_anchorMin(c.anchorMin);
    t.set_anchorMax(c.anchorMax);
    t.set_pivot(c.pivot);
    t.set_anchoredPosition(c.anchored);
    t.set_sizeDelta(c.sizeDelta);
    EXPECT_EQ(t.rect(), c.rect) << c.name;
    ExpectNear(t.localPosition(), c.local, c.name);
    // Writing the local position moves the anchored position by the same amount.
    t.set_localPosition(c.local + Vec3{7, -3, 5});
    // Only x and y are shared between the two positions; the z of 5 has no anchored counterpart
    // and is checked on its own.
    EXPECT_EQ(t.anchoredPosition(), (c.anchored + Vec2{7, -3})) << c.name;
    EXPECT_EQ(t.localPosition().z, 5) << c.name;
  }
  // A stretched child follows its parent's size and keeps its anchored position.
  RectTransform& stretched =
      parent->transform().Find("stretched with margins")->gameObject()->transform();
  // The margins stay fixed while the parent grows: 600 - 20 = 580 and 300 - 10 = 290, halved for
  // the centred pivot. The anchored position is the (7, -3) left by the loop, not the case's
  // original zero.
  parent->transform().set_sizeDelta({600, 300});
  EXPECT_EQ(stretched.rect(), (Rect{-290, -145, 580, 290}));
  EXPECT_EQ(stretched.anchoredPosition(), (Vec2{7, -3}));
}

TEST_F(Placement, NestedScaleAndRotation) {
  RectTransform& p = parent->transform();
  p.set_localScale({2, 2, 1});
  p.set_localEulerAngles({0, 0, 90});
  GameObject* child = GameObject::Create("Child", parent);
  RectTransform& c = child->transform();
  c.set_sizeDelta({20, 10});
  c.set_anchoredPosition({10, 0});
  // Scale applies before rotation: (10, 0) becomes (20, 0), and a quarter turn carries that to (0,
  // 20).
  ExpectNear(c.position(), {0, 20, 0}, "scaled and turned parent");
  ExpectNear(c.lossyScale(), {2, 2, 1}, "lossy scale");
  auto corners = c.worldCorners();  // bottom-left first, clockwise
  // The child's bottom-left is (0, -5) in the parent, (0, -10) after scaling and (10, 0) after the
  // turn, so corner names follow the child's own axes and not the screen.
  ExpectNear(corners[0], {10, 0, 0}, "bottom-left");
  ExpectNear(corners[1], {-10, 0, 0}, "top-left");
  ExpectNear(corners[2], {-10, 40, 0}, "top-right");
  ExpectNear(corners[3], {10, 40, 0}, "bottom-right");

  // Turning about y narrows by cos y: edge-on at 90, mirrored at 180 (z dropped when drawn).
  p.set_localScale({1, 1, 1});
  p.set_localEulerAngles({0, 0, 0});
  c.set_anchoredPosition({0, 0});
  struct Turn {
    float y, width;
  };
  for (Turn turn : {Turn{0, 20}, Turn{60, 10}, Turn{90, 0}, Turn{180, -20}}) {
    c.set_localEulerAngles({0, turn.y, 0});
    corners = c.worldCorners();
    // The width is signed, bottom-right minus bottom-left, which is how 20 * cos 180 = -20 shows
    // the mirroring.
    EXPECT_NEAR(corners[3].x - corners[0].x, turn.width, 1e-3f) << turn.y;
  }
  // Read back in [0, 360) per component.
  c.set_localEulerAngles({-10, 370, 720});
  ExpectNear(c.localEulerAngles(), {350, 10, 0}, "normalised");
  // Adding 360 to so small a negative angle rounds to exactly 360 in a float, so wrapping needs
  // more than one addition to stay below the upper bound.
  c.set_localEulerAngles({0, 0, -1e-6f});
  EXPECT_LT(c.localEulerAngles().z, 360.f);
}

TEST_F(Placement, SetParentKeepsLocalValuesOrWorldPlacement) {
  GameObject* other = GameObject::Create("Other");
  other->transform().set_localScale({2, 2, 1});
  other->transform().set_localEulerAngles({0, 0, 30});
  other->transform().set_anchoredPosition({50, 50});

  GameObject* item = GameObject::Create("Item", parent);
  RectTransform& t = item->transform();
  t.set_anchoredPosition({10, 20});
  t.set_localScale({1.5f, 1.5f, 1});
  // Without the second argument the local values are kept, so the item moves in the world as its
  // new parent is scaled, turned and shifted.
  t.SetParent(&other->transform());
  EXPECT_EQ(t.anchoredPosition(), (Vec2{10, 20}));
  EXPECT_EQ(t.localScale(), (Vec3{1.5f, 1.5f, 1}));
  EXPECT_EQ(t.parent(), &other->transform());

  const Vec3 worldBefore = t.position();
  const auto cornersBefore = t.worldCorners();
  // With true the world placement is kept and the local values are recomputed. The new parent is
  // neither scaled nor turned, so the item takes over what it had from Other: a 30 degree turn and
  // a scale of 2 * 1.5 = 3.
  t.SetParent(&parent->transform(), true);
  ExpectNear(t.position(), worldBefore, "world position kept");
  for (int i = 0; i < 4; ++i) ExpectNear(t.worldCorners()[i], cornersBefore[i], "corner kept");
  EXPECT_NEAR(t.localEulerAngles().z, 30, 1e-3f);
  EXPECT_NEAR(t.localScale().x, 3, 1e-4f);

  // No cycles: a parent cannot become its own descendant's child.
  parent->transform().SetParent(&t);
  // The refused call leaves the parent a root instead of throwing.
  EXPECT_EQ(parent->transform().parent(), nullptr);
}

TEST_F(Placement, SiblingOrderAndLookups) {
  RectTransform& p = parent->transform();
  for (const char* n : {"A", "B", "C"}) GameObject::Create(n, parent);
  GameObject::Create("Deep", p.Find("B")->gameObject());
  auto order = [&] {
    std::string s;
    for (size_t i = 0; i < p.childCount(); ++i) s += p.GetChild(i)->gameObject()->name;
    return s;
  };
  p.Find("A")->SetAsLastSibling();
  EXPECT_EQ(order(), "BCA");
  p.Find("A")->SetSiblingIndex(0);
  EXPECT_EQ(order(), "ABC");
  // An index past the end is clamped to the last place.
  p.Find("C")->SetSiblingIndex(99);
  EXPECT_EQ(order(), "ABC");
  p.Find("C")->SetAsFirstSibling();
  EXPECT_EQ(order(), "CAB");
  EXPECT_EQ(p.Find("B")->GetSiblingIndex(), 2);
  EXPECT_EQ(p.GetChild(3), nullptr);
  EXPECT_EQ(p.Find("B/Deep")->gameObject()->name, "Deep");
  EXPECT_EQ(p.Find("Deep"), nullptr);  // names are children, paths go through them
  EXPECT_EQ(p.Find("B/Nope"), nullptr);
  p.Find("B")->gameObject()->SetActive(false);
  EXPECT_NE(p.Find("B/Deep"), nullptr);          // inactive children are found by path
  EXPECT_EQ(GameObject::Find("Deep"), nullptr);  // but not by the global search
  EXPECT_EQ(GameObject::Find("Parent/C")->name, "C");
  // Roots of a scene have a sibling order too.
  GameObject* second = GameObject::Create("Second");
  // Parent was created first and holds index 0.
  EXPECT_EQ(second->transform().GetSiblingIndex(), 1);
  second->transform().SetAsFirstSibling();
  EXPECT_EQ(parent->transform().GetSiblingIndex(), 1);
}

// The world matrix equals the product of the local matrices down a long chain (deeper than
// the fast path's fixed chain), with stretched anchors so every level depends on its parent.
TEST_F(Placement, WorldMatrixOfADeepChain) {
  GameObject* node = parent;
  for (int i = 0; i < 70; ++i) {
    node = GameObject::Create("L" + std::to_string(i), node);
    RectTransform& t = node->transform();
    t.set_anchorMin({0.1f, 0});
    t.set_anchorMax({0.9f, 1});
    t.set_pivot({0.25f, 0.75f});
    // These values keep every level's size positive: the width follows 0.8 * w + 2, which settles
    // towards 10, and the height loses 1 per level, from 200 down to 130.
    t.set_sizeDelta({2, -1});
    t.set_anchoredPosition({1, 0.5f});
    t.set_localEulerAngles({0, 0, i % 3 == 0 ? 1.f : 0.f});
  }
  Mat4 expected = Mat4::Identity();
  std::vector<const RectTransform*> chain;
  // Collected from the leaf up to the root, then walked backwards, because the product has to
  // start with the root's matrix.
  for (const RectTransform* t = &node->transform(); t; t = t->parent()) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    expected = expected * (*it)->localMatrix();
  const Mat4 actual = node->transform().localToWorld();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual.m[c][r], expected.m[c][r], 1e-3f) << c << r;
}
