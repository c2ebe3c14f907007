/*
 * Parses a template's JSON on first use, keeps the document in a cache and builds each new copy
 * from it through SceneLoader.
 */
#include "engine/core/Templates.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/base/TestReset.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadError.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Assets.h"

namespace engine {
namespace {

// Parsed files by the file that served them (an overlay file is another entry).
std::map<std::string, nlohmann::ordered_json>& Cache() {
  static std::map<std::string, nlohmann::ordered_json> cache;
  return cache;
}

}  // namespace

const nlohmann::ordered_json& Templates::Document(const std::string& name) {
  const std::string asset = "Templates/" + name;
  const auto resolved = Assets::Resolve(asset, ".json");
  if (!resolved) throw LoadError(asset + ".json: template not found");
  auto& cache = Cache();
  // The key is the path resolved on this call, so a name that now resolves to another file gets
  // its own entry, not the old document.
  auto it = cache.find(resolved->string());
  if (it == cache.end()) {
    try {
      // A read that throws adds no entry, so the next call tries again.
      it = cache.emplace(resolved->string(), Assets::ReadJson(asset)).first;
    } catch (const AssetError& e) {
      throw LoadError(e.what());
    }
  }
  // Map nodes do not move: the reference outlives later insertions and ends with ClearCache.
  return it->second;
}

GameObject* Templates::Instantiate(const std::string& name, RectTransform* parent) {
  const nlohmann::ordered_json& doc = Document(name);
  return SceneLoader::BuildTree(doc, "Templates/" + name + ".json", parent, nullptr);
}

void Templates::ClearCache() {
  Cache().clear();
}

namespace {
const TestReset kReset{ResetStage::Stores, "Templates", &Templates::ClearCache};
}  // namespace

}  // namespace engine
