#include "game/presentation/Dialog.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/EmojiText.h"

namespace jewelkin {

namespace {

const auto kRegistration = engine::ScriptClass<Dialog>("Dialog")
                               .Handler("OK_OnClick", &Dialog::OK_OnClick)
                               .Handler("Cancel_OnClick", &Dialog::Cancel_OnClick);

engine::RectTransform* FindIn(engine::RectTransform& t, std::string_view name) {
  if (!t.isDestroyed() && t.gameObject()->name == name) return &t;
  for (engine::RectTransform* child : t.children())
    if (engine::RectTransform* found = FindIn(*child, name)) return found;
  return nullptr;
}

// An element of this script's own scene by name (inactive ones too), so that names used by
// other scenes never shadow the dialog's.
engine::GameObject* Lookup(const engine::Component& script, std::string_view name) {
  if (engine::Scene* scene = script.gameObject()->scene())
    for (engine::RectTransform* root : scene->roots())
      if (engine::RectTransform* found = FindIn(*root, name)) return found->gameObject();
  throw std::runtime_error("the Dialog scene has no \"" + std::string(name) + "\"");
}

template <typename T>
T* Require(engine::GameObject* object) {
  T* c = object->GetComponent<T>();
  if (!c) throw std::runtime_error("\"" + object->name + "\" lacks the element the dialog needs");
  return c;
}

}  // namespace

void Dialog::Start() {
  engine::Image* background = Require<engine::Image>(Lookup(*this, "Canvas_Dialog"));
  background->enabled = false;
  DialogManager::SetDialog(background, &Lookup(*this, "Panel_Dialog")->transform(),
                           &Lookup(*this, "Panel_MessageBox")->transform(),
                           Require<engine::Image>(Lookup(*this, "Image_DialogTitle")),
                           Require<engine::Text>(Lookup(*this, "Text_DialogTitle")),
                           Require<EmojiText>(Lookup(*this, "EmojiText_DialogMessage")),
                           Lookup(*this, "Button_Close"));
}

void Dialog::OK_OnClick() {
  DialogManager::CloseDialog(true);
}

void Dialog::Cancel_OnClick() {
  DialogManager::CloseDialog(false);
}

}  // namespace jewelkin
