/*
 * Keeps the game clock in file-level variables that BeginFrame advances and EndFrame closes, while
 * the getters just read them.
 */
#include "engine/platform/Time.h"

namespace engine {
namespace {
float g_delta = 0, g_unscaledDelta = 0, g_scale = 1;
double g_time = 0, g_unscaledTime = 0;
int64_t g_frames = 0;
bool g_inFrame = false;
}  // namespace

float Time::deltaTime() {
  return g_delta;
}
float Time::unscaledDeltaTime() {
  return g_unscaledDelta;
}
float Time::timeScale() {
  return g_scale;
}
void Time::set_timeScale(float scale) {
  g_scale = scale > 0 ? scale : 0;
}
double Time::time() {
  return g_time;
}
double Time::unscaledTime() {
  return g_unscaledTime;
}
int64_t Time::frameCount() {
  return g_frames;
}

int64_t Time::currentFrame() {
  // EndFrame has already raised the counter: after frame 5 ends g_frames is 6 and this gives 5.
  // Before the first frame it gives -1.
  return g_inFrame ? g_frames : g_frames - 1;
}
bool Time::inFrame() {
  return g_inFrame;
}

void Time::BeginFrame(float unscaledDelta) {
  g_inFrame = true;
  // The negated test also catches NaN, which would otherwise stay in both running totals.
  if (!(unscaledDelta > 0)) unscaledDelta = 0;
  g_unscaledDelta = unscaledDelta;
  g_delta = unscaledDelta * g_scale;
  g_time += g_delta;
  g_unscaledTime += g_unscaledDelta;
}

void Time::EndFrame() {
  ++g_frames;
  g_inFrame = false;
}

void Time::ResetForTests() {
  g_delta = g_unscaledDelta = 0;
  g_scale = 1;
  g_time = g_unscaledTime = 0;
  g_frames = 0;
  g_inFrame = false;
}

}  // namespace engine
