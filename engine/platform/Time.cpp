#include "engine/platform/Time.h"

namespace engine {
namespace {
float g_delta = 0, g_unscaledDelta = 0, g_scale = 1;
double g_time = 0, g_unscaledTime = 0;
int64_t g_frames = 0;
}  // namespace

float Time::deltaTime() { return g_delta; }
float Time::unscaledDeltaTime() { return g_unscaledDelta; }
float Time::timeScale() { return g_scale; }
void Time::set_timeScale(float scale) { g_scale = scale > 0 ? scale : 0; }
double Time::time() { return g_time; }
double Time::unscaledTime() { return g_unscaledTime; }
int64_t Time::frameCount() { return g_frames; }

void Time::BeginFrame(float unscaledDelta) {
  if (!(unscaledDelta > 0)) unscaledDelta = 0;
  g_unscaledDelta = unscaledDelta;
  g_delta = unscaledDelta * g_scale;
  g_time += g_delta;
  g_unscaledTime += g_unscaledDelta;
}

void Time::EndFrame() { ++g_frames; }

void Time::ResetForTests() {
  g_delta = g_unscaledDelta = 0;
  g_scale = 1;
  g_time = g_unscaledTime = 0;
  g_frames = 0;
}

}  // namespace engine
