#pragma once

#include <functional>
#include <vector>

namespace engine {

// A multicast action: handlers run in the order they were added. Handlers may add or remove
// handlers (or clear the event) while it is invoked; those added then run from the next Invoke.
class Event {
 public:
  using Handler = std::function<void()>;
  using Id = int;

  Id Add(Handler handler) {
    handlers_.push_back(Entry{nextId_, std::move(handler)});
    return nextId_++;
  }
  Event& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  void Remove(Id id) {
    for (Entry& e : handlers_)
      if (e.id == id) e.handler = nullptr;
    Compact();
  }
  void Clear() {
    for (Entry& e : handlers_) e.handler = nullptr;
    Compact();
  }
  bool empty() const {
    for (const Entry& e : handlers_)
      if (e.handler) return false;
    return true;
  }
  void Invoke() {
    ++invoking_;
    const size_t n = handlers_.size();
    for (size_t i = 0; i < n && i < handlers_.size(); ++i) {
      if (!handlers_[i].handler) continue;
      Handler h = handlers_[i].handler;  // the handler may remove itself
      h();
    }
    --invoking_;
    Compact();
  }
  void operator()() { Invoke(); }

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
