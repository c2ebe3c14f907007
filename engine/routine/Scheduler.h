#pragma once

#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

// Runs the routines of all components: started in order, resumed once per frame in start order.
// Stopping only marks a routine; its coroutine frame is destroyed by Collect, which never runs
// while a routine is executing.
class Scheduler {
 public:
  static RoutineId Start(Routine routine, RoutineHost* host);
  static void Stop(RoutineId id);
  static void StopAll(const RoutineHost* host);
  static bool IsRunning(RoutineId id);

  // Resumes every due routine once (the routine phase of a frame), then collects.
  static void Step();
  // Destroys stopped and finished routines and those whose host has been destroyed.
  static void Collect();

  static size_t count();        // routines not yet collected
  static void ResetForTests();  // destroys every routine
  static void Reserve(size_t n);
};

}  // namespace engine
