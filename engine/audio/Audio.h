#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Sound effects and music. Effects are read into memory (as Ogg) when the service opens, so
// starting one never touches the disk in a frame, and decoded when they are first needed: ahead,
// one a frame, once the first screen takes taps (DecodeEffectsAhead), or at their first play if
// that comes sooner (an effect is a few kilobytes: its decode takes a millisecond or two, and the
// first play is heard). The start of the game decodes none of them. Music loops are read into
// memory then too (as Ogg) and decoded the first time they play, on a worker thread (in the
// browser, which has none, a slice a frame on the page's thread); the two
// loops played last stay decoded, so the loops of two screens the player goes back and forth
// between never decode again.
//
// Changing the music cross-fades: each loop plays on a mixer channel of its own, the old one
// falls while the new one rises over the same time, with equal-power curves (gain sin(L·π/2) of a
// level L moving linearly between 0 and 1, the old loop's L and the new one's summing to 1), so
// the loudness holds across the change. The fades run on the mixer's own clock (the samples it
// has played), so no game time scale changes them or the pitch.
//
// Two backends: the mixer (SDL2_mixer, a real audio device) and the null backend for headless
// runs and tests, which plays nothing but models the same loops and gains, advancing the fades by
// the frames' real time. Both read the same files (a missing file, or one that is no Ogg Vorbis
// stream, fails Open either way) and both keep the list of what was played, which the script
// driver's `sounds` command reads.
struct Audio {
  enum class Backend { Null, Mixer };

  // The mixer runs at the format every sound of the game is made in: 22050 Hz, mono. Mixing
  // there and letting SDL convert the mix to the device loses nothing (no sound is panned) and
  // keeps decoded sound at a quarter of 44.1 kHz stereo.
  static constexpr int kMixRate = 22050;
  static constexpr int kMixChannels = 1;
  // Loops that may sound at once: a cross-fade, and one more when the music changes again
  // before a cross-fade has ended (the falling loops go on falling from where they are).
  static constexpr int kMusicVoices = 3;

  struct Catalogue {
    std::vector<std::string> effects;  // "Sounds/<name>.ogg", decoded ahead or at first play
    std::vector<std::string> music;    // "Sounds/<name>.ogg", looped
  };

  struct Played {
    std::string kind;  // "effect" or "music"
    std::string name;
    int64_t frame = 0;
  };

  struct LoadStats {
    double milliseconds = 0;  // reading everything at Open
    // What the sounds take in memory now: every effect (its file until decoded, then the decoded
    // samples) and the music files.
    uint64_t bytes = 0;
    // Mixer: the effects decoded so far and the time all their decodes took.
    int effectsDecoded = 0;
    double effectsMilliseconds = 0;
    // Music decoded on first use (mixer only): the loops decoded now and the last decode's time.
    uint64_t musicBytes = 0;
    double musicMilliseconds = 0;
  };

  // A loop that sounds now: its share of the cross-fade times the music volume (0..1).
  struct Voice {
    std::string name;
    float gain = 0;
    bool falling = false;  // fading out (to stop once silent)
  };

  // Opens the backend and loads the catalogue. On failure (no audio device for the mixer, a
  // missing or undecodable file) logs why, leaves the service closed and returns false.
  static bool Open(Backend backend, const Catalogue& catalogue);
  static void Close();
  static bool isOpen();
  static Backend backend();

  // Plays a loaded effect once, over whatever else plays (decoding it first if it has not been
  // yet). False (and a log line) for a name not in the catalogue, one that does not decode, or
  // when closed.
  static bool PlayEffect(const std::string& name);
  // From the next frame on, decodes the effects not decoded yet, one a frame, in the catalogue's
  // order (those of a pack still on its way once it lands). Called when the first screen takes
  // taps: nothing the start needs waits for them.
  static void DecodeEffectsAhead();
  // Effects read but not decoded yet (mixer; always 0 on the silent backend).
  static int effectsUndecoded();
  // The length of a loaded effect in seconds, read from its stream (the same on both
  // backends); 0 for a name not loaded.
  static double effectSeconds(const std::string& name);
  // How much longer the effect started last under `name` sounds, in real seconds (0 when it has
  // ended, never played or was skipped).
  static double effectSecondsLeft(const std::string& name);
  // Cross-fades from the loops that sound to `name` over fadeSeconds (0: at once; nothing
  // changes when it is the one asked for last). A loop still fading out when it is asked for
  // again turns round and rises from where it is. An empty name fades all music out.
  static bool PlayMusic(const std::string& name, float fadeSeconds = 1.0f);
  static const std::string& currentMusic();  // the loop asked for last ("" for none)
  // The loops that sound now, in the order they started (a loop waiting for its first decode
  // is there at gain 0).
  static std::vector<Voice> musicVoices();
  // Mixer: a loop's first decode runs on a worker thread, or in the browser a slice a frame from
  // the next frame on (a change without a fade waits for it); its channel starts at the first
  // frame after it is done. musicDecoding() holds until then;
  // WaitForMusicDecode() waits for it and starts the channel at once.
  static bool musicDecoding();
  static void WaitForMusicDecode();

  // 0 (silent) .. 1 (full); other values are clamped. Applied at once, to every loop that plays.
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
