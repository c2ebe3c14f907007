#pragma once

#include "engine/core/Component.h"

namespace jewelkin {

// Script of the first scene, the one the game starts with and never unloads: wires the fader,
// the effect canvas, the light and the tips text into scene control, names the starting scene
// and the dialog overlay, and starts the game state.
class Fader : public engine::Component {
 public:
  static constexpr const char* kStartingScene = "Login";
  static constexpr const char* kDialogScene = "Dialog";

  void Start() override;
};

}  // namespace jewelkin
