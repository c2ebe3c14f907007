/*
 * Checks that log lines reach the data folder's file while one is set, and how the time scale acts
 * on the frame clock.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/platform/Time.h"
#include "tests/engine/TempDir.h"

using engine::Log;
using engine::Time;

TEST(Log, LinesReachTheDataFolderFile) {
  TempDir dir;
  Log::SetListenerForTests([](engine::LogLevel, std::string_view) {});
  Log::SetDataDir(dir.path / "data");
  Log::Info("started");
  Log::Error("失敗: Text/Monsters");
  // An empty path detaches the file, so the warning that follows must not appear in it.
  Log::SetDataDir({});
  Log::Warning("not in the file");
  Log::SetListenerForTests(nullptr);
  EXPECT_EQ(dir.Read("data/log.txt"), "[info] started\n[error] 失敗: Text/Monsters\n");
}

TEST(Time, ScaleAppliesToDeltaAndGameTimeOnly) {
  Time::ResetForTests();
  Time::BeginFrame(0.5f);
  EXPECT_EQ(Time::frameCount(), 0);
  Time::EndFrame();
  Time::set_timeScale(2);
  Time::BeginFrame(0.25f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.25f);
  // Game time is 0.5 at scale 1 plus 0.25 * 2, so 1.0; unscaled it is 0.5 + 0.25.
  EXPECT_DOUBLE_EQ(Time::time(), 1.0);
  EXPECT_DOUBLE_EQ(Time::unscaledTime(), 0.75);
  EXPECT_EQ(Time::frameCount(), 1);
  Time::set_timeScale(-1);
  EXPECT_EQ(Time::timeScale(), 0);
  Time::ResetForTests();
}
