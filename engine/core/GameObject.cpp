/*
 * Builds the nodes of the scene tree, keeps their active state and searches them by name. A new
 * object is linked to its parent or to a scene's root list before its transform is registered with
 * World, which also receives added components and queued destructions. activeInHierarchy_ is a
 * cached result: SetActive changes the object's own flag, and a refresh carries the effect down
 * the subtree. The searches rely on that cache to skip inactive branches.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name_) : name(std::move(name_)) {
  transform_ = new RectTransform();
  transform_->gameObject_ = this;
  components_.push_back(transform_);
}

// Deletes in reverse order of adding, so the RectTransform, at index 0, still exists while the
// other components' destructors run.
GameObject::~GameObject() {
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) delete *it;
}

// A parent already marked destroyed is treated as null: the object becomes a root of the runtime
// scene instead of joining a subtree about to be freed.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
  if (parent && parent->isDestroyed()) parent = nullptr;
  auto* object = new GameObject(std::move(name));
  if (parent) {
    object->transform_->parent_ = &parent->transform();
    parent->transform().children_.push_back(object->transform_);
    object->scene_ = parent->scene_;
  } else {
    Scene& scene = World::runtimeScene();
    scene.mutableRoots().push_back(object->transform_);
    object->scene_ = &scene;
  }
  // Set directly because nothing has been announced yet that would need refreshing. Under an
  // inactive parent the object starts inactive in the hierarchy while its own activeSelf_ stays
  // true.
  object->activeInHierarchy_ = !parent || parent->activeInHierarchy_;
  World::Register(object->transform_, false);
  return object;
}

GameObject* GameObject::CreateInScene(std::string name, Scene* scene) {
  if (!scene) return Create(std::move(name));
  auto* object = new GameObject(std::move(name));
  scene->mutableRoots().push_back(object->transform_);
  object->scene_ = scene;
  World::Register(object->transform_, false);
  return object;
}

// The owner is set before World::Register, so the component can already reach its object when
// World receives it.
void GameObject::Attach(Component* component, bool receivesUpdate) {
  component->gameObject_ = this;
  components_.push_back(component);
  World::Register(component, receivesUpdate);
}

GameObject* GameObject::parentObject() const {
  return transform_->parent_ ? transform_->parent_->gameObject() : nullptr;
}

void GameObject::Destroy(GameObject* object) {
  if (!object || object->isDestroyed()) return;
  World::QueueDestroy(object);
}

// The flag is stored even under an inactive parent, where the refresh changes nothing; it takes
// effect when the parent becomes active.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || isDestroyed()) return;
  activeSelf_ = active;
  World::TouchHierarchy();
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const GameObject* parent = parentObject();
  const bool now = !isDestroyed() && activeSelf_ && (!parent || parent->activeInHierarchy_);
  // Descendants depend on this object only through this value, so if it is unchanged the walk can
  // stop here.
  if (now == activeInHierarchy_) return;
  // Must be written before the recursion, since each child reads its parent's cached value.
  activeInHierarchy_ = now;
  for (Component* c : components_) World::RefreshEnabled(c);
  for (RectTransform* child : transform_->children_)
    child->gameObject()->RefreshActiveInHierarchy();
}

// Updates the scene pointers of the subtree and leaves the scenes' root lists alone.
void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (RectTransform* child : transform_->children_) child->gameObject()->SetSceneRecursive(scene);
}

namespace {

GameObject* FindActive(RectTransform* t, std::string_view name) {
  GameObject* o = t->gameObject();
  // An inactive object rules out its whole subtree, as its descendants are inactive in the
  // hierarchy too.
  if (!o->activeInHierarchy()) return nullptr;
  if (o->name == name) return o;
  for (RectTransform* child : t->children())
    if (GameObject* found = FindActive(child, name)) return found;
  return nullptr;
}

// The first active object at `path` below (and including) t, the path's first part being
// matched anywhere in the subtree.
GameObject* FindActivePath(RectTransform* t, std::string_view first, std::string_view rest) {
  GameObject* o = t->gameObject();
  if (!o->activeInHierarchy()) return nullptr;
  if (o->name == first) {
    // A node with the right first name but no active match for the rest does not end the search;
    // its children are tried next, then later siblings.
    if (RectTransform* hit = t->Find(rest); hit && hit->gameObject()->activeInHierarchy())
      return hit->gameObject();
  }
  for (RectTransform* child : t->children())
    if (GameObject* found = FindActivePath(child, first, rest)) return found;
  return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  const size_t slash = name.find('/');
  for (Scene* scene : World::scenes()) {
    if (!scene->isLoaded()) continue;
    for (RectTransform* root : scene->roots()) {
      // Splits at the first slash: "Panel/Text_Name" searches for "Panel" and hands "Text_Name" to
      // RectTransform::Find.
      GameObject* found = slash == std::string_view::npos
                              ? FindActive(root, name)
                              : FindActivePath(root, name.substr(0, slash), name.substr(slash + 1));
      if (found) return found;
    }
  }
  return nullptr;
}

}  // namespace engine
