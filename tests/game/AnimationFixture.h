#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Math.h"
#include "engine/base/TestReset.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace jewelkin {

// A drawable stand-in with a colour, for the alpha and palette routines. `fail_after_writes`
// makes a write throw, as a failing engine call inside a routine would.
class TestGraphic : public engine::Component {
 public:
  engine::Color color() const { return color_; }
  void set_color(engine::Color c) {
    if (fail_after_writes >= 0 && writes >= fail_after_writes)
      throw std::runtime_error("graphic refused its colour");
    ++writes;
    color_ = c;
  }
  int writes = 0;
  int fail_after_writes = -1;

 private:
  engine::Color color_{1, 1, 1, 1};
};

// A fresh headless engine per test, stepped at its fixed frame step.
class AnimationFixture : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetAllForTests(); }
  void TearDown() override { engine::ResetAllForTests(); }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(engine::Engine::kFixedStep);
  }
  static engine::RectTransform& NewElement(const std::string& name,
                                           engine::RectTransform* parent = nullptr) {
    return engine::GameObject::Create(name, parent ? parent->gameObject() : nullptr)->transform();
  }
  static TestGraphic* NewGraphic(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<TestGraphic>();
  }
};

}  // namespace jewelkin
