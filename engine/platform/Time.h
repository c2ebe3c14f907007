#pragma once

#include <cstdint>

namespace engine {

// Frame timing. The engine calls BeginFrame at the start of every frame and EndFrame after its
// end-of-frame destruction; during the first frame frameCount() is 0.
struct Time {
  static float deltaTime();          // scaled seconds since the previous frame
  static float unscaledDeltaTime();  // the same before the time scale
  static float timeScale();
  static void set_timeScale(float scale);  // negative or not-a-number values become 0
  static double time();                    // scaled seconds of all frames so far (this one too)
  static double unscaledTime();
  static int64_t frameCount();

  // The frame now running, or the last one completed when called between frames (so that a
  // wait begun before a frame ends in that frame).
  static int64_t currentFrame();
  static bool inFrame();

  static void BeginFrame(float unscaledDelta);
  static void EndFrame();
  static void ResetForTests();
};

}  // namespace engine
