#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"

namespace engine {

class Scene;

// A named node of a scene with one RectTransform and any number of components.
class GameObject : public Object {
 public:
  // A new, active object under `parent` (in the parent's scene), or a new root of the runtime
  // scene when parent is null.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // A new root of a given scene (loaders).
  static GameObject* CreateInScene(std::string name, Scene* scene);
  // Marks the object and its whole subtree destroyed at once (handles test false, it is no
  // longer active or found by name) and frees them at the end of the frame. Null or already
  // destroyed objects are ignored. Children stay counted by their parent until then.
  static void Destroy(GameObject* object);
  // First active object with that name in all loaded scenes (scene load order, then depth-first
  // in sibling order). A name with '/' is a path: "Panel/Text_Name".
  static GameObject* Find(std::string_view name);

  std::string name;

  void SetActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }

  RectTransform& transform() { return *transform_; }
  const RectTransform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(!std::is_same_v<T, RectTransform>, "every object has its RectTransform");
    T* component = new T(std::forward<Args>(args)...);
    // A class receives Update only when it (or a base below Component) declares one.
    constexpr bool updates = !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
    Attach(component, updates);
    return component;
  }

  template <typename T>
  T* GetComponent() const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponents(std::vector<T*>& out) const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (size_t i = 0; i < transform_->childCount(); ++i)
      if (T* t = transform_->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive))
        return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (size_t i = 0; i < transform_->childCount(); ++i)
      transform_->GetChild(i)->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  // This object first, then its ancestors.
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parentObject())
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<Component*>& components() const { return components_; }
  GameObject* parentObject() const;

 private:
  friend class World;
  friend class RectTransform;
  explicit GameObject(std::string name);
  ~GameObject() override;
  void Attach(Component* component, bool receivesUpdate);
  void RefreshActiveInHierarchy();  // this object and its subtree
  void SetSceneRecursive(Scene* scene);

  RectTransform* transform_;
  std::vector<Component*> components_;  // owned; the RectTransform is the first
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
};

}  // namespace engine
