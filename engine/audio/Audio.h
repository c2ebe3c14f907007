#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Sound effects and music. Effects are read and decoded when the service opens and then play
// from memory, so starting one never touches the disk in a frame; music loops are read into
// memory then too and streamed from there by the mixer. Changing the music fades the old loop out
// and the new one in (the fades run on the mixer's own clock, so no game time scale changes them
// or the pitch).
//
// Two backends: the mixer (SDL2_mixer, a real audio device) and the null backend for headless
// runs and tests, which plays nothing. Both load the same files (a missing or broken file fails
// Open either way) and both keep the list of what was played, which the script driver's
// `sounds` command reads.
struct Audio {
  enum class Backend { Null, Mixer };

  struct Catalogue {
    std::vector<std::string> effects;  // "Sounds/<name>.ogg", decoded at Open
    std::vector<std::string> music;    // "Sounds/<name>.ogg", looped
  };

  struct Played {
    std::string kind;  // "effect" or "music"
    std::string name;
    int64_t frame = 0;
  };

  struct LoadStats {
    double milliseconds = 0;  // reading and decoding everything at Open
    uint64_t bytes = 0;       // decoded effects plus the music files kept in memory
  };

  // Opens the backend and loads the catalogue. On failure (no audio device for the mixer, a
  // missing or undecodable file) logs why, leaves the service closed and returns false.
  static bool Open(Backend backend, const Catalogue& catalogue);
  static void Close();
  static bool isOpen();
  static Backend backend();

  // Plays a loaded effect once, over whatever else plays. False (and a log line) for a name
  // not in the catalogue or when closed.
  static bool PlayEffect(const std::string& name);
  // Loops the music `name`, fading from the current one over fadeSeconds (nothing changes when
  // it already plays). An empty name fades the music out.
  static bool PlayMusic(const std::string& name, float fadeSeconds = 0.5f);
  static const std::string& currentMusic();  // the loop asked for last ("" for none)

  // 0 (silent) .. 1 (full); other values are clamped. Applied at once, also to a loop that plays.
  static void SetMusicVolume(float volume);
  static void SetEffectsVolume(float volume);
  static float musicVolume();
  static float effectsVolume();

  // What was played since the last call, oldest first (kept for the last 256 sounds).
  static std::vector<Played> TakePlayed();
  static const LoadStats& loadStats();

  static void ResetForTests();  // closes and clears the list and volumes
};

}  // namespace engine
