/*
 * Maps scenes and events to named sounds and hands them to the engine's audio service. Scene music
 * goes through MusicFor and PlaySceneMusic, effects through Play, and both stay silent while the
 * service is closed. A dialog's chime also depends on what is still sounding, which
 * FanfareSounding asks the engine each time, so no state is kept here.
 */
#include "game/audio/Sounds.h"

#include <algorithm>
#include <iterator>

#include "engine/ui/Button.h"
#include "game/presentation/SceneNames.h"

namespace jewelkin {

// The first list holds the one-shot effects, the second the loops; a new constant has to be added
// here as well.
engine::Audio::Catalogue Sound::Catalogue() {
  return {{Tap, CardAdd, CardRemove, DialogOpen, JewelFall, Hit, Critical, Beaten, LevelUp,
           NewMonster, BoxOpen, KeyFound, RankUp, Victory, Defeat, BossArrival},
          {MenuLoop, MapLoop, BattleLoop, BossLoop, NarrationLoop}};
}

std::string Sound::MusicFor(std::string_view scene) {
  if (scene == SceneName::Battle) return BattleLoop;
  if (scene == SceneName::Boss || scene == SceneName::BossRush) return BossLoop;
  if (scene == SceneName::Adventure) return MapLoop;
  if (scene == SceneName::Narration) return NarrationLoop;
  if (scene == SceneName::Login || scene == SceneName::MainMenu || scene == SceneName::BoxRoom ||
      scene == SceneName::Skill || scene == SceneName::Quest)
    return MenuLoop;
  // The layers over other screens (the fader, the dialogs, the header, the collection window)
  // keep the music of the screen under them.
  return "";
}

void Sound::PlaySceneMusic(std::string_view scene, float fadeSeconds) {
  const std::string music = MusicFor(scene);
  if (!music.empty() && engine::Audio::isOpen()) engine::Audio::PlayMusic(music, fadeSeconds);
}

void Sound::Play(const char* effect) {
  if (engine::Audio::isOpen()) engine::Audio::PlayEffect(effect);
}

namespace {
// A hand-kept subset of the effects: one left out here does not hold back a dialog's chime.
constexpr const char* kFanfares[] = {Sound::LevelUp,  Sound::NewMonster, Sound::BoxOpen,
                                     Sound::KeyFound, Sound::RankUp,     Sound::Victory,
                                     Sound::Defeat,   Sound::BossArrival};
}  // namespace

bool Sound::IsFanfare(std::string_view effect) {
  // Comparing with a string_view compares the text, so a name built at run time matches too.
  return std::find(std::begin(kFanfares), std::end(kFanfares), effect) != std::end(kFanfares);
}

bool Sound::FanfareSounding() {
  return std::any_of(std::begin(kFanfares), std::end(kFanfares),
                     [](const char* f) { return engine::Audio::effectSecondsLeft(f) > 0; });
}

void Sound::PlayDialogOpening() {
  if (!FanfareSounding()) Play(DialogOpen);
}

void Sound::InstallTapSound() {
  // A single handler serves all buttons, so assigning it replaces the one set before.
  engine::Button::anyClick = [](engine::Button&) { Play(Tap); };
}

}  // namespace jewelkin
