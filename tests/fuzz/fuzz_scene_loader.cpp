// The scene and template loader on any JSON: a document with "roots" is built as a scene, any
// other as one node tree (a template). Either it builds or LoadError says why; the address and
// undefined-behaviour sanitizers and the leak check watch both. Templates the input names come
// from the packaged assets.
#include <cstdint>
#include <string>

#include "engine/base/TestReset.h"
#include "engine/core/LoadError.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/platform/JsonLimits.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace jewelkin;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::ordered_json doc;
  try {
    doc = engine::ParseBoundedJson(fuzz::AsText(data, size));
  } catch (const std::exception&) {
    return 0;
  }
  engine::Scene* scene = engine::World::AddScene("Fuzz");
  try {
    if (doc.is_object() && doc.contains("roots") && doc["roots"].is_array()) {
      for (const auto& root : doc["roots"])
        engine::SceneLoader::BuildTree(root, "Scenes/Fuzz.json", nullptr, scene);
    } else {
      engine::SceneLoader::BuildTree(doc, "Templates/Fuzz.json", nullptr, scene);
    }
  } catch (const engine::LoadError&) {
  }
  engine::ResetAllForTests();
  fuzz::QuietLog();
  return 0;
}
