#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Resolves the references a scene file gives by child path ("Fill Area/Fill") once the whole
// file is built: components of a file awake after its last node exists.
class ReferenceBinder : public Component {
 public:
  void Add(std::function<void()> bind) { binds_.push_back(std::move(bind)); }
  void Awake() override {
    auto binds = std::move(binds_);
    binds_.clear();
    for (auto& b : binds) b();
  }

 private:
  std::vector<std::function<void()>> binds_;
};

}  // namespace engine
