#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A multicast handler list (button clicks, value changes). Listeners added or removed while
// it is being invoked take effect from the next invocation.
template <typename... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) {
    const auto snapshot = listeners_;
    for (const Listener& l : snapshot)
      if (l) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
