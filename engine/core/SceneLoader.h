#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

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
};

}  // namespace engine
