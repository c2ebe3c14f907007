/*
 * Queues scene loads by name and builds them when ProcessPending runs, while World keeps the
 * scenes and SceneLoader builds them. A request sits in the pending list, where an unload can
 * still cancel it, until ProcessPending takes the whole list and builds its entries in request
 * order. Lookups go through World's scene list and see loaded scenes, so a name can be loading,
 * loaded, both or neither.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LoadError.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

struct PendingLoad {
  std::string name;
  SceneManager::Callback onLoaded;
  bool cancelled = false;
};

struct ManagerState {
  std::vector<PendingLoad> pending;
};

ManagerState& State() {
  static ManagerState state;
  return state;
}

}  // namespace

void SceneManager::LoadSceneAsync(const std::string& name, Callback onLoaded) {
  State().pending.push_back(PendingLoad{name, std::move(onLoaded)});
}

void SceneManager::UnloadScene(const std::string& name) {
  ManagerState& s = State();
  // A loaded copy goes before a pending load. With one copy loaded and another pending, the first
  // unload destroys the loaded copy and a second unload cancels the request.
  if (Scene* scene = GetScene(name)) {
    // Retiring first clears the loaded flag, so code that runs during the destruction below no
    // longer finds this copy through GetScene.
    World::RetireScene(scene);
    const auto roots = scene->roots();
    for (RectTransform* root : roots) GameObject::Destroy(root->gameObject());
    return;
  }
  for (PendingLoad& p : s.pending) {
    if (!p.cancelled && p.name == name) {
      // The entry stays in the list as a marked one, and ProcessPending skips it without calling
      // its callback.
      p.cancelled = true;
      Log::Info("SceneManager: load of \"" + name + "\" cancelled by its unload");
      return;
    }
  }
}

bool SceneManager::IsLoaded(const std::string& name) {
  return GetScene(name) != nullptr;
}

bool SceneManager::IsLoading(const std::string& name) {
  for (const PendingLoad& p : State().pending)
    if (!p.cancelled && p.name == name) return true;
  return false;
}

Scene* SceneManager::GetScene(const std::string& name) {
  if (name.empty()) return nullptr;  // the runtime scene is not a loadable scene
  for (Scene* scene : World::scenes())
    if (scene->isLoaded() && scene->name() == name) return scene;
  return nullptr;
}

Scene* SceneManager::LoadSceneNow(const std::string& name) {
  return SceneLoader::BuildScene(name);
}

void SceneManager::ProcessPending() {
  ManagerState& s = State();
  if (s.pending.empty()) return;
  // Loads requested by these callbacks wait for the next frame.
  std::vector<PendingLoad> batch;
  batch.swap(s.pending);
  for (PendingLoad& p : batch) {
    if (p.cancelled) continue;
    // Each entry has its own try blocks, so a failed load or callback is logged and the rest of
    // the batch still runs.
    try {
      SceneLoader::BuildScene(p.name);
    } catch (const std::exception& e) {
      Log::Error(std::string("SceneManager: cannot load scene \"") + p.name + "\": " + e.what());
      continue;
    }
    if (!p.onLoaded) continue;
    try {
      p.onLoaded();
    } catch (const std::exception& e) {
      Log::Error(std::string("SceneManager: the callback of scene \"") + p.name +
                 "\" failed: " + e.what());
    }
  }
}

void SceneManager::ResetForTests() {
  ManagerState& s = State();
  s.pending.clear();
}

}  // namespace engine
