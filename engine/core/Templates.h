#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class GameObject;
class RectTransform;

// Reusable UI pieces: "Templates/<name>.json", one node tree each.
class Templates {
 public:
  // A new copy under `parent` keeping the file's local values (a root of the runtime scene
  // when parent is null). Throws LoadError naming the file and node path; nothing of a failed
  // copy survives. The parsed file is kept for the next copies.
  static GameObject* Instantiate(const std::string& name, RectTransform* parent = nullptr);
  // The parsed file (cached); throws LoadError when it is missing or unreadable.
  static const nlohmann::ordered_json& Document(const std::string& name);
  static void ClearCache();
};

}  // namespace engine
