/*
 * Finds a scene's root object by name, passing over destroyed roots still in the list.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

GameObject* Scene::FindRoot(std::string_view name) const {
  for (RectTransform* root : roots_) {
    GameObject* o = root->gameObject();
    if (!o->isDestroyed() && o->name == name) return o;
  }
  return nullptr;
}

}  // namespace engine
