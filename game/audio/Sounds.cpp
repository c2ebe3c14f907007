#include "game/audio/Sounds.h"

#include "engine/ui/Button.h"
#include "game/presentation/SceneNames.h"

namespace jewelkin {

engine::Audio::Catalogue Sound::Catalogue() {
  return {{Tap, CardAdd, CardRemove, DialogOpen, JewelFall, Hit, Critical, Beaten, LevelUp,
           NewMonster, BoxOpen, KeyFound, RankUp, Victory, Defeat, BossArrival},
          {MenuLoop, MapLoop, BattleLoop, BossLoop, NarrationLoop}};
}

std::string Sound::MusicFor(std::string_view scene) {
  if (scene == SceneName::Battle) return BattleLoop;
  if (scene == SceneName::Boss || scene == SceneName::BossRush) return BossLoop;
  if (scene == SceneName::Adventure || scene == SceneName::Quest) return MapLoop;
  if (scene == SceneName::Narration) return NarrationLoop;
  if (scene == SceneName::Login || scene == SceneName::MainMenu || scene == SceneName::Status ||
      scene == SceneName::Collection || scene == SceneName::BoxRoom || scene == SceneName::Skill)
    return MenuLoop;
  return "";  // the dialog layer and the fader keep the music of the screen under them
}

void Sound::Play(const char* effect) {
  if (engine::Audio::isOpen()) engine::Audio::PlayEffect(effect);
}

void Sound::InstallTapSound() {
  engine::Button::anyClick = [](engine::Button&) { Play(Tap); };
}

}  // namespace jewelkin
