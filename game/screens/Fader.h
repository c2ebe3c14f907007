#pragma once

#include "engine/core/Component.h"
#include "game/base/SceneNames.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace jewelkin {

// Script of the first scene, the one the game starts with and never unloads: wires the fader,
// the effect canvas, the light and the tips text into scene control, names the starting scene
// and the dialog overlay, and starts the game state.
class Fader : public engine::Component {
 public:
  static constexpr const char* kStartingScene = SceneName::Login;
  static constexpr const char* kDialogScene = SceneName::Dialog;

  void Start() override;

  engine::GameObject* game_object_Fader = nullptr;
  engine::GameObject* game_object_Effect = nullptr;
  engine::GameObject* game_object_Light = nullptr;
  engine::Text* text_Tips = nullptr;
};

}  // namespace jewelkin
