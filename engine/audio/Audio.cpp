#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/platform/AssetPacks.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Time.h"

namespace engine {
namespace {

constexpr size_t kMaxPlayed = 256;
constexpr int kChannels = Audio::kMusicVoices + 16;  // the music's first, then 16 for effects
constexpr size_t kKeptDecoded = 2;
constexpr float kHalfPi = 1.57079632679f;

struct ChunkFree {
  void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
using Chunk = std::unique_ptr<Mix_Chunk, ChunkFree>;

struct Loop {
  std::vector<unsigned char> bytes;  // the Ogg file, decoded on first use
  Chunk chunk;                       // mixer only, while decoded
  uint64_t lastUse = 0;
};

// One music channel. The level moves linearly by `rate` a second and is clamped to 0..1; the
// channel's gain is sin(level·π/2). With the mixer the audio thread moves it sample by sample
// (under VoiceMutex()); the null backend moves it every frame.
struct VoiceState {
  std::string name;  // "" for a free channel (main thread only)
  float level = 0;
  float rate = 0;
  uint64_t order = 0;
  bool waiting = false;  // mixer: its loop is being decoded; the channel starts once it is
};

#ifdef __EMSCRIPTEN__
}  // namespace
}  // namespace engine
// The Ogg Vorbis decoder the browser build's SDL_mixer carries, which can decode a stream a
// little at a time (only what is used here, as it declares it).
extern "C" {
struct stb_vorbis;
struct stb_vorbis_info {
  unsigned int sample_rate;
  int channels;
  unsigned int setup_memory_required, setup_temp_memory_required, temp_memory_required;
  int max_frame_size;
  int spare[8];  // room for fields a later version may add
};
// (SDL_mixer's build reads through an SDL_RWops, which closes with the decoder.)
stb_vorbis* stb_vorbis_open_rwops(SDL_RWops* rwops, int close_on_free, int* error,
                                  const void* alloc);
stb_vorbis_info stb_vorbis_get_info(stb_vorbis* f);
int stb_vorbis_get_samples_short_interleaved(stb_vorbis* f, int channels, short* buffer,
                                             int num_shorts);
void stb_vorbis_close(stb_vorbis* f);
}
namespace engine {
namespace {

// The browser has no threads: a loop is decoded a slice a frame on the page's thread instead,
// and converted to the mixer's format as it goes, so that no frame holds a whole decode (the
// title's loop is a tenth of a second of a slow phone's time).
class SlicedDecode {
 public:
  // Audio frames decoded per slice: 0.37 s of a 22,050 Hz loop, a few milliseconds.
  static constexpr int kSliceFrames = 8192;

  SlicedDecode(const std::vector<unsigned char>& ogg, int rate, Uint16 format, int channels) {
    int error = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(ogg.data(), static_cast<int>(ogg.size()));
    vorbis_ = rw ? stb_vorbis_open_rwops(rw, 1, &error, nullptr) : nullptr;
    if (!vorbis_) {  // (a failed open has closed the reader)
      error_ = "not an Ogg Vorbis stream (" + std::to_string(error) + ")";
      return;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
    channels_ = info.channels;
    stream_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info.channels),
                                 static_cast<int>(info.sample_rate), format,
                                 static_cast<Uint8>(channels), rate);
    if (!stream_) error_ = SDL_GetError();
  }
  ~SlicedDecode() {
    if (vorbis_) stb_vorbis_close(vorbis_);
    if (stream_) SDL_FreeAudioStream(stream_);
  }
  SlicedDecode(const SlicedDecode&) = delete;
  SlicedDecode& operator=(const SlicedDecode&) = delete;

  // Decodes one slice; true once the stream has ended (or failed: error() says why).
  bool Step() {
    if (!error_.empty()) return true;
    samples_.resize(static_cast<size_t>(kSliceFrames * channels_));
    const int frames = stb_vorbis_get_samples_short_interleaved(vorbis_, channels_, samples_.data(),
                                                                static_cast<int>(samples_.size()));
    if (frames > 0 &&
        SDL_AudioStreamPut(stream_, samples_.data(),
                           frames * channels_ * static_cast<int>(sizeof(short))) != 0) {
      error_ = SDL_GetError();
      return true;
    }
    if (frames <= 0 && SDL_AudioStreamFlush(stream_) != 0) {
      error_ = SDL_GetError();
      return true;
    }
    Drain();
    return frames <= 0;
  }
  const std::string& error() const { return error_; }
  // The whole loop in the mixer's format, once Step has returned true without an error; the
  // chunk owns its samples (Mix_FreeChunk frees them).
  Mix_Chunk* TakeChunk() {
    if (!error_.empty() || out_.empty()) {
      if (error_.empty()) error_ = "no samples";
      return nullptr;
    }
    auto* buffer = static_cast<Uint8*>(SDL_malloc(out_.size()));
    if (!buffer) return nullptr;
    std::memcpy(buffer, out_.data(), out_.size());
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(buffer, static_cast<Uint32>(out_.size()));
    if (!chunk) {
      SDL_free(buffer);
      error_ = Mix_GetError();
      return nullptr;
    }
    chunk->allocated = 1;
    out_.clear();
    out_.shrink_to_fit();
    return chunk;
  }

 private:
  void Drain() {
    const int ready = SDL_AudioStreamAvailable(stream_);
    if (ready <= 0) return;
    const size_t at = out_.size();
    out_.resize(at + static_cast<size_t>(ready));
    const int got = SDL_AudioStreamGet(stream_, out_.data() + at, ready);
    out_.resize(at + static_cast<size_t>(std::max(got, 0)));
  }

  stb_vorbis* vorbis_ = nullptr;
  SDL_AudioStream* stream_ = nullptr;
  int channels_ = 1;
  std::vector<short> samples_;
  std::vector<Uint8> out_;
  std::string error_;
};
#endif

// A loop's first decode, on a worker thread so that it never holds up a frame (one at a time),
// or in the browser a slice a frame (SlicedDecode).
struct Decoding {
  std::string name;
  const std::vector<unsigned char>* bytes = nullptr;  // the loop's, kept while open
  std::thread thread;
#ifdef __EMSCRIPTEN__
  std::unique_ptr<SlicedDecode> sliced;
#endif
  std::atomic<bool> done{false};
  Mix_Chunk* chunk = nullptr;  // the result, for the main thread once done
  std::string error;
  double milliseconds = 0;
};

struct AudioState {
  bool open = false;
  Audio::Backend backend = Audio::Backend::Null;
  std::map<std::string, Chunk> chunks;  // mixer only: the decoded effects
  // Mixer: the effects read but not decoded yet (their Ogg files), and the order to decode them
  // in ahead of their first play once decodeAhead is on.
  std::map<std::string, std::vector<unsigned char>> effectFiles;
  std::deque<std::string> effectsAhead;
  bool decodeAhead = false;
  std::vector<std::string> undecodable;  // logged once, refused quietly from then on
  std::map<std::string, double> effectSeconds;
  std::map<std::string, double> effectEnds;  // Time::unscaledTime() when the last one ends
  std::map<std::string, Loop> loops;
  std::array<VoiceState, Audio::kMusicVoices> voices;
  uint64_t order = 0;
  std::string current;
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
  int mixRate = Audio::kMixRate;
  int mixChannels = Audio::kMixChannels;
  Uint16 mixFormat = AUDIO_S16SYS;
  // The last kMaxPlayed sounds, a ring whose slots (and their names' storage) are used again,
  // so that a sound played in the middle of a fight allocates nothing.
  std::vector<Audio::Played> played;
  size_t playedStart = 0;  // the oldest entry
  size_t playedCount = 0;
  Audio::LoadStats stats;
  std::unique_ptr<Decoding> decoding;
  int hook = 0;
  // Sounds of the catalogue whose files are in a pack still on its way: read when it lands.
  std::vector<std::string> waitingEffects, waitingMusic;
};

AudioState& S() {
  static AudioState s;
  return s;
}

// Guards the levels and rates of the voices against the mixer's audio thread. Never held while
// calling into SDL_mixer, which takes the audio device's lock that the audio thread holds while
// it asks for our fades.
std::mutex& VoiceMutex() {
  static std::mutex m;
  return m;
}

int MixerVolume(float v) {
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

float Clamp01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void Record(const char* kind, const std::string& name) {
  auto& s = S();
  if (s.played.empty()) {
    s.played.resize(kMaxPlayed);
    for (Audio::Played& p : s.played) {
      p.kind.reserve(8);
      p.name.reserve(64);
    }
  }
  Audio::Played& slot = s.played[(s.playedStart + s.playedCount) % kMaxPlayed];
  slot.kind = kind;
  slot.name = name;
  slot.frame = Time::frameCount();
  if (s.playedCount < kMaxPlayed)
    ++s.playedCount;
  else
    s.playedStart = (s.playedStart + 1) % kMaxPlayed;
}

uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The length of an Ogg Vorbis stream from its headers: the sample rate of the identification
// header on the first page and the sample count (granule position) of the last page, which must
// end the stream. Throws AssetError for bytes that are no such stream or a cut one.
double OggVorbisSeconds(const std::vector<unsigned char>& d, const std::string& path) {
  const auto bad = [&path](const char* why) {
    return AssetError(path + " is no Ogg Vorbis stream (" + why + ")");
  };
  if (d.size() < 58 || std::memcmp(d.data(), "OggS", 4) != 0) throw bad("no first page");
  const size_t packet = 27 + static_cast<size_t>(d[26]);
  if (packet + 16 > d.size() || d[packet] != 1 || std::memcmp(&d[packet + 1], "vorbis", 6) != 0)
    throw bad("no identification header");
  const uint32_t rate = Le32(&d[packet + 12]);
  if (d[packet + 11] == 0 || rate == 0) throw bad("no channels or no rate");
  for (size_t at = d.size() - 27; at > 0; --at) {
    if (std::memcmp(&d[at], "OggS", 4) != 0 || d[at + 4] != 0) continue;
    if ((d[at + 5] & 4) == 0) throw bad("cut short: its last page does not end the stream");
    const uint64_t granule = Le32(&d[at + 6]) | (static_cast<uint64_t>(Le32(&d[at + 10])) << 32);
    if (granule == 0 || granule >> 40) throw bad("no length on the last page");
    return static_cast<double>(granule) / rate;
  }
  throw bad("a single page");
}

// Mixer: runs on the audio thread for each buffer of a music channel, before its volume.
void FadeEffect(int channel, void* stream, int len, void* /*udata*/) {
  auto& s = S();
  if (channel < 0 || channel >= Audio::kMusicVoices) return;
  auto* samples = static_cast<int16_t*>(stream);
  const int channels = std::max(1, s.mixChannels);
  const int frames = len / static_cast<int>(sizeof(int16_t)) / channels;
  std::lock_guard<std::mutex> lock(VoiceMutex());
  VoiceState& v = s.voices[static_cast<size_t>(channel)];
  if (v.level >= 1.0f && v.rate >= 0) return;  // steady at full
  const float step = v.rate / static_cast<float>(s.mixRate);
  float level = v.level;
  for (int f = 0; f < frames; ++f) {
    const float gain = std::sin(level * kHalfPi);
    for (int c = 0; c < channels; ++c) {
      int16_t& x = samples[f * channels + c];
      x = static_cast<int16_t>(std::lround(x * gain));
    }
    level = std::clamp(level + step, 0.0f, 1.0f);
  }
  v.level = level;
}

void StopVoice(size_t i) {
  auto& s = S();
  if (s.backend == Audio::Backend::Mixer) {
    Mix_HaltChannel(static_cast<int>(i));
    Mix_UnregisterAllEffects(static_cast<int>(i));
  }
  std::lock_guard<std::mutex> lock(VoiceMutex());
  s.voices[i] = VoiceState{};
}

// Frees decoded loops that no channel plays, keeping the most recently played ones decoded up
// to kKeptDecoded in all.
void TrimDecoded() {
  auto& s = S();
  std::vector<std::pair<uint64_t, std::string>> decoded;
  for (const auto& [name, loop] : s.loops)
    if (loop.chunk) decoded.emplace_back(loop.lastUse, name);
  std::sort(decoded.begin(), decoded.end(), std::greater<>());  // the last played first
  uint64_t bytes = 0;
  for (size_t k = 0; k < decoded.size(); ++k) {
    const std::string& name = decoded[k].second;
    Loop& loop = s.loops[name];
    const bool playing = std::any_of(s.voices.begin(), s.voices.end(),
                                     [&name](const VoiceState& v) { return v.name == name; });
    if (playing || k < kKeptDecoded)
      bytes += loop.chunk->alen;
    else
      loop.chunk.reset();
  }
  s.stats.musicBytes = bytes;
}

void Decode(Decoding& d) {
  const auto start = std::chrono::steady_clock::now();
  SDL_RWops* rw = SDL_RWFromConstMem(d.bytes->data(), static_cast<int>(d.bytes->size()));
  d.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!d.chunk) d.error = Mix_GetError();
  d.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  d.done = true;
}

// Puts a decoded loop on its channel: the fade is registered before the first buffer plays.
bool StartChannel(size_t i, Mix_Chunk* chunk) {
  auto& s = S();
  const int channel = static_cast<int>(i);
  Mix_HaltChannel(channel);
  Mix_UnregisterAllEffects(channel);
  Mix_Volume(channel, MixerVolume(s.musicVolume));
  {
    std::lock_guard<std::mutex> lock(VoiceMutex());
    s.voices[i].waiting = false;
  }
  if (Mix_RegisterEffect(channel, FadeEffect, nullptr, nullptr) != 0 &&
      Mix_PlayChannel(channel, chunk, -1) >= 0)
    return true;
  Log::Warning("audio: music " + s.voices[i].name + " did not start: " + Mix_GetError());
  StopVoice(i);
  return false;
}

#ifdef __EMSCRIPTEN__
// One slice of a sliced decode; at its end the result is taken as a worker's would be.
void DecodeSlice(Decoding& d) {
  const auto start = std::chrono::steady_clock::now();
  const bool ended = d.sliced->Step();
  if (ended) {
    d.chunk = d.sliced->TakeChunk();
    if (!d.chunk) d.error = d.sliced->error();
    d.sliced.reset();
  }
  d.milliseconds +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (ended) d.done = true;
}
#endif

// Takes the result of the decode when it has ended (or, with wait, once it ends) and starts the
// channels waiting for it.
void FinishDecode(bool wait) {
  auto& s = S();
#ifdef __EMSCRIPTEN__
  if (wait && s.decoding)
    while (s.decoding->sliced) DecodeSlice(*s.decoding);
#endif
  if (!s.decoding || (!wait && !s.decoding->done)) return;
  std::unique_ptr<Decoding> d = std::move(s.decoding);
  if (d->thread.joinable()) d->thread.join();
  Loop& loop = s.loops[d->name];
  if (d->chunk) {
    loop.chunk.reset(d->chunk);
    s.stats.musicMilliseconds = d->milliseconds;
  } else {
    Log::Warning("audio: music " + d->name + " does not decode: " + d->error);
  }
  for (size_t i = 0; i < s.voices.size(); ++i) {
    if (s.voices[i].name != d->name || !s.voices[i].waiting) continue;
    if (!loop.chunk || !StartChannel(i, loop.chunk.get())) StopVoice(i);
  }
  TrimDecoded();
}

// Starts decoding a loop (after any decode still running has ended). Where there are no threads
// (the browser build) it decodes a slice a frame from the next frame on.
void StartDecode(const std::string& name) {
  auto& s = S();
  if (s.decoding && s.decoding->name == name) return;
  FinishDecode(true);
  s.decoding = std::make_unique<Decoding>();
  Decoding* d = s.decoding.get();
  d->name = name;
  d->bytes = &s.loops[name].bytes;
  try {
    d->thread = std::thread([d] { Decode(*d); });
  } catch (const std::system_error&) {
#ifdef __EMSCRIPTEN__
    d->sliced = std::make_unique<SlicedDecode>(*d->bytes, s.mixRate, s.mixFormat, s.mixChannels);
    return;
#else
    Decode(*d);
    FinishDecode(true);
#endif
  }
}

bool DecodeEffect(const std::string& name);

// Every frame: the null backend's fades advance by the frame's real time; loops that have
// faded out stop; once asked, one effect not yet decoded is decoded.
void Tick() {
  auto& s = S();
#ifdef __EMSCRIPTEN__
  if (s.decoding && s.decoding->sliced) DecodeSlice(*s.decoding);
#endif
  FinishDecode(false);
  if (s.decodeAhead) {
    while (!s.effectsAhead.empty() && !s.effectFiles.count(s.effectsAhead.front()))
      s.effectsAhead.pop_front();  // played (so decoded) meanwhile
    if (!s.effectsAhead.empty()) {
      const std::string name = s.effectsAhead.front();
      s.effectsAhead.pop_front();
      DecodeEffect(name);
    }
  }
  const float dt = Time::unscaledDeltaTime();
  std::vector<size_t> silent;
  {
    std::lock_guard<std::mutex> lock(VoiceMutex());
    for (size_t i = 0; i < s.voices.size(); ++i) {
      VoiceState& v = s.voices[i];
      if (v.name.empty()) continue;
      if (s.backend == Audio::Backend::Null) v.level = Clamp01(v.level + v.rate * dt);
      if (v.rate < 0 && v.level <= 0) silent.push_back(i);
    }
  }
  for (size_t i : silent) StopVoice(i);
  if (!silent.empty()) TrimDecoded();
}

void ApplyMusicVolume() {
  auto& s = S();
  if (!s.open || s.backend != Audio::Backend::Mixer) return;
  for (int c = 0; c < Audio::kMusicVoices; ++c) Mix_Volume(c, MixerVolume(s.musicVolume));
}

void ApplyEffectsVolume() {
  auto& s = S();
  if (!s.open || s.backend != Audio::Backend::Mixer) return;
  for (int c = Audio::kMusicVoices; c < kChannels; ++c) Mix_Volume(c, MixerVolume(s.effectsVolume));
}

}  // namespace

namespace {

// Reads an effect of the catalogue into memory (the mixer decodes it later); its bytes. Throws
// AssetError.
uint64_t LoadEffect(const std::string& name) {
  auto& s = S();
  const std::string path = "Sounds/" + name + ".ogg";
  auto data = Assets::ReadBytes("Sounds/" + name, ".ogg");
  const double seconds = OggVorbisSeconds(data, path);
  s.effectSeconds[name] = seconds;
  s.effectEnds.try_emplace(name, 0.0);  // its entry exists before the first play
  const uint64_t bytes = data.size();
  if (s.backend == Audio::Backend::Mixer) {
    s.effectFiles[name] = std::move(data);
    s.effectsAhead.push_back(name);
  }
  return bytes;
}

// Mixer: decodes an effect read by LoadEffect, in place of its file. One that does not decode is
// logged and leaves the catalogue (it is refused from then on; the rest plays on).
bool DecodeEffect(const std::string& name) {
  auto& s = S();
  const auto file = s.effectFiles.find(name);
  if (file == s.effectFiles.end()) return s.chunks.count(name) > 0;
  const std::vector<unsigned char> data = std::move(file->second);
  s.effectFiles.erase(file);
  s.stats.bytes -= std::min<uint64_t>(s.stats.bytes, data.size());
  const auto start = std::chrono::steady_clock::now();
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  s.stats.effectsMilliseconds +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!chunk) {
    Log::Error("audio: Sounds/" + name + ".ogg does not decode (" + Mix_GetError() +
               "); the game plays on without it");
    s.effectSeconds.erase(name);
    s.undecodable.push_back(name);
    return false;
  }
  s.chunks[name].reset(chunk);
  s.stats.bytes += chunk->alen;
  s.stats.effectsDecoded += 1;
  return true;
}

// Reads a loop of the catalogue into memory (decoded when it first plays); its bytes.
uint64_t LoadLoop(const std::string& name) {
  Loop& loop = S().loops[name];
  loop.bytes = Assets::ReadBytes("Sounds/" + name, ".ogg");
  OggVorbisSeconds(loop.bytes, "Sounds/" + name + ".ogg");
  return loop.bytes.size();
}

// The sounds that were on their way and have landed; one that cannot be read is logged and
// stays out of the catalogue (the rest plays on).
void LoadArrived() {
  auto& s = S();
  if (!s.open) return;
  auto load = [](std::vector<std::string>& waiting, uint64_t (*read)(const std::string&)) {
    std::erase_if(waiting, [read](const std::string& name) {
      if (AssetPacks::Pending("Sounds/" + name + ".ogg")) return false;
      try {
        S().stats.bytes += read(name);
      } catch (const std::exception& e) {
        Log::Error(std::string("audio: ") + e.what());
      }
      return true;
    });
  };
  load(s.waitingEffects, LoadEffect);
  load(s.waitingMusic, LoadLoop);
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
    // Exactly this format (SDL converts it for the device), 512 frames a buffer: 23 ms.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0 ||
        Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, kMixChannels, 512, nullptr, 0) != 0) {
      Log::Warning(std::string("audio: the mixer did not open: ") + Mix_GetError());
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kMusicVoices);  // effects never take a music channel
    int freq = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    s.mixRate = freq > 0 ? freq : kMixRate;
    s.mixChannels = channels > 0 ? channels : kMixChannels;
    s.mixFormat = format != 0 ? format : AUDIO_S16SYS;
  }
  s.backend = backend;
  s.open = true;  // from here Close undoes everything
  uint64_t bytes = 0;
  static const bool hooked = [] {
    AssetPacks::AddArrivalHook([](const AssetPacks::Pack&) { LoadArrived(); });
    return true;
  }();
  (void)hooked;
  try {
    for (const auto& name : catalogue.effects) {
      if (AssetPacks::Pending("Sounds/" + name + ".ogg"))
        s.waitingEffects.push_back(name);
      else
        bytes += LoadEffect(name);
    }
    for (const auto& name : catalogue.music) {
      if (AssetPacks::Pending("Sounds/" + name + ".ogg"))
        s.waitingMusic.push_back(name);
      else
        bytes += LoadLoop(name);
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("audio: ") + e.what());
    Close();
    return false;
  }
  ApplyEffectsVolume();
  ApplyMusicVolume();
  s.hook = Engine::AddHook(EnginePhase::Input, Tick);
  s.stats.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  s.stats.bytes = bytes;
  s.stats.effectsDecoded = 0;
  s.stats.effectsMilliseconds = 0;
  s.stats.musicBytes = 0;
  s.stats.musicMilliseconds = 0;
  return true;
}

void Audio::Close() {
  auto& s = S();
  if (!s.open) return;
  if (s.hook) Engine::RemoveHook(s.hook);
  s.hook = 0;
  FinishDecode(true);
  if (s.backend == Backend::Mixer) Mix_HaltChannel(-1);
  for (size_t i = 0; i < s.voices.size(); ++i) StopVoice(i);
  s.chunks.clear();
  s.effectFiles.clear();
  s.effectsAhead.clear();
  s.decodeAhead = false;
  s.undecodable.clear();
  s.loops.clear();
  s.waitingEffects.clear();
  s.waitingMusic.clear();
  s.effectSeconds.clear();
  s.effectEnds.clear();
  if (s.backend == Backend::Mixer) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s.current.clear();
  s.stats.musicBytes = 0;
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
  if (!s.effectSeconds.count(name)) {
    if (std::find(s.waitingEffects.begin(), s.waitingEffects.end(), name) ==
            s.waitingEffects.end() &&
        std::find(s.undecodable.begin(), s.undecodable.end(), name) == s.undecodable.end())
      Log::Warning("audio: no effect " + name);
    return false;
  }
  if (s.backend == Backend::Mixer) {
    if (!DecodeEffect(name)) return false;
    // Every channel busy: the effect is skipped rather than cutting another one off.
    if (Mix_PlayChannel(-1, s.chunks[name].get(), 0) < 0) return false;
  }
  s.effectEnds[name] = Time::unscaledTime() + s.effectSeconds[name];
  Record("effect", name);
  return true;
}

void Audio::DecodeEffectsAhead() {
  if (S().open) S().decodeAhead = true;
}

int Audio::effectsUndecoded() {
  return static_cast<int>(S().effectFiles.size());
}

double Audio::effectSeconds(const std::string& name) {
  const auto& seconds = S().effectSeconds;
  const auto it = seconds.find(name);
  return it == seconds.end() ? 0.0 : it->second;
}

double Audio::effectSecondsLeft(const std::string& name) {
  const auto& ends = S().effectEnds;
  const auto it = ends.find(name);
  return it == ends.end() ? 0.0 : std::max(0.0, it->second - Time::unscaledTime());
}

bool Audio::PlayMusic(const std::string& name, float fadeSeconds) {
  auto& s = S();
  if (!s.open) return false;
  const auto loop = s.loops.find(name);
  if (!name.empty() && loop == s.loops.end()) {
    if (std::find(s.waitingMusic.begin(), s.waitingMusic.end(), name) == s.waitingMusic.end())
      Log::Warning("audio: no music " + name);
    return false;  // still on its way: the screen that plays it waits for it
  }
  if (name == s.current) return true;
  s.current = name;
  if (!name.empty()) Record("music", name);

  const bool cut = !std::isfinite(fadeSeconds) || fadeSeconds <= 0;
  const float rate = cut ? 0.0f : 1.0f / std::min(fadeSeconds, 10.0f);
  int target = -1;
  std::vector<size_t> silent;
  {
    std::lock_guard<std::mutex> lock(VoiceMutex());
    for (size_t i = 0; i < s.voices.size(); ++i) {
      VoiceState& v = s.voices[i];
      if (v.name.empty()) continue;
      const bool asked = v.name == name;
      if (asked) target = static_cast<int>(i);
      v.rate = asked ? rate : -rate;
      if (cut) v.level = asked ? 1.0f : 0.0f;
      if (cut && !asked) silent.push_back(i);
    }
  }
  for (size_t i : silent) StopVoice(i);
  if (name.empty() || target >= 0) {
    if (target >= 0) loop->second.lastUse = ++s.order;
    TrimDecoded();
    return true;
  }

  // A channel for the new loop: a free one, else the quietest (a third change within one fade).
  size_t pick = 0;
  {
    std::lock_guard<std::mutex> lock(VoiceMutex());
    for (size_t i = 0; i < s.voices.size(); ++i) {
      if (s.voices[i].name.empty()) {
        pick = i;
        break;
      }
      if (s.voices[i].level < s.voices[pick].level) pick = i;
    }
  }
  if (!s.voices[pick].name.empty()) StopVoice(pick);
  loop->second.lastUse = ++s.order;
  const bool mixer = s.backend == Backend::Mixer;
  {
    std::lock_guard<std::mutex> lock(VoiceMutex());
    s.voices[pick] = VoiceState{name, cut ? 1.0f : 0.0f, rate, ++s.order, mixer};
  }
  if (mixer) {
    if (!loop->second.chunk) {
      // Its first play: decoded on the worker, the channel starts (from level 0, or at full
      // for a change without a fade) when that is done. A change at once cannot wait for it.
      StartDecode(name);
      if (cut) FinishDecode(true);
      return true;
    }
    if (!StartChannel(pick, loop->second.chunk.get())) {
      TrimDecoded();
      return false;
    }
  }
  TrimDecoded();
  return true;
}

bool Audio::musicDecoding() {
  return S().decoding != nullptr;
}

void Audio::WaitForMusicDecode() {
  FinishDecode(true);
}

const std::string& Audio::currentMusic() {
  return S().current;
}

std::vector<Audio::Voice> Audio::musicVoices() {
  auto& s = S();
  std::vector<std::pair<uint64_t, Voice>> on;
  {
    std::lock_guard<std::mutex> lock(VoiceMutex());
    for (const VoiceState& v : s.voices)
      if (!v.name.empty())
        on.push_back(
            {v.order, Voice{v.name, std::sin(v.level * kHalfPi) * s.musicVolume, v.rate < 0}});
  }
  std::sort(on.begin(), on.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Voice> out;
  for (auto& [order, voice] : on) out.push_back(std::move(voice));
  return out;
}

void Audio::SetMusicVolume(float volume) {
  S().musicVolume = Clamp01(volume);
  ApplyMusicVolume();
}

void Audio::SetEffectsVolume(float volume) {
  S().effectsVolume = Clamp01(volume);
  ApplyEffectsVolume();
}

float Audio::musicVolume() {
  return S().musicVolume;
}
float Audio::effectsVolume() {
  return S().effectsVolume;
}

std::vector<Audio::Played> Audio::TakePlayed() {
  auto& s = S();
  std::vector<Played> out;
  out.reserve(s.playedCount);
  for (size_t i = 0; i < s.playedCount; ++i)
    out.push_back(s.played[(s.playedStart + i) % kMaxPlayed]);
  s.playedStart = s.playedCount = 0;
  return out;
}

const Audio::LoadStats& Audio::loadStats() {
  return S().stats;
}

void Audio::ResetForTests() {
  Close();
  auto& s = S();
  s.playedStart = s.playedCount = 0;
  s.musicVolume = s.effectsVolume = 1.0f;
  s.stats = {};
}

namespace {
const TestReset kReset{ResetStage::Stores, "Audio", &Audio::ResetForTests};
}  // namespace

}  // namespace engine
