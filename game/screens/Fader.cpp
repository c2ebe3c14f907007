#include "game/screens/Fader.h"

#include "engine/core/GameObject.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/ui/Text.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"

namespace jewelkin {

namespace {

const auto kRegistration = engine::ScriptClass<Fader>("Fader")
                               .Reference("Canvas_Fader", &Fader::game_object_Fader)
                               .Reference("Canvas_Effect", &Fader::game_object_Effect)
                               .Reference("Image_Light", &Fader::game_object_Light)
                               .Reference("Text_Tips", &Fader::text_Tips);

}  // namespace

void Fader::Start() {
  // The title opens once the player's record is loaded.
  SceneController::start_ready = [] { return GameStatus::user_status != nullptr; };
  // The screens after the title show the roster's cards and the icons, built and decoded once
  // the title takes taps.
  SceneController::prepare_screen = [] {
    return GameStatus::BuildCardsAhead(GameStatus::kCardsPerFrame) &&
           GameStatus::DecodeIconsAhead();
  };
  SceneController::Initialize(game_object_Fader, game_object_Effect, game_object_Light, text_Tips,
                              kStartingScene, kDialogScene);
  GameStatus::show_tip = [] { SceneController::TipsAtRandom(); };
  GameStatus::Initialize();
}

}  // namespace jewelkin
