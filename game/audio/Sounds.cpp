/*
 * Decides which loop a scene plays and which effects sound, and hands both to the engine's audio
 * service. Scene names are looked up in one fixed table, where an empty loop leaves the music
 * alone. Playing is skipped while audio is closed, and the dialog chime gives way to a fanfare
 * still sounding.
 */
#include "game/audio/Sounds.h"

#include <algorithm>
#include <iterator>

#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gallery.h"
#include "game/base/SceneNames.h"

namespace jewelkin {

// Effects go in the first list, loops in the second; a new name has to be added by hand.
engine::Audio::Catalogue Sound::Catalogue() {
  return {{Tap, CardAdd, CardRemove, DialogOpen, JewelFall, Hit, Critical, Beaten, LevelUp,
           NewMonster, BoxOpen, KeyFound, RankUp, Victory, Defeat, BossArrival},
          {MenuLoop, MapLoop, BattleLoop, BossLoop, NarrationLoop}};
}

// Built once on the first call, so the returned reference stays valid.
const std::vector<Sound::SceneMusic>& Sound::SceneMusicTable() {
  static const std::vector<SceneMusic> table = {
      {SceneName::First, KeepsPlaying},  // the fader over everything
      {SceneName::Login, MenuLoop},
      {SceneName::Dialog, KeepsPlaying},
      {SceneName::Status, KeepsPlaying},      // the header band
      {SceneName::Collection, KeepsPlaying},  // the collection window over a room
      {SceneName::Narration, NarrationLoop},
      {SceneName::MainMenu, MenuLoop},
      {SceneName::BoxRoom, MenuLoop},
      {SceneName::Skill, MenuLoop},
      {SceneName::Adventure, MapLoop},
      {SceneName::Quest, MenuLoop},
      {SceneName::Battle, BattleLoop},
      {SceneName::Boss, BossLoop},
      {SceneName::BossRush, BossLoop},
      {SceneName::Options, KeepsPlaying},           // the options panel over the main menu
      {engine::Gallery::kSceneName, KeepsPlaying},  // the engine's own screen, without the game
  };
  return table;
}

std::string Sound::MusicFor(std::string_view scene) {
  for (const SceneMusic& line : SceneMusicTable())
    if (scene == line.scene) return line.loop;
  engine::Log::Error("scene \"" + std::string(scene) +
                     "\" has no music line (game/audio/Sounds.cpp); the music keeps playing");
  return KeepsPlaying;
}

void Sound::PlaySceneMusic(std::string_view scene, float fadeSeconds) {
  // Looked up before the audio check, so a scene without a line is logged even while audio is
  // closed.
  const std::string music = MusicFor(scene);
  if (!music.empty() && engine::Audio::isOpen()) engine::Audio::PlayMusic(music, fadeSeconds);
}

void Sound::Play(const char* effect) {
  if (engine::Audio::isOpen()) engine::Audio::PlayEffect(effect);
}

namespace {
// Both fanfare checks read this list, so they can't disagree.
constexpr const char* kFanfares[] = {Sound::LevelUp,  Sound::NewMonster, Sound::BoxOpen,
                                     Sound::KeyFound, Sound::RankUp,     Sound::Victory,
                                     Sound::Defeat,   Sound::BossArrival};
}  // namespace

bool Sound::IsFanfare(std::string_view effect) {
  // Compares characters, not pointers, so a name built at run time matches too.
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
  // Assigned, not added: installing again doesn't double the tap.
  engine::Button::anyClick = [](engine::Button&) { Play(Tap); };
}

}  // namespace jewelkin
