#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// Script classes that scene files create with "Script": {"class": "Name"}, and the handlers
// ("Name.Method") each class offers to buttons and other elements of the files.
class ScriptRegistry {
 public:
  using Create = std::function<Component*(GameObject&)>;
  using Invoke = std::function<void(Component&)>;
  using IsInstance = std::function<bool(const Component&)>;
  struct ClassInfo {
    Create create;
    IsInstance isInstance;
    std::map<std::string, Invoke, std::less<>> handlers;
  };
  static void Register(const std::string& className, Create create, IsInstance isInstance);
  static void AddHandler(const std::string& className, const std::string& method, Invoke invoke);
  static const ClassInfo* Find(const std::string& className);
  static std::vector<std::string> Names();
};

// Registers script class T under `name`, usually from a static object in T's source file:
//   static const engine::ScriptClass<MainMenu> kMainMenu =
//       engine::ScriptClass<MainMenu>("MainMenu").Handler("Quest_OnClick",
//       &MainMenu::Quest_OnClick);
template <typename T>
class ScriptClass {
 public:
  explicit ScriptClass(std::string name) : name_(std::move(name)) {
    ScriptRegistry::Register(
        name_, [](GameObject& o) -> Component* { return o.AddComponent<T>(); },
        [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  }
  ScriptClass&& Handler(const std::string& method, void (T::*member)()) && {
    ScriptRegistry::AddHandler(name_, method,
                               [member](Component& c) { (static_cast<T&>(c).*member)(); });
    return std::move(*this);
  }
  ScriptClass& Handler(const std::string& method, void (T::*member)()) & {
    ScriptRegistry::AddHandler(name_, method,
                               [member](Component& c) { (static_cast<T&>(c).*member)(); });
    return *this;
  }
  // A handler that is not a plain member function: fn(T&).
  template <typename F>
  ScriptClass&& Handler(const std::string& method, F fn) && {
    ScriptRegistry::AddHandler(name_, method, [fn](Component& c) { fn(static_cast<T&>(c)); });
    return std::move(*this);
  }

 private:
  std::string name_;
};

}  // namespace engine
