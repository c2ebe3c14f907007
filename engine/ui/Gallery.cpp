/*
 * Builds the gallery scene from its JSON asset and keeps its labels in step with its widgets. The
 * registration ties names to the members and handlers; Load then builds the object trees, and each
 * handler reads its widget through a reference and writes the matching label.
 */
#include "engine/ui/Gallery.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/LoadError.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Assets.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The strings are independent of the C++ names: "InputField_Name" stands for input_field_Name, so
// a renamed member can keep its string.
const auto kRegistration = ScriptClass<Gallery>("Gallery")
                               .Reference("Text_Count", &Gallery::text_Count)
                               .Reference("Slider_Volume", &Gallery::slider_Volume)
                               .Reference("Text_Volume", &Gallery::text_Volume)
                               .Reference("Dropdown_Language", &Gallery::dropdown_Language)
                               .Reference("Text_Language", &Gallery::text_Language)
                               .Reference("InputField_Name", &Gallery::input_field_Name)
                               .Reference("Text_Hello", &Gallery::text_Hello)
                               .Handler("Count_OnClick", &Gallery::Count_OnClick)
                               .Handler("Volume_OnChanged", &Gallery::Volume_OnChanged)
                               .Handler("Language_OnChanged", &Gallery::Language_OnChanged)
                               .Handler("Name_OnChanged", &Gallery::Name_OnChanged);

}  // namespace

Scene* Gallery::Load() {
  // Read before the scene is added, so a failed read leaves no scene behind.
  const nlohmann::ordered_json doc = Assets::ReadJson(kSceneAsset);
  Scene* scene = World::AddScene(kSceneName);
  try {
    for (const auto& root : doc.at("roots"))
      SceneLoader::BuildTree(root, "Scenes/Gallery.json", nullptr, scene);
  } catch (...) {
    // One bad root would leave a half-built scene, so it is retired before the caller gets the
    // exception.
    World::RetireScene(scene);
    throw;
  }
  scene->set_loaded(true);
  return scene;
}

void Gallery::Count_OnClick() {
  ++count_;
  text_Count->set_text("Taps: " + std::to_string(count_) + " / タップ：" + std::to_string(count_) +
                       "回");
}

void Gallery::Volume_OnChanged() {
  // The cast drops the fraction: 79.9 shows as 79.
  text_Volume->set_text(std::to_string(static_cast<int>(slider_Volume->value())));
}

void Gallery::Language_OnChanged() {
  const Dropdown& d = *dropdown_Language;
  // An index outside the options leaves the label as it was.
  if (d.value() >= 0 && d.value() < static_cast<int>(d.options.size()))
    text_Language->set_text(d.options[static_cast<size_t>(d.value())].text);
}

void Gallery::Name_OnChanged() {
  const std::string& name = input_field_Name->text();
  text_Hello->set_text(name.empty() ? "Hello! / こんにちは！"
                                    : "Hello, " + name + "!\nこんにちは、" + name + "さん！");
}

}  // namespace engine
