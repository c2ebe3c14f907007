#pragma once

#include <functional>
#include <string>

namespace engine {

class Scene;

// Scenes by name, loaded additively and asynchronously from "Scenes/<name>".
//  - LoadSceneAsync in frame N: the scene is built at the start of frame N+1 (frame phase 2),
//    its components awake, then `onLoaded` runs; Start of its scripts follows in the same
//    frame, before that frame's routines. Loading a name that is loaded adds another copy.
//  - A load error (missing file, bad node) is logged naming the file and the node path; the
//    scene is not loaded and the callback does not run.
//  - UnloadScene destroys the roots of the first loaded copy at once (freed at the end of the
//    frame); IsLoaded turns false at once. Unloading a scene whose load is still pending
//    cancels that load. Unknown names are ignored.
class SceneManager {
 public:
  using Callback = std::function<void()>;
  static void LoadSceneAsync(const std::string& name, Callback onLoaded = nullptr);
  static void UnloadScene(const std::string& name);
  static bool IsLoaded(const std::string& name);
  static bool IsLoading(const std::string& name);   // requested, not yet built
  static Scene* GetScene(const std::string& name);  // first loaded copy, or null

  // Builds "Scenes/<name>" at once (tests, tools); throws LoadError.
  static Scene* LoadSceneNow(const std::string& name);

  static void ProcessPending();  // frame phase 2
  static void ResetForTests();
};

}  // namespace engine
