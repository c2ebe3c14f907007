/*
 * Owns the scenes and takes components through their life: Awake, OnEnable, Start, Update,
 * OnDisable and OnDestroy. Register enters a component in the shared lists and wakes it, or leaves
 * that to the EndBatch that closes the outermost batch. RunStarts and RunUpdates then work from
 * those lists. Destruction has two steps: QueueDestroy marks a tree at once, and FreeDestroyed
 * later notifies, unlists and deletes it, then removes retired scenes that have no roots left.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/routine/Scheduler.h"

namespace engine {
namespace {

struct WorldState {
  std::vector<std::unique_ptr<Scene>> sceneStore;
  // Borrowed pointers into sceneStore; the runtime scene stays at the front.
  std::vector<Scene*> scenes;
  std::vector<Component*> updatables;  // classes with an Update, in creation order
  std::vector<Component*> pendingStart;
  std::vector<Component*> starting;       // reused buffer
  std::vector<Component*> deferredAwake;  // during a batch
  std::vector<GameObject*> destroyQueue;
  std::vector<GameObject*> freeing;  // reused buffer
  std::vector<Scene*> retired;
  int batchDepth = 0;
  size_t objects = 0;
  // Grows with each change to scenes, components or destruction, so a saved value that differs
  // means the hierarchy may have changed.
  uint64_t hierarchyVersion = 0;

  // The unnamed runtime scene exists from the first use of the state, which is why runtimeScene
  // can take front() without a check.
  WorldState() {
    sceneStore.push_back(std::make_unique<Scene>(""));
    sceneStore.back()->set_loaded(true);
    scenes.push_back(sceneStore.back().get());
  }
};

WorldState& State() {
  static WorldState state;
  return state;
}

// Life-cycle callbacks report their exceptions instead of ending the frame.
template <typename F>
void Guarded(Component* c, const char* what, F&& f) {
  // Catches std::exception and types derived from it; anything else passes through to the caller.
  try {
    f();
  } catch (const std::exception& e) {
    const GameObject* o = c->gameObject();
    Log::Error(std::string(what) + " on \"" + (o ? o->name : std::string("?")) +
               "\" failed: " + e.what());
  }
}

void ForSubtree(GameObject* o, const auto& f) {
  f(o);
  for (RectTransform* child : o->transform().children()) ForSubtree(child->gameObject(), f);
}

}  // namespace

uint64_t World::hierarchyVersion() {
  return State().hierarchyVersion;
}
void World::TouchHierarchy() {
  ++State().hierarchyVersion;
}

Scene& World::runtimeScene() {
  return *State().scenes.front();
}
const std::vector<Scene*>& World::scenes() {
  return State().scenes;
}

Scene* World::AddScene(const std::string& name) {
  WorldState& s = State();
  ++s.hierarchyVersion;
  s.sceneStore.push_back(std::make_unique<Scene>(name));
  s.scenes.push_back(s.sceneStore.back().get());
  return s.scenes.back();
}

void World::RemoveScene(Scene* scene) {
  WorldState& s = State();
  // The runtime scene is never removed, so the list is never empty.
  if (scene == s.scenes.front()) return;
  ++s.hierarchyVersion;
  std::erase(s.scenes, scene);
  std::erase_if(s.sceneStore, [&](const auto& p) { return p.get() == scene; });
}

void World::RetireScene(Scene* scene) {
  scene->set_loaded(false);
  ++State().hierarchyVersion;
  // The scene stays listed until FreeDestroyed finds it without roots, since its objects outlive
  // this call.
  State().retired.push_back(scene);
}

void World::BeginBatch() {
  ++State().batchDepth;
}

void World::EndBatch() {
  WorldState& s = State();
  // Batches nest: at depth 2 the first EndBatch leaves 1 and returns, and the second reaches 0 and
  // wakes everything.
  if (--s.batchDepth > 0) return;
  // Awake in creation order, then OnEnable, so that every OnEnable sees awake components.
  std::vector<Component*> list;
  // Taking the list first keeps it fixed during the loops. A component added by one of these
  // Awakes is woken at once by Register, as the depth is now 0.
  list.swap(s.deferredAwake);
  for (Component* c : list) {
    // An earlier Awake may have destroyed this one. It stays unawoken, so FreeQueued will not call
    // its OnDestroy either.
    if (c->isDestroyed()) continue;
    c->awoken_ = true;
    Guarded(c, "Awake", [&] { c->Awake(); });
  }
  for (Component* c : list)
    if (!c->isDestroyed()) RefreshEnabled(c);
}

void World::Register(Component* c, bool receivesUpdate) {
  WorldState& s = State();
  ++s.hierarchyVersion;
  // Counts objects by their transform, so further components on the same object add nothing.
  if (c == &c->gameObject()->transform()) ++s.objects;
  if (c->gameObject()->isDestroyed()) {
    // Added to a dying object: it dies with it and never wakes.
    c->MarkDestroyed();
    // Counts as already notified, so FreeQueued skips its OnDestroy.
    c->destroyNotified_ = true;
    return;
  }
  c->receivesUpdate_ = receivesUpdate;
  if (receivesUpdate) s.updatables.push_back(c);
  s.pendingStart.push_back(c);
  if (s.batchDepth > 0) {
    s.deferredAwake.push_back(c);
    return;
  }
  c->awoken_ = true;
  Guarded(c, "Awake", [&] { c->Awake(); });
  RefreshEnabled(c);
}

void World::RefreshEnabled(Component* c) {
  const bool want = c->awoken_ && c->enabled && !c->isDestroyed() && c->gameObject_ &&
                    c->gameObject_->activeInHierarchy();
  if (want == c->enableNotified_) return;
  // Stored before the callback, so a nested call that wants the same state returns early and the
  // callback is not repeated.
  c->enableNotified_ = want;
  if (want)
    Guarded(c, "OnEnable", [&] { c->OnEnable(); });
  else
    Guarded(c, "OnDisable", [&] { c->OnDisable(); });
}

void World::QueueDestroy(GameObject* object) {
  ++State().hierarchyVersion;
  // Marks the whole subtree before any callback runs; RefreshEnabled reads these marks and so
  // turns enabled components off.
  ForSubtree(object, [](GameObject* o) {
    o->MarkDestroyed();
    for (Component* c : o->components_) c->MarkDestroyed();
  });
  State().destroyQueue.push_back(object);
  object->RefreshActiveInHierarchy();  // OnDisable of everything that was enabled
}

void World::RunStarts() {
  WorldState& s = State();
  s.starting.clear();
  // Components registered by a Start go to the emptied pendingStart and wait for the next call.
  s.starting.swap(s.pendingStart);
  for (size_t i = 0; i < s.starting.size(); ++i) {
    Component* c = s.starting[i];
    if (c->isDestroyed() || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      // Inactive or disabled for now, so it is tried again on the next call.
      s.pendingStart.push_back(c);
      continue;
    }
    c->started_ = true;
    Guarded(c, "Start", [&] { c->Start(); });
  }
  s.starting.clear();
}

void World::RunUpdates() {
  WorldState& s = State();
  // The count is fixed up front: with 5 entries, one added during an Update is not visited in this
  // pass. Indexing keeps the loop valid if that addition reallocates the vector.
  const size_t n = s.updatables.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = s.updatables[i];
    if (c->started_ && c->enableNotified_ && !c->isDestroyed())
      Guarded(c, "Update", [&] { c->Update(); });
  }
}

void World::DeleteTree(GameObject* o) {
  for (RectTransform* child : o->transform().children()) DeleteTree(child->gameObject());
  --State().objects;
  delete o;
}

void World::FreeDestroyed() {
  WorldState& s = State();
  FreeQueued();
  if (s.retired.empty()) return;
  for (Scene* scene : s.retired) {
    // A retired scene that still has roots is kept for a later call.
    if (scene->roots().empty()) RemoveScene(scene);
  }
  std::erase_if(s.retired, [&](Scene* scene) {
    // Compares addresses without dereferencing them, because the scenes removed above are already
    // deleted.
    return std::find(s.scenes.begin(), s.scenes.end(), scene) == s.scenes.end();
  });
}

void World::FreeQueued() {
  WorldState& s = State();
  if (s.destroyQueue.empty()) return;
  // OnDestroy of every doomed component; these may destroy further objects.
  for (size_t i = 0; i < s.destroyQueue.size(); ++i) {
    // The queue's size is read again on each pass, so objects queued by an OnDestroy are handled
    // in this same call.
    ForSubtree(s.destroyQueue[i], [](GameObject* o) {
      for (Component* c : o->components_) {
        // A child queued before its parent is reached twice, through its own entry and the
        // parent's subtree, but is notified once.
        if (c->destroyNotified_) continue;
        c->destroyNotified_ = true;
        if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
      }
    });
  }
  // Routines of the doomed hosts go before their hosts.
  Scheduler::Collect();
  // These lists hold raw pointers, so doomed components must leave them before the objects are
  // deleted.
  std::erase_if(s.updatables, [](Component* c) { return c->isDestroyed(); });
  std::erase_if(s.pendingStart, [](Component* c) { return c->isDestroyed(); });
  std::erase_if(s.deferredAwake, [](Component* c) { return c->isDestroyed(); });

  s.freeing.clear();
  s.freeing.swap(s.destroyQueue);
  // Detach every queued object first, so each is the root of its own tree when freed (an
  // object destroyed before its parent is in the queue and in the parent's subtree).
  for (GameObject* o : s.freeing) {
    RectTransform& t = o->transform();
    auto& list = t.siblings();
    list.erase(std::find(list.begin(), list.end(), &t));
    t.parent_ = nullptr;
  }
  // With child C queued before its parent P, C is deleted alone and then P without it. Had C
  // stayed attached, deleting P would reach C again.
  for (GameObject* o : s.freeing) DeleteTree(o);
  s.freeing.clear();
}

size_t World::objectCount() {
  return State().objects;
}

void World::ResetForTests() {
  WorldState& s = State();
  // Raised, not set back to zero, so a version saved before the reset does not match afterwards.
  ++s.hierarchyVersion;
  // Callbacks can create new objects while others are destroyed, so passes repeat until one finds
  // no roots, eight at most.
  for (int guard = 0; guard < 8; ++guard) {
    bool any = false;
    for (Scene* scene : s.scenes) {
      const auto roots = scene->roots();
      for (RectTransform* root : roots) {
        GameObject::Destroy(root->gameObject());
        any = true;
      }
    }
    FreeDestroyed();
    if (!any) break;
  }
  Scheduler::ResetForTests();
  s.retired.clear();
  while (s.scenes.size() > 1) RemoveScene(s.scenes.back());
  s.pendingStart.clear();
  s.deferredAwake.clear();
  // A batch left open before the reset would otherwise keep deferring Awake.
  s.batchDepth = 0;
}

}  // namespace engine
