#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/LoadError.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateBinding.h"
#include "engine/core/Templates.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
std::vector<std::string> Names(const char* folder) {
  std::vector<std::string> out;
  const fs::path dir = fs::path(JEWELKIN_SOURCE_ASSETS) / folder;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

// Every packaged scene builds, and with all of them loaded (so that handlers naming a script
// of another scene resolve) every template instantiates: an unknown component, field, class,
// handler or sprite in any of them fails here with its file and node path.
TEST_F(EngineTest, EveryPackagedSceneAndTemplateLoads) {
  for (const std::string& scene : Names("Scenes")) {
    try {
      SceneManager::LoadSceneNow(scene);
    } catch (const LoadError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  for (const std::string& name : Names("Templates")) {
    try {
      GameObject::Destroy(Templates::Instantiate(name, nullptr));
    } catch (const LoadError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  Frames(1);
}

// Every copy the game makes of a template at run time (the status card, the battle panel, the
// picture on the field) binds the references its owner declares: a part renamed, moved, doubled
// or without its element in a packaged template fails here with the file, the owner and the
// reference, before anyone plays.
TEST_F(EngineTest, EveryRuntimeTemplateCopyBindsItsDeclaredReferences) {
  const std::vector<std::string> packaged = Names("Templates");
  const auto declarations = TemplateBindings::All();
  EXPECT_GE(declarations.size(), 3u);  // the card, the panel and the field picture at least
  for (const auto& d : declarations) {
    EXPECT_TRUE(std::find(packaged.begin(), packaged.end(), d->templateName) != packaged.end())
        << d->owner << " binds copies of " << d->templateName << ", which is not packaged";
    EXPECT_FALSE(d->references.empty()) << d->owner;
    try {
      GameObject* copy = Templates::Instantiate(d->templateName, nullptr);
      try {
        TemplateBindings::Resolve(*d, *copy, nullptr);
      } catch (const LoadError& e) {
        ADD_FAILURE() << e.what();
      }
      GameObject::Destroy(copy);
    } catch (const LoadError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  EXPECT_NO_THROW(TemplateBindings::CheckAll());
  Frames(1);
}
