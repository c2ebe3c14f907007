#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"

namespace jewelkin {

// The game's sounds, by the names of their files under assets/Sounds/ (see docs/SOUND.md).
struct Sound {
  static constexpr const char* Tap = "Tap";
  static constexpr const char* CardAdd = "CardAdd";
  static constexpr const char* CardRemove = "CardRemove";
  static constexpr const char* DialogOpen = "DialogOpen";
  static constexpr const char* JewelFall = "JewelFall";
  static constexpr const char* Hit = "Hit";
  static constexpr const char* Critical = "Critical";
  static constexpr const char* Beaten = "Beaten";
  static constexpr const char* LevelUp = "LevelUp";
  static constexpr const char* NewMonster = "NewMonster";
  static constexpr const char* BoxOpen = "BoxOpen";
  static constexpr const char* KeyFound = "KeyFound";
  static constexpr const char* RankUp = "RankUp";
  static constexpr const char* Victory = "Victory";
  static constexpr const char* Defeat = "Defeat";
  static constexpr const char* BossArrival = "BossArrival";

  static constexpr const char* MenuLoop = "MenuLoop";
  static constexpr const char* MapLoop = "MapLoop";
  static constexpr const char* BattleLoop = "BattleLoop";
  static constexpr const char* BossLoop = "BossLoop";
  static constexpr const char* NarrationLoop = "NarrationLoop";

  // Every effect and loop above, for Audio::Open.
  static engine::Audio::Catalogue Catalogue();

  // What the music does when a scene loads: a screen names its loop; a layer over other screens
  // (the fader, the dialogs, the header, the collection window, the options panel) says
  // KeepsPlaying and leaves the loop of the screen under it. Every packaged scene has one line
  // (docs/SCREENS.md, "Music").
  static constexpr const char* KeepsPlaying = "";
  struct SceneMusic {
    const char* scene;
    const char* loop;  // a loop above, or KeepsPlaying
  };
  static const std::vector<SceneMusic>& SceneMusicTable();
  // The loop of a scene: its line of the table (KeepsPlaying for a scene without a line, which
  // is logged as an error).
  static std::string MusicFor(std::string_view scene);
  // Cross-fades to the loop of a screen being loaded (nothing for a layer without one, nor for
  // the loop that already plays).
  static void PlaySceneMusic(std::string_view scene, float fadeSeconds = 1.0f);
  // Plays an effect when the audio service is open (quietly nothing otherwise).
  static void Play(const char* effect);
  // The effects that carry a result of their own (a win, a loss, a level, a find, a boss): a
  // dialog that opens while one still sounds opens without its chime, which would only blur it.
  static bool IsFanfare(std::string_view effect);
  static bool FanfareSounding();
  // A dialog opening: DialogOpen, unless a fanfare sounds.
  static void PlayDialogOpening();
  // Every button a player taps plays Tap.
  static void InstallTapSound();
};

}  // namespace jewelkin
