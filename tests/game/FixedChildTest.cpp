#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LoadError.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Templates.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Time.h"
#include "game/presentation/Actor.h"
#include "game/presentation/FixedChild.h"
#include "game/presentation/WaitFor.h"
#include "tests/engine/TempDir.h"
#include "tests/game/AnimationFixture.h"

namespace jewelkin {
namespace {

using engine::RectTransform;
using engine::Vec3;

using FixedChildTest = AnimationFixture;

// The child's world rectangle: unrotated (bottom-left to top-right along the axes, not mirrored)
// and at its own size, however its parents are turned, flipped or scaled.
void ExpectDrawnUprightAtNaturalSize(const RectTransform& t, float w, float h) {
  const auto c = t.worldCorners();  // bottom-left, top-left, top-right, bottom-right
  EXPECT_NEAR(c[2].x - c[0].x, w, 1e-3);
  EXPECT_NEAR(c[2].y - c[0].y, h, 1e-3);
  EXPECT_NEAR(c[1].x, c[0].x, 1e-3);  // the left edge is vertical
  EXPECT_NEAR(c[3].y, c[0].y, 1e-3);  // the bottom edge is horizontal
}

// Cancelling the parents' rotations and the product of their scales is exact for what the game's
// tables do to a parent: turns and flips with uniform scales, and uneven scales without a turn.
TEST_F(FixedChildTest, KeepsItsElementUprightAndAtNaturalSizeInsideAnimatedParents) {
  struct Case {
    const char* name;
    Vec3 grand_rotation, grand_scale, parent_rotation, parent_scale;
    Vec3 then_rotation, then_scale;  // the parent one frame later
  };
  for (const Case& c : {
           Case{"turned and grown",
                {0, 0, 0},
                {1, 1, 1},
                {0, 0, 90},
                {2, 2, 2},
                {0, 0, 107},
                {1.5f, 1.5f, 1.5f}},
           Case{"flipped about y",
                {0, 0, 0},
                {1, 1, 1},
                {0, 180, 0},
                {1, 1, 1},
                {0, 120, 0},
                {1, 1, 1}},
           Case{"half flipped in a turned parent",
                {0, 0, 30},
                {1.5f, 1.5f, 1.5f},
                {0, 60, 0},
                {1, 1, 1},
                {0, 90.5f, 0},
                {0.7f, 0.7f, 0.7f}},
           Case{"spun and tilted",
                {20, 0, 200},
                {0.5f, 0.5f, 0.5f},
                {0, 35, 45},
                {1.4f, 1.4f, 1.4f},
                {10, 35, 60},
                {1.2f, 1.2f, 1.2f}},
           Case{"squashed",
                {0, 0, 0},
                {0.5f, 0.5f, 1},
                {0, 0, 0},
                {2, 0.75f, 1},
                {0, 0, 0},
                {0.8f, 1.2f, 1}},
       }) {
    SCOPED_TRACE(c.name);
    RectTransform& grand = NewElement("Grand");
    RectTransform& parent = NewElement("Parent", &grand);
    RectTransform& child = NewElement("Child", &parent);
    grand.set_localEulerAngles(c.grand_rotation);
    grand.set_localScale(c.grand_scale);
    parent.set_localEulerAngles(c.parent_rotation);
    parent.set_localScale(c.parent_scale);
    child.set_sizeDelta({100, 50});
    child.set_localEulerAngles({0, 0, 33});
    child.set_localScale({1.25f, 1, 1});  // its own scale is cancelled too: a fixed world scale
    child.gameObject()->AddComponent<FixedChild>();
    Step();
    ExpectDrawnUprightAtNaturalSize(child, 100, 50);
    const Vec3 s = child.lossyScale();
    EXPECT_NEAR(s.x, 1, 1e-5);
    EXPECT_NEAR(s.y, 1, 1e-5);
    // Parents animated further are followed every frame.
    parent.set_localEulerAngles(c.then_rotation);
    parent.set_localScale(c.then_scale);
    Step();
    ExpectDrawnUprightAtNaturalSize(child, 100, 50);
    engine::GameObject::Destroy(grand.gameObject());
    Step();
  }
}

TEST_F(FixedChildTest, AParentScaledToZeroGivesAZeroComponent) {
  RectTransform& parent = NewElement("Parent");
  RectTransform& child = NewElement("Child", &parent);
  parent.set_localScale({0, 2, 1});
  child.gameObject()->AddComponent<FixedChild>();
  Step();
  EXPECT_EQ(child.localScale(), Vec3(0, 0.5f, 1));
  EXPECT_FALSE(std::isnan(child.localScale().x));
}

// Layout files put it on their elements by name; it takes no fields.
TEST_F(FixedChildTest, LayoutFilesPlaceItByName) {
  TempDir overlay;
  overlay.Write("Templates/FixedProbe.json", R"({"name": "Panel", "children": [
      {"name": "Icon", "components": {"FixedChild": {}}}]})");
  overlay.Write("Templates/FixedProbeBad.json", R"({"name": "Panel", "children": [
      {"name": "Icon", "components": {"FixedChild": {"scale": 1}}}]})");
  engine::Assets::SetOverlay(overlay.path);
  engine::Templates::ClearCache();
  engine::GameObject* panel = engine::Templates::Instantiate("FixedProbe");
  ASSERT_NE(panel, nullptr);
  RectTransform* icon = panel->transform().Find("Icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(icon->gameObject()->GetComponent<FixedChild>(), nullptr);
  panel->transform().set_localScale({2, 2, 2});
  Step();
  EXPECT_EQ(icon->localScale(), Vec3(0.5f, 0.5f, 0.5f));
  try {
    engine::Templates::Instantiate("FixedProbeBad");
    ADD_FAILURE() << "a field FixedChild does not have was accepted";
  } catch (const engine::LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("FixedProbeBad"), std::string::npos) << e.what();
  }
  engine::Assets::SetOverlay({});
  engine::Templates::ClearCache();
}

engine::Routine WaitOnce(const engine::Seconds& wait, int64_t& resumed) {
  co_await wait;
  resumed = engine::Time::frameCount();
}

TEST_F(FixedChildTest, SharedWaitsLastTheirSecondsOfGameTime) {
  EXPECT_EQ(WaitFor::split_second.seconds, 0.1f);
  EXPECT_EQ(WaitFor::half_a_second.seconds, 0.5f);
  EXPECT_EQ(WaitFor::a_second.seconds, 1.0f);
  Actor* host = engine::GameObject::Create("Host")->AddComponent<Actor>();
  int64_t split = -1, half = -1, second = -1;
  // Several routines share the same wait objects at once.
  host->StartRoutine(WaitOnce(WaitFor::split_second, split));
  host->StartRoutine(WaitOnce(WaitFor::half_a_second, half));
  host->StartRoutine(WaitOnce(WaitFor::a_second, second));
  int64_t split2 = -1;
  host->StartRoutine(WaitOnce(WaitFor::split_second, split2));
  Step(61);
  // Frames count from 0; 6, 30 and 60 frames of 1/60 s.
  EXPECT_EQ(split, 5);
  EXPECT_EQ(split2, 5);
  EXPECT_EQ(half, 29);
  EXPECT_EQ(second, 59);
}

}  // namespace
}  // namespace jewelkin
