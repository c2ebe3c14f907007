#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class RectTransform;

// A loaded scene: a name and the root objects it owns, in sibling order. The runtime scene
// (empty name) is always there and holds objects created without a parent.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  const std::vector<RectTransform*>& roots() const { return roots_; }
  std::vector<RectTransform*>& mutableRoots() { return roots_; }
  // First live root with that name (active or not).
  GameObject* FindRoot(std::string_view name) const;

  void set_loaded(bool loaded) { loaded_ = loaded; }

 private:
  std::string name_;
  std::vector<RectTransform*> roots_;
  bool loaded_ = false;
};

}  // namespace engine
