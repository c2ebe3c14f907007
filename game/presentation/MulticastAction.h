#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace jewelkin {

// A completion action that several handlers can be combined into: `a = f` replaces every
// handler, `a += f` adds one, `a()` runs them in the order they were added.
class MulticastAction {
 public:
  using Handler = std::function<void()>;

  MulticastAction() = default;
  MulticastAction(std::nullptr_t) {}
  MulticastAction(Handler h) { *this += std::move(h); }  // NOLINT: set like a plain action

  MulticastAction& operator=(Handler h) {
    handlers_.clear();
    return *this += std::move(h);
  }
  MulticastAction& operator=(std::nullptr_t) {
    handlers_.clear();
    return *this;
  }
  MulticastAction& operator+=(Handler h) {
    if (h) handlers_.push_back(std::move(h));
    return *this;
  }
  MulticastAction& operator+=(const MulticastAction& other) {
    for (const Handler& h : other.handlers_) handlers_.push_back(h);
    return *this;
  }

  explicit operator bool() const { return !handlers_.empty(); }
  size_t size() const { return handlers_.size(); }
  // Runs a copy, so a handler may change this action while it runs.
  void operator()() const {
    const std::vector<Handler> copy = handlers_;
    for (const Handler& h : copy) h();
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace jewelkin
