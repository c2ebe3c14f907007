#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class RectTransform;
class Scene;

// Builds scenes and templates from their JSON files (format in docs/ENGINE.md). Everything
// built by one call awakes together after the whole file is built and its handlers bound; on
// any error nothing of it survives and LoadError names the file and the node path.
class SceneLoader {
 public:
  // "Scenes/<name>.json" as a new loaded scene.
  static Scene* BuildScene(const std::string& name);
  // One node tree from a parsed document, under `parent` (keeping the node's local values) or
  // as a root of `scene` when parent is null. `file` names the source in errors.
  static GameObject* BuildTree(const nlohmann::ordered_json& node, const std::string& file,
                               RectTransform* parent, Scene* scene);
  // Fills the references `className` declares (see ScriptClass) from the objects under
  // `roots`; throws LoadError naming the reference. The loader does this for every script of a
  // file; the second form, over the script's own scene, serves scripts added by code (tests).
  static void BindReferences(Component& script, const std::string& className,
                             const std::vector<RectTransform*>& roots);
  static void BindReferences(Component& script, const std::string& className);
  // The one live object under `roots` (inactive ones too) that a reference's name or path
  // ("A/B/C": a C under a B under any A) names; throws LoadError starting with `what` when none
  // or several match.
  static GameObject& FindReferenced(const std::vector<RectTransform*>& roots,
                                    const std::string& path, const std::string& what);
};

}  // namespace engine
