#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/TestReset.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Time.h"

namespace engine {
namespace {

constexpr size_t kMaxPlayed = 256;
constexpr int kChannels = 16;

struct ChunkFree {
  void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
struct MusicFree {
  void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};

struct Loop {
  std::vector<unsigned char> bytes;  // the mixer streams from these
  std::unique_ptr<Mix_Music, MusicFree> music;
};

struct AudioState {
  bool open = false;
  Audio::Backend backend = Audio::Backend::Null;
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks;  // mixer only
  std::map<std::string, bool> effectNames;
  std::map<std::string, Loop> loops;
  std::string current;
  std::string pending;  // mixer: starts once the old loop has faded out
  int fadeMs = 0;
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
  std::deque<Audio::Played> played;
  Audio::LoadStats stats;
  int hook = 0;
};

AudioState& S() {
  static AudioState s;
  return s;
}

int MixerVolume(float v) {
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

void Record(const char* kind, const std::string& name) {
  auto& s = S();
  s.played.push_back(Audio::Played{kind, name, Time::frameCount()});
  while (s.played.size() > kMaxPlayed) s.played.pop_front();
}

// Mixer: the next loop starts once the fade-out of the old one has ended.
void StartPending() {
  auto& s = S();
  if (s.pending.empty() || Mix_PlayingMusic()) return;
  const auto it = s.loops.find(s.pending);
  s.pending.clear();
  if (it == s.loops.end()) return;
  Mix_VolumeMusic(MixerVolume(s.musicVolume));
  if (Mix_FadeInMusic(it->second.music.get(), -1, s.fadeMs) != 0)
    Log::Warning(std::string("audio: music ") + it->first + " did not start: " + Mix_GetError());
}

float Clamp01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

bool Audio::Open(Backend backend, const Catalogue& catalogue) {
  Close();
  auto& s = S();
  const auto start = std::chrono::steady_clock::now();
  const bool mixer = backend == Backend::Mixer;
  if (mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("audio: no audio device: ") + SDL_GetError());
      return false;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0 ||
        Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      Log::Warning(std::string("audio: the mixer did not open: ") + Mix_GetError());
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(kChannels);
  }
  s.backend = backend;
  s.open = true;  // from here Close undoes everything
  uint64_t bytes = 0;
  try {
    for (const auto& name : catalogue.effects) {
      const auto data = Assets::ReadBytes("Sounds/" + name, ".ogg");
      if (mixer) {
        SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) throw AssetError("Sounds/" + name + ".ogg does not decode: " + Mix_GetError());
        bytes += chunk->alen;
        s.chunks[name].reset(chunk);
      } else {
        bytes += data.size();
      }
      s.effectNames[name] = true;
    }
    for (const auto& name : catalogue.music) {
      Loop& loop = s.loops[name];
      loop.bytes = Assets::ReadBytes("Sounds/" + name, ".ogg");
      bytes += loop.bytes.size();
      if (mixer) {
        SDL_RWops* rw = SDL_RWFromConstMem(loop.bytes.data(), static_cast<int>(loop.bytes.size()));
        Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music) throw AssetError("Sounds/" + name + ".ogg does not decode: " + Mix_GetError());
        loop.music.reset(music);
      }
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("audio: ") + e.what());
    Close();
    return false;
  }
  if (mixer) {
    Mix_Volume(-1, MixerVolume(s.effectsVolume));
    Mix_VolumeMusic(MixerVolume(s.musicVolume));
    s.hook = Engine::AddHook(EnginePhase::Input, StartPending);
  }
  s.stats.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  s.stats.bytes = bytes;
  return true;
}

void Audio::Close() {
  auto& s = S();
  if (!s.open) return;
  if (s.hook) Engine::RemoveHook(s.hook);
  s.hook = 0;
  if (s.backend == Backend::Mixer) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  s.chunks.clear();
  s.loops.clear();
  s.effectNames.clear();
  if (s.backend == Backend::Mixer) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s.current.clear();
  s.pending.clear();
  s.open = false;
}

bool Audio::isOpen() {
  return S().open;
}
Audio::Backend Audio::backend() {
  return S().backend;
}

bool Audio::PlayEffect(const std::string& name) {
  auto& s = S();
  if (!s.open) return false;
  if (!s.effectNames.count(name)) {
    Log::Warning("audio: no effect " + name);
    return false;
  }
  if (s.backend == Backend::Mixer) {
    // Every channel busy: the effect is skipped rather than cutting another one off.
    if (Mix_PlayChannel(-1, s.chunks[name].get(), 0) < 0) return false;
  }
  Record("effect", name);
  return true;
}

bool Audio::PlayMusic(const std::string& name, float fadeSeconds) {
  auto& s = S();
  if (!s.open) return false;
  if (!name.empty() && !s.loops.count(name)) {
    Log::Warning("audio: no music " + name);
    return false;
  }
  if (name == s.current) return true;
  s.current = name;
  if (!name.empty()) Record("music", name);
  if (s.backend == Backend::Mixer) {
    s.fadeMs = static_cast<int>(std::lround(std::clamp(fadeSeconds, 0.0f, 10.0f) * 1000));
    if (Mix_PlayingMusic() && Mix_FadingMusic() != MIX_FADING_OUT)
      Mix_FadeOutMusic(std::max(1, s.fadeMs));
    s.pending = name;
    StartPending();
  }
  return true;
}

const std::string& Audio::currentMusic() {
  return S().current;
}

void Audio::SetMusicVolume(float volume) {
  auto& s = S();
  s.musicVolume = Clamp01(volume);
  if (s.open && s.backend == Backend::Mixer) Mix_VolumeMusic(MixerVolume(s.musicVolume));
}

void Audio::SetEffectsVolume(float volume) {
  auto& s = S();
  s.effectsVolume = Clamp01(volume);
  if (s.open && s.backend == Backend::Mixer) Mix_Volume(-1, MixerVolume(s.effectsVolume));
}

float Audio::musicVolume() {
  return S().musicVolume;
}
float Audio::effectsVolume() {
  return S().effectsVolume;
}

std::vector<Audio::Played> Audio::TakePlayed() {
  auto& s = S();
  std::vector<Played> out(s.played.begin(), s.played.end());
  s.played.clear();
  return out;
}

const Audio::LoadStats& Audio::loadStats() {
  return S().stats;
}

void Audio::ResetForTests() {
  Close();
  auto& s = S();
  s.played.clear();
  s.musicVolume = s.effectsVolume = 1.0f;
  s.stats = {};
}

namespace {
const TestReset kReset{ResetStage::Stores, "Audio", &Audio::ResetForTests};
}  // namespace

}  // namespace engine
