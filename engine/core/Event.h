#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// The one multicast type: button clicks and value changes, an ad's click, a completion that
// several handlers are combined into. Handlers run in the order they were added. While it is
// invoked a handler may add, remove or replace handlers (or clear the event): removed ones do not
// run any more, added ones run from the next Invoke.
//
//   e += f;        adds a handler (a null one is ignored); Add returns an id for Remove
//   e = f;         replaces every handler by f (e = nullptr clears)
//   e += other;    adds a copy of every handler of another event
//   if (e) e();    runs the handlers when there are any
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = int;

  Event() = default;
  Event(std::nullptr_t) {}
  Event(Handler handler) { Add(std::move(handler)); }  // NOLINT: set like a plain action
  // A copy or a moved-to event is not being invoked, whatever the source was doing.
  Event(const Event& other) : handlers_(other.handlers_), nextId_(other.nextId_) { Compact(); }
  Event(Event&& other) noexcept
      : handlers_(std::exchange(other.handlers_, {})), nextId_(other.nextId_) {
    Compact();
  }
  Event& operator=(const Event& other) {
    if (this == &other) return *this;
    Clear();
    return *this += other;
  }
  Event& operator=(Event&& other) noexcept {
    if (this == &other) return *this;
    Clear();
    for (Entry& e : other.handlers_)
      if (e.handler) Add(std::move(e.handler));
    other.Clear();
    return *this;
  }
  Event& operator=(Handler handler) {
    Clear();
    Add(std::move(handler));
    return *this;
  }
  Event& operator=(std::nullptr_t) {
    Clear();
    return *this;
  }

  Id Add(Handler handler) {
    if (!handler) return 0;
    handlers_.push_back(Entry{nextId_, std::move(handler)});
    return nextId_++;
  }
  Event& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  Event& operator+=(const Event& other) {
    const std::vector<Entry> copy = other.handlers_;  // `other` may be this event
    for (const Entry& e : copy)
      if (e.handler) Add(e.handler);
    return *this;
  }
  // The UI kit's spellings of Add and Clear.
  void AddListener(Handler handler) { Add(std::move(handler)); }
  void RemoveAllListeners() { Clear(); }

  void Remove(Id id) {
    for (Entry& e : handlers_)
      if (e.id == id) e.handler = nullptr;
    Compact();
  }
  void Clear() {
    for (Entry& e : handlers_) e.handler = nullptr;
    Compact();
  }
  size_t size() const {
    size_t n = 0;
    for (const Entry& e : handlers_)
      if (e.handler) ++n;
    return n;
  }
  bool empty() const { return size() == 0; }
  explicit operator bool() const { return !empty(); }

  void Invoke(Args... args) {
    ++invoking_;
    const size_t n = handlers_.size();
    for (size_t i = 0; i < n && i < handlers_.size(); ++i) {
      if (!handlers_[i].handler) continue;
      Handler h = handlers_[i].handler;  // the handler may remove itself
      h(args...);
    }
    --invoking_;
    Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Entry {
    Id id;
    Handler handler;
  };
  void Compact() {
    if (invoking_ == 0) std::erase_if(handlers_, [](const Entry& e) { return !e.handler; });
  }
  std::vector<Entry> handlers_;
  Id nextId_ = 1;
  int invoking_ = 0;
};

}  // namespace engine
