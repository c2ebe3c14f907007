#pragma once

#include <array>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"

namespace engine {

namespace detail {

// What a declared reference member points at: `X*` or `Ref<X>`.
template <typename M>
struct ReferenceTarget;
template <typename X>
struct ReferenceTarget<X*> {
  using type = X;
  static void Assign(X*& member, X* value) { member = value; }
};
template <typename X>
struct ReferenceTarget<Ref<X>> {
  using type = X;
  static void Assign(Ref<X>& member, X* value) { member = Ref<X>(value); }
};

// The object itself, its RectTransform, or its first component of type X (null if none).
template <typename X>
X* ReferencedPart(GameObject& object) {
  if constexpr (std::is_same_v<X, GameObject>) {
    return &object;
  } else if constexpr (std::is_same_v<X, RectTransform>) {
    return &object.transform();
  } else {
    return object.GetComponent<X>();
  }
}

std::string ReadableTypeName(const char* mangled);

}  // namespace detail

// Script classes that scene files create with "Script": {"class": "Name"}, and the handlers
// ("Name.Method") each class offers to buttons and other elements of the files.
class ScriptRegistry {
 public:
  using Create = std::function<Component*(GameObject&)>;
  using Invoke = std::function<void(Component&)>;
  using IsInstance = std::function<bool(const Component&)>;
  // Fills a script's member from the object found for a reference; returns what is wrong
  // ("lacks its Text element") or an empty string.
  using Bind = std::function<std::string(Component& script, GameObject& target)>;
  // One object of the script's own scene, by name or path ("Panel_Dialog/Text_Title"), that
  // fills a member when the scene is built.
  struct Reference {
    std::string path;
    Bind bind;
  };
  struct ClassInfo {
    Create create;
    IsInstance isInstance;
    std::map<std::string, Invoke, std::less<>> handlers;
    std::vector<Reference> references;  // in declaration order
  };
  static void Register(const std::string& className, Create create, IsInstance isInstance);
  static void AddHandler(const std::string& className, const std::string& method, Invoke invoke);
  static void AddReference(const std::string& className, std::string path, Bind bind);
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
  // The member may be T's own or a base class's (screens that share a base declare its
  // members for each screen).
  template <typename M, typename Owner>
  ScriptClass&& Reference(std::string path, M Owner::*member) && {
    AddReference(std::move(path), member);
    return std::move(*this);
  }
  template <typename M, typename Owner>
  ScriptClass& Reference(std::string path, M Owner::*member) & {
    AddReference(std::move(path), member);
    return *this;
  }
  // One entry of an array member, for screens that keep one object per element or slot:
  //   .Reference("Button_Quest1", &Quest::game_objects_Button_Quest, 0)
  template <typename M, size_t N>
  ScriptClass&& Reference(std::string path, std::array<M, N> T::*member, size_t index) && {
    using Target = detail::ReferenceTarget<M>;
    using X = typename Target::type;
    if (index >= N)
      throw std::logic_error("script " + name_ + ": reference " + path + " names entry " +
                             std::to_string(index) + " of an array of " + std::to_string(N));
    ScriptRegistry::AddReference(
        name_, std::move(path), [member, index](Component& c, GameObject& o) -> std::string {
          X* part = detail::ReferencedPart<X>(o);
          if (!part) return "lacks its " + detail::ReadableTypeName(typeid(X).name()) + " element";
          Target::Assign((static_cast<T&>(c).*member)[index], part);
          return {};
        });
    return std::move(*this);
  }
  // A handler that is not a plain member function: fn(T&).
  template <typename F>
  ScriptClass&& Handler(const std::string& method, F fn) && {
    ScriptRegistry::AddHandler(name_, method, [fn](Component& c) { fn(static_cast<T&>(c)); });
    return std::move(*this);
  }

 private:
  template <typename M, typename Owner>
  void AddReference(std::string path, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>, "a reference fills a member of the script");
    using Target = detail::ReferenceTarget<M>;
    using X = typename Target::type;
    ScriptRegistry::AddReference(
        name_, std::move(path), [member](Component& c, GameObject& o) -> std::string {
          X* part = detail::ReferencedPart<X>(o);
          if (!part) return "lacks its " + detail::ReadableTypeName(typeid(X).name()) + " element";
          Target::Assign(static_cast<T&>(c).*member, part);
          return {};
        });
  }

  std::string name_;
};

}  // namespace engine
