#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;

// The engine's bookkeeping of objects and their life cycle (internal to the engine: game code
// uses GameObject, Component and SceneManager).
class World {
 public:
  // Scenes in load order; the first is the runtime scene (empty name), never unloaded.
  static Scene& runtimeScene();
  static const std::vector<Scene*>& scenes();
  static Scene* AddScene(const std::string& name);
  static void RemoveScene(Scene* scene);  // after its roots have been freed
  // Marks the scene unloaded; it is removed at the end of the frame once its roots are freed.
  static void RetireScene(Scene* scene);

  // While a batch is open (a file being built), Awake and OnEnable wait for its end.
  static void BeginBatch();
  static void EndBatch();

  static void Register(Component* component, bool receivesUpdate);
  static void RefreshEnabled(Component* component);
  static void QueueDestroy(GameObject* object);

  // Frame phases.
  static void RunStarts();
  static void RunUpdates();
  static void FreeDestroyed();  // end of frame

  static size_t objectCount();  // live and pending-free objects

  // Grows whenever something that decides which root canvases are drawn may have changed: an
  // object created, destroyed, re-parented, re-ordered or (de)activated, a component added or
  // (dis)abled, a scene added or removed. The UI keeps its canvas order while it stands still.
  static uint64_t hierarchyVersion();
  static void TouchHierarchy();
  // Frees every object and scene but the (emptied) runtime scene, at once.
  static void ResetForTests();

 private:
  static void FreeQueued();
  static void DeleteTree(GameObject* object);
};

}  // namespace engine
