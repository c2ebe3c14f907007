#include "engine/routine/Scheduler.h"

#include "engine/platform/Time.h"

namespace engine {
namespace {

using Handle = Routine::Handle;

struct Entry {
  Handle handle;  // the outermost coroutine
  RoutineHost* host;
  RoutineId id;
  bool stopped;
};

struct SchedulerState {
  std::vector<Entry> entries;
  std::vector<Handle> doomed;  // kept to avoid allocating while collecting
  RoutineId nextId = 1;
  int running = 0;  // depth of routine execution (a routine may start another)
};

SchedulerState& State() {
  static SchedulerState state;
  return state;
}

bool Due(Routine::promise_type& p) {
  const int64_t frame = Time::frameCount();
  switch (p.wait) {
    case Routine::WaitKind::None:
      return true;
    case Routine::WaitKind::Frame:
      return frame > p.waitFrame;
    case Routine::WaitKind::Seconds:
      if (frame <= p.waitFrame) return false;
      p.elapsed += Time::deltaTime();
      return p.elapsed >= p.seconds;
    case Routine::WaitKind::Until:
      return frame > p.waitFrame && (*p.predicate)();
    case Routine::WaitKind::Child:
      return false;  // the child is the current routine; this is never reached
  }
  return false;
}

void Resume(Entry& e) {
  // The innermost routine of a nest is the one waiting.
  Handle current = e.handle.promise().current;
  SchedulerState& s = State();
  ++s.running;
  current.resume();
  --s.running;
}

bool Finished(const Entry& e) {
  return e.stopped || e.handle.done() || !e.host->routineHostAlive();
}

}  // namespace

RoutineId Scheduler::Start(Routine routine, RoutineHost* host) {
  Handle h = routine.release();
  if (!h) return 0;
  SchedulerState& s = State();
  auto& p = h.promise();
  p.host = host;
  p.root = &p;
  p.current = h;
  const RoutineId id = s.nextId++;
  s.entries.push_back(Entry{h, host, id, false});
  if (host && host->routineHostAlive()) {
    // Runs at once up to its first wait; the entry may move while it runs.
    ++s.running;
    h.resume();
    --s.running;
  } else {
    s.entries.back().stopped = true;
  }
  return id;
}

void Scheduler::Stop(RoutineId id) {
  for (Entry& e : State().entries)
    if (e.id == id) e.stopped = true;
}

void Scheduler::StopAll(const RoutineHost* host) {
  for (Entry& e : State().entries)
    if (e.host == host) e.stopped = true;
}

bool Scheduler::IsRunning(RoutineId id) {
  for (const Entry& e : State().entries)
    if (e.id == id) return !Finished(e);
  return false;
}

void Scheduler::Step() {
  SchedulerState& s = State();
  // Routines started during this step wait for the next frame.
  const size_t n = s.entries.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = s.entries[i];
    if (Finished(e)) continue;
    Routine::promise_type& current = e.handle.promise().current.promise();
    if (!Due(current)) continue;
    current.wait = Routine::WaitKind::None;
    Resume(s.entries[i]);
  }
  Collect();
}

void Scheduler::Collect() {
  SchedulerState& s = State();
  if (s.running) return;
  size_t kept = 0;
  for (size_t i = 0; i < s.entries.size(); ++i) {
    Entry& e = s.entries[i];
    if (Finished(e)) {
      s.doomed.push_back(e.handle);
    } else {
      if (kept != i) s.entries[kept] = e;
      ++kept;
    }
  }
  s.entries.resize(kept);
  // Destroying a frame runs destructors of its locals, which may start or stop routines.
  ++s.running;
  for (Handle h : s.doomed) h.destroy();
  --s.running;
  s.doomed.clear();
}

size_t Scheduler::count() {
  return State().entries.size();
}

void Scheduler::ResetForTests() {
  SchedulerState& s = State();
  for (Entry& e : s.entries) e.stopped = true;
  Collect();
}

void Scheduler::Reserve(size_t n) {
  State().entries.reserve(n);
  State().doomed.reserve(n);
}

}  // namespace engine
