/*
 * Looks up the objects scene control needs by name and throws before anything is initialised if
 * one is missing, so the game never starts half wired.
 */
#include "game/presentation/Fader.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/ui/Text.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"

namespace jewelkin {

namespace {

const auto kRegistration = engine::ScriptClass<Fader>("Fader");

engine::GameObject* Require(const char* name) {
  engine::GameObject* o = engine::GameObject::Find(name);
  if (!o) throw std::runtime_error(std::string("the first scene has no active \"") + name + "\"");
  return o;
}

}  // namespace

void Fader::Start() {
  engine::GameObject* fader = Require("Canvas_Fader");
  engine::GameObject* effect = Require("Canvas_Effect");
  engine::GameObject* light = Require("Image_Light");
  engine::Text* tips = Require("Text_Tips")->GetComponent<engine::Text>();
  if (!tips) throw std::runtime_error("\"Text_Tips\" has no text element");
  SceneController::Initialize(fader, effect, light, tips, kStartingScene, kDialogScene);
  // Set after SceneController has its tips text, which the hook relies on, and before
  // GameStatus::Initialize(), so the hook is already there while the game state starts.
  GameStatus::show_tip = [] { SceneController::TipsAtRandom(); };
  GameStatus::Initialize();
}

}  // namespace jewelkin
