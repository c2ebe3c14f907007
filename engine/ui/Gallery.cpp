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

const ScriptClass<Gallery> kGallery =
    std::move(ScriptClass<Gallery>("Gallery")
                  .Handler("Count_OnClick", &Gallery::Count_OnClick)
                  .Handler("Volume_OnChanged", &Gallery::Volume_OnChanged)
                  .Handler("Language_OnChanged", &Gallery::Language_OnChanged)
                  .Handler("Name_OnChanged", &Gallery::Name_OnChanged));

template <typename T>
T* Child(Component& self, const char* path) {
  RectTransform* t = self.transform().Find(path);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

Scene* Gallery::Load() {
  const nlohmann::ordered_json doc = Assets::ReadJson(kSceneAsset);
  Scene* scene = World::AddScene(kSceneName);
  try {
    for (const auto& root : doc.at("roots"))
      SceneLoader::BuildTree(root, "Scenes/Gallery.json", nullptr, scene);
  } catch (...) {
    World::RetireScene(scene);
    throw;
  }
  scene->set_loaded(true);
  return scene;
}

void Gallery::Count_OnClick() {
  ++count_;
  if (Text* t = Child<Text>(*this, "Text_Count"))
    t->set_text("Taps: " + std::to_string(count_) + " / タップ：" + std::to_string(count_) + "回");
}

void Gallery::Volume_OnChanged() {
  Slider* s = Child<Slider>(*this, "Slider_Volume");
  if (Text* t = Child<Text>(*this, "Text_Volume"); t && s)
    t->set_text(std::to_string(static_cast<int>(s->value())));
}

void Gallery::Language_OnChanged() {
  Dropdown* d = Child<Dropdown>(*this, "Dropdown_Language");
  if (Text* t = Child<Text>(*this, "Text_Language");
      t && d && d->value() < static_cast<int>(d->options.size()))
    t->set_text(d->options[d->value()].text);
}

void Gallery::Name_OnChanged() {
  InputField* f = Child<InputField>(*this, "InputField_Name");
  Text* t = Child<Text>(*this, "Text_Hello");
  if (!f || !t) return;
  t->set_text(f->text().empty() ? "Hello! / こんにちは！"
                                : "Hello, " + f->text() + "!\nこんにちは、" + f->text() + "さん！");
}

}  // namespace engine
