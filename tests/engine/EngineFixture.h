#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"

// A headless engine at a fixed 1/60 s step, fresh for every test; errors logged meanwhile are
// collected instead of printed.
struct EngineTest : ::testing::Test {
  std::vector<std::string> errors;
  void SetUp() override {
    engine::ResetAllForTests();
    engine::Log::SetListenerForTests([this](engine::LogLevel level, std::string_view m) {
      if (level == engine::LogLevel::Error) errors.emplace_back(m);
    });
  }
  void TearDown() override {
    engine::ResetAllForTests();
    engine::Log::SetListenerForTests(nullptr);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(engine::Engine::kFixedStep);
  }
};
