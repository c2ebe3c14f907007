#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "engine/routine/RoutineFrames.h"

namespace engine {

// What routines run on (the engine's components): the scheduler drops the routines of a host that
// is gone, and an error names the host.
class RoutineHost {
 public:
  virtual bool routineHostAlive() const = 0;
  // Where a routine ran, for a log line: "a routine on \"Name\"".
  virtual std::string routineHostName() const = 0;

 protected:
  ~RoutineHost() = default;
};

// Waits a routine can co_await. Each one suspends the routine at least until the next frame.
struct NextFrame {};
// Scaled game time: the routine resumes on the first frame at which the delta times of the
// frames since the wait add up to at least `seconds`.
struct Seconds {
  float seconds = 0;
};
// Checked once per frame from the next frame on; the routine resumes on the first frame it holds.
struct Until {
  std::function<bool()> predicate;
};

// A timed routine: a C++20 coroutine that runs on a host component. Write it as a function
// returning Routine that co_awaits NextFrame{}, Seconds{t}, Until{pred} or another Routine
// (which then runs to its end inside this one), and start it with Component::StartRoutine.
// It runs at once up to its first wait; afterwards the engine resumes due routines once per
// frame, in the order they were started. An exception ends the routine and is logged.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind : uint8_t { None, Frame, Seconds, Until, Child };

  struct promise_type {
    // The wait this coroutine is suspended on.
    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0;  // frame in which the wait began
    double elapsed = 0;
    double seconds = 0;
    // The awaited Until lives in the awaiting coroutine's frame (temporaries of a co_await
    // expression last across its suspension).
    const std::function<bool()>* predicate = nullptr;
    // Nesting: the outermost routine knows the innermost one that is running.
    promise_type* root = this;
    Handle current;                     // valid in the root: the innermost routine
    Handle parent;                      // the routine awaiting this one
    const RoutineHost* host = nullptr;  // set on the root when started

    // The coroutine's frame comes from the routines' frame pool and goes back to it.
    static void* operator new(std::size_t bytes) { return RoutineFrames::Take(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept {
      RoutineFrames::Give(frame, bytes);
    }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        promise_type& p = h.promise();
        if (p.parent) {
          p.root->current = p.parent;
          return p.parent;
        }
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct WaitAwaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(const Seconds& wait);
    WaitAwaiter await_transform(const Until& wait);

    struct ChildAwaiter {
      Handle child;
      bool await_ready() const noexcept { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(Handle self) noexcept;
      void await_resume() noexcept {}
      ~ChildAwaiter() {
        if (child) child.destroy();
      }
    };
    ChildAwaiter await_transform(Routine&& child);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

using RoutineId = uint64_t;

}  // namespace engine
