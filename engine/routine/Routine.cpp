/*
 * Notes on the promise what a co_await waits for and since which frame, so the scheduler can poll
 * it. Awaiting a child passes control straight into it instead.
 */
#include "engine/routine/Routine.h"

#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    // Rethrows the exception in flight to learn its type; one not derived from std::exception
    // keeps the default text.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::string where = "a routine";
  if (const RoutineHost* host = root->host) where = host->routineHostName();
  Log::Error(where + " ended with an exception: " + what);
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  wait = WaitKind::Frame;
  waitFrame = Time::currentFrame();
  return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(const Seconds& w) {
  wait = WaitKind::Seconds;
  waitFrame = Time::currentFrame();
  elapsed = 0;
  seconds = w.seconds;
  return {};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(const Until& w) {
  wait = WaitKind::Until;
  waitFrame = Time::currentFrame();
  predicate = &w.predicate;
  return {};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  wait = WaitKind::Child;
  // The awaiter now owns the child's frame and destroys it when the co_await expression ends.
  return ChildAwaiter{child.release()};
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(Handle self) noexcept {
  promise_type& parent = self.promise();
  promise_type& c = child.promise();
  c.parent = self;
  c.root = parent.root;
  c.host = parent.root->host;
  // Later resumes of the root go to the child, until its final suspend puts the parent back.
  parent.root->current = child;
  return child;  // the child starts at once and runs up to its first wait
}

}  // namespace engine
