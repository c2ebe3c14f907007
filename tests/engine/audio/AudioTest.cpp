#include "engine/audio/Audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/Assets.h"
#include "engine/platform/Time.h"
#include "game/audio/Sounds.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempDir.h"

namespace {

using engine::Audio;
using jewelkin::Sound;

struct AudioTest : EngineTest {
  static std::vector<std::string> Names(const std::vector<Audio::Played>& played) {
    std::vector<std::string> out;
    for (const auto& p : played) out.push_back(p.kind + ":" + p.name);
    return out;
  }
};

TEST_F(AudioTest, TheSilentBackendKeepsWhatWasPlayedInOrderUntilRead) {
  ASSERT_TRUE(Audio::Open(Audio::Backend::Null, Sound::Catalogue()));
  Frames(2);
  EXPECT_TRUE(Audio::PlayMusic(Sound::MenuLoop));
  EXPECT_TRUE(Audio::PlayMusic(Sound::MenuLoop));  // already playing: not listed again
  EXPECT_TRUE(Audio::PlayEffect(Sound::Tap));
  Frames(1);
  EXPECT_TRUE(Audio::PlayEffect(Sound::Hit));
  EXPECT_FALSE(Audio::PlayEffect("Nothing"));  // not in the catalogue: refused, not listed
  EXPECT_FALSE(Audio::PlayMusic("Nothing"));
  EXPECT_EQ(Audio::currentMusic(), Sound::MenuLoop);

  const auto played = Audio::TakePlayed();
  EXPECT_EQ(Names(played),
            (std::vector<std::string>{"music:MenuLoop", "effect:Tap", "effect:Hit"}));
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[1].frame + 1, played[2].frame);
  EXPECT_TRUE(Audio::TakePlayed().empty());

  EXPECT_TRUE(Audio::PlayMusic(Sound::BattleLoop));
  EXPECT_TRUE(Audio::PlayMusic(""));
  EXPECT_EQ(Names(Audio::TakePlayed()), (std::vector<std::string>{"music:BattleLoop"}));
  EXPECT_EQ(Audio::currentMusic(), "");

  // The list keeps the last 256, oldest first, when more were played before it was read.
  const int64_t first = engine::Time::frameCount();
  for (int i = 0; i < 300; ++i) {
    Audio::PlayEffect(i % 2 ? Sound::Hit : Sound::Tap);
    Frames(1);
  }
  const auto last = Audio::TakePlayed();
  ASSERT_EQ(last.size(), 256u);
  EXPECT_EQ(last.front().frame, first + 44);
  EXPECT_EQ(last.back().frame, first + 299);
  EXPECT_EQ(last.back().name, Sound::Hit);
  for (size_t i = 1; i < last.size(); ++i) EXPECT_EQ(last[i].frame, last[i - 1].frame + 1);
  EXPECT_TRUE(Audio::TakePlayed().empty());

  Audio::Close();
  EXPECT_FALSE(Audio::PlayEffect(Sound::Tap));
  EXPECT_TRUE(Audio::TakePlayed().empty());
}

// A missing file, or bytes that are no Ogg Vorbis stream, fail Open on either backend.
TEST_F(AudioTest, AMissingOrBrokenSoundLeavesTheServiceClosed) {
  const std::vector<unsigned char> tap = engine::Assets::ReadBytes("Sounds/Tap", ".ogg");
  TempDir dir;
  engine::Assets::SetOverlay(dir.path);
  engine::Assets::SetPackagedRootsForTests(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The real file's first page (identification header) alone: no last page with a length.
  const std::string firstPage(tap.begin(), tap.begin() + 58);
  struct Case {
    const char* what;
    std::string bytes;  // "" for no file at all
    const char* error;
  };
  const Case cases[] = {
      {"missing", "", "Sounds/Tap"},
      {"not a sound", "not a sound at all, only some text long enough for a page header",
       "no first page"},
      {"cut after its first page", firstPage, "a single page"},
      {"cut short", std::string(tap.begin(), tap.begin() + static_cast<long>(tap.size() * 3 / 4)),
       "cut short"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.path / "Sounds/Tap.ogg");
    if (!c.bytes.empty()) dir.Write("Sounds/Tap.ogg", c.bytes);
    for (const auto backend : {Audio::Backend::Null, Audio::Backend::Mixer}) {
      errors.clear();
      EXPECT_FALSE(Audio::Open(backend, {{"Tap"}, {}})) << c.what;
      EXPECT_FALSE(Audio::isOpen()) << c.what;
      ASSERT_EQ(errors.size(), 1u) << c.what;
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << c.what << ": " << errors[0];
    }
  }
  engine::Assets::SetPackagedRootsForTests(true);
  engine::Assets::SetOverlay({});
}

TEST_F(AudioTest, TheMixerDecodesEveryPackagedSoundAndAppliesVolumesAtOnce) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(Audio::Open(Audio::Backend::Mixer, Sound::Catalogue()))
      << ::testing::PrintToString(errors);
  Audio::SetEffectsVolume(0.25f);
  Audio::SetMusicVolume(7.0f);
  EXPECT_FLOAT_EQ(Audio::effectsVolume(), 0.25f);
  EXPECT_FLOAT_EQ(Audio::musicVolume(), 1.0f);
  // The music's channels take the music volume and only those, the effects' the other one.
  Audio::SetMusicVolume(0.5f);
  for (int c = 0; c < Audio::kMusicVoices; ++c) EXPECT_EQ(Mix_Volume(c, -1), 64) << c;
  for (int c = Audio::kMusicVoices; c < Mix_AllocateChannels(-1); ++c)
    EXPECT_EQ(Mix_Volume(c, -1), 32) << c;
  Audio::SetMusicVolume(1.0f);
  for (const auto& name : Sound::Catalogue().effects) EXPECT_TRUE(Audio::PlayEffect(name)) << name;
  // Decoded effects are larger than their files: the whole catalogue takes more than the
  // 555 KB of files and stays well under a few megabytes.
  EXPECT_EQ(Audio::effectsUndecoded(), 0);
  EXPECT_GT(Audio::loadStats().bytes, 555u * 1024);
  EXPECT_LT(Audio::loadStats().bytes, 8u * 1024 * 1024);
  EXPECT_TRUE(Audio::PlayMusic(Sound::MapLoop, 0.2f));
  Frames(2);
  EXPECT_TRUE(Audio::PlayMusic(Sound::BossLoop, 0.2f));
  Frames(2);
  EXPECT_EQ(Audio::currentMusic(), Sound::BossLoop);
  EXPECT_EQ(Audio::TakePlayed().size(), Sound::Catalogue().effects.size() + 2);
  Audio::Close();
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The start decodes no effect: each is decoded at its first play, which sounds at once, or ahead
// in the frames after DecodeEffectsAhead, one a frame (no frame takes all of them), in the
// catalogue's order, skipping those played meanwhile.
TEST_F(AudioTest, EffectsDecodeAtTheirFirstPlayOrAheadOneAFrame) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto effects = Sound::Catalogue().effects;
  const int count = static_cast<int>(effects.size());
  ASSERT_TRUE(Audio::Open(Audio::Backend::Mixer, Sound::Catalogue()));
  uint64_t effectFiles = 0, musicFiles = 0;
  double seconds = 0;
  for (const auto& name : effects) {
    effectFiles += engine::Assets::ReadBytes("Sounds/" + name, ".ogg").size();
    seconds += Audio::effectSeconds(name);
  }
  for (const auto& name : Sound::Catalogue().music)
    musicFiles += engine::Assets::ReadBytes("Sounds/" + name, ".ogg").size();
  const uint64_t read = Audio::loadStats().bytes;
  EXPECT_EQ(read, effectFiles + musicFiles);  // the files only
  Frames(3);
  EXPECT_EQ(Audio::effectsUndecoded(), count);
  EXPECT_EQ(Audio::loadStats().effectsDecoded, 0);

  ASSERT_TRUE(Audio::PlayEffect(Sound::Hit));  // not yet decoded: decoded now, and it sounds
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Audio::effectsUndecoded(), count - 1);
  EXPECT_GT(Audio::loadStats().bytes, read);
  Audio::DecodeEffectsAhead();
  for (int decoded = 2; decoded <= count; ++decoded) {
    Frames(1);
    EXPECT_EQ(Audio::loadStats().effectsDecoded, decoded);
  }
  Frames(2);
  EXPECT_EQ(Audio::effectsUndecoded(), 0);
  EXPECT_EQ(Audio::loadStats().effectsDecoded, count);
  EXPECT_GT(Audio::loadStats().effectsMilliseconds, 0);
  // The effects' files gave way to their samples in the mixer's format.
  const double samples = seconds * Audio::kMixRate * Audio::kMixChannels * sizeof(int16_t);
  EXPECT_NEAR(static_cast<double>(Audio::loadStats().bytes - musicFiles), samples, samples / 50);
  EXPECT_TRUE(Audio::PlayEffect(Sound::Tap));
  EXPECT_EQ(Mix_Playing(-1), 2);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// An effect whose headers read well but whose sound does not decode: the service opens, the
// effect is refused at its first play with one error naming it, quietly afterwards, and the
// others play.
TEST_F(AudioTest, AnEffectThatDoesNotDecodeIsToldOnceAndTheOthersPlay) {
  std::vector<unsigned char> tap = engine::Assets::ReadBytes("Sounds/Tap", ".ogg");
  // The second page holds the comment and setup headers: scrambled, the decoder cannot start.
  const size_t second = 27 + tap[26] + tap[27];
  ASSERT_LT(second + 200, tap.size());
  ASSERT_EQ(std::string(&tap[second], &tap[second] + 4), "OggS");
  for (size_t i = second + 60; i < second + 200; ++i) tap[i] ^= 0x5a;
  TempDir dir;
  dir.Write("Sounds/Tap.ogg", std::string(tap.begin(), tap.end()));
  engine::Assets::SetOverlay(dir.path);
  std::vector<std::string> warnings;
  engine::Log::SetListenerForTests([&](engine::LogLevel level, std::string_view m) {
    if (level == engine::LogLevel::Error) errors.emplace_back(m);
    if (level == engine::LogLevel::Warning) warnings.emplace_back(m);
  });
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(Audio::Open(Audio::Backend::Mixer, Sound::Catalogue()));
  EXPECT_FALSE(Audio::PlayEffect(Sound::Tap));
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("Sounds/Tap.ogg does not decode"), std::string::npos) << errors[0];
  EXPECT_FALSE(Audio::PlayEffect(Sound::Tap));
  EXPECT_TRUE(Audio::PlayEffect(Sound::Hit));
  Audio::DecodeEffectsAhead();
  Frames(20);
  EXPECT_EQ(Audio::effectsUndecoded(), 0);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(Names(Audio::TakePlayed()), (std::vector<std::string>{"effect:Hit"}));
  Audio::Close();
  engine::Assets::SetOverlay({});
}

// A scene change's music on the silent backend, frame by frame: halfway through the change both
// loops sound, the old one falling and the new one rising, at equal power; at the end only the
// new one; the music volume scales both.
TEST_F(AudioTest, MusicCrossFadesTheOldLoopOutWhileTheNewOneComesIn) {
  ASSERT_TRUE(Audio::Open(Audio::Backend::Null, Sound::Catalogue()));
  Audio::SetMusicVolume(0.5f);
  ASSERT_TRUE(Audio::PlayMusic(Sound::MenuLoop, 1.0f));
  Frames(60);
  ASSERT_EQ(Audio::musicVoices().size(), 1u);
  EXPECT_FLOAT_EQ(Audio::musicVoices()[0].gain, 0.5f);

  ASSERT_TRUE(Audio::PlayMusic(Sound::MapLoop, 1.0f));
  Frames(30);
  auto voices = Audio::musicVoices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].name, Sound::MenuLoop);
  EXPECT_TRUE(voices[0].falling);
  EXPECT_EQ(voices[1].name, Sound::MapLoop);
  EXPECT_FALSE(voices[1].falling);
  EXPECT_NEAR(voices[0].gain, 0.5f * std::sqrt(0.5f), 1e-3);
  EXPECT_NEAR(voices[1].gain, 0.5f * std::sqrt(0.5f), 1e-3);
  // Equal power all the way through: the squares of the gains add up to the volume's square.
  for (int f = 0; f < 29; ++f) {
    Frames(1);
    voices = Audio::musicVoices();
    ASSERT_EQ(voices.size(), 2u) << f;
    EXPECT_NEAR(voices[0].gain * voices[0].gain + voices[1].gain * voices[1].gain, 0.25f, 1e-3);
    EXPECT_LT(voices[0].gain, voices[1].gain);
  }
  Frames(2);
  voices = Audio::musicVoices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].name, Sound::MapLoop);
  EXPECT_FLOAT_EQ(voices[0].gain, 0.5f);

  Audio::SetMusicVolume(0.0f);  // muted: the loop goes on at no gain
  ASSERT_EQ(Audio::musicVoices().size(), 1u);
  EXPECT_EQ(Audio::musicVoices()[0].gain, 0.0f);
  Audio::SetMusicVolume(1.0f);
  ASSERT_TRUE(Audio::PlayMusic("", 0.5f));
  Frames(31);
  EXPECT_TRUE(Audio::musicVoices().empty());
}

// Changes faster than the fade: a loop asked for again while it falls turns round from where it
// is (no second copy, no restart); a third loop within one fade gets a channel of its own while
// the other two go on falling; a change without a fade stops the others at once.
TEST_F(AudioTest, QuickMusicChangesTurnFadesRoundInsteadOfCutting) {
  ASSERT_TRUE(Audio::Open(Audio::Backend::Null, Sound::Catalogue()));
  ASSERT_TRUE(Audio::PlayMusic(Sound::MenuLoop, 0.0f));
  ASSERT_TRUE(Audio::PlayMusic(Sound::MapLoop, 1.0f));
  Frames(15);  // Menu at level 3/4, Map at 1/4
  ASSERT_TRUE(Audio::PlayMusic(Sound::MenuLoop, 1.0f));
  Frames(1);
  auto voices = Audio::musicVoices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].name, Sound::MenuLoop);
  EXPECT_FALSE(voices[0].falling);
  EXPECT_NEAR(voices[0].gain, std::sin((0.75f + 1 / 60.0f) * 1.5707963f), 1e-3);
  EXPECT_TRUE(voices[1].falling);
  Frames(15);  // Map has fallen back to nothing and stopped
  ASSERT_EQ(Audio::musicVoices().size(), 1u);
  EXPECT_EQ(Audio::musicVoices()[0].name, Sound::MenuLoop);

  ASSERT_TRUE(Audio::PlayMusic(Sound::BattleLoop, 1.0f));
  Frames(20);
  ASSERT_TRUE(Audio::PlayMusic(Sound::BossLoop, 1.0f));
  Frames(1);
  voices = Audio::musicVoices();
  ASSERT_EQ(voices.size(), 3u);
  EXPECT_EQ(voices[2].name, Sound::BossLoop);
  EXPECT_TRUE(voices[0].falling);
  EXPECT_TRUE(voices[1].falling);

  ASSERT_TRUE(Audio::PlayMusic(Sound::NarrationLoop, 0.0f));
  voices = Audio::musicVoices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].name, Sound::NarrationLoop);
  EXPECT_FLOAT_EQ(voices[0].gain, 1.0f);
}

// The battle speed is a game time scale: it must not hurry the music's fades.
TEST_F(AudioTest, MusicFadesKeepRealTimeUnderAGameTimeScale) {
  ASSERT_TRUE(Audio::Open(Audio::Backend::Null, Sound::Catalogue()));
  ASSERT_TRUE(Audio::PlayMusic(Sound::MapLoop, 0.0f));
  engine::Time::set_timeScale(3.0f);
  ASSERT_TRUE(Audio::PlayMusic(Sound::BattleLoop, 1.0f));
  Frames(30);
  const auto voices = Audio::musicVoices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_NEAR(voices[1].gain, std::sqrt(0.5f), 1e-3);
  engine::Time::set_timeScale(1.0f);
}

// The mixer decodes a loop the first time it plays and keeps only the two played last decoded.
TEST_F(AudioTest, TheMixerKeepsAtMostTheTwoLastLoopsDecoded) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(Audio::Open(Audio::Backend::Mixer, Sound::Catalogue()));
  EXPECT_EQ(Audio::loadStats().musicBytes, 0u);  // nothing decoded before it plays
  // One second of decoded music in the mixer's format.
  const uint64_t second = Audio::kMixRate * Audio::kMixChannels * sizeof(int16_t);
  ASSERT_TRUE(Audio::PlayMusic(Sound::MenuLoop, 0.0f));
  const uint64_t menu = Audio::loadStats().musicBytes;
  EXPECT_NEAR(static_cast<double>(menu) / second, 38.4, 0.1);  // the menu loop's 38.4 s
  for (const char* loop :
       {Sound::MapLoop, Sound::BattleLoop, Sound::BossLoop, Sound::NarrationLoop, Sound::MapLoop}) {
    ASSERT_TRUE(Audio::PlayMusic(loop, 0.0f)) << loop;
    EXPECT_LE(Audio::loadStats().musicBytes, 2 * menu) << loop;
  }
  // Map and narration are the two kept: going back to the map decoded nothing.
  ASSERT_EQ(Audio::musicVoices().size(), 1u);
  EXPECT_EQ(Audio::musicVoices()[0].name, Sound::MapLoop);
  EXPECT_NEAR(static_cast<double>(Audio::loadStats().musicBytes) / second, 34.29 + 26.67, 0.2);
  // A cross-fade to a loop not decoded: the map starts falling at once while the battle's loop
  // decodes on the worker, waiting at gain 0; then it plays on its channel and rises, and the
  // narration's loop, the third, is no longer kept.
  ASSERT_TRUE(Audio::PlayMusic(Sound::BattleLoop, 5.0f));
  EXPECT_TRUE(Audio::musicDecoding());
  auto voices = Audio::musicVoices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_TRUE(voices[0].falling);
  EXPECT_EQ(voices[1].name, Sound::BattleLoop);
  EXPECT_FALSE(voices[1].falling);
  EXPECT_EQ(voices[1].gain, 0.0f);
  Audio::WaitForMusicDecode();
  EXPECT_FALSE(Audio::musicDecoding());
  ASSERT_EQ(Audio::musicVoices().size(), 2u);
  EXPECT_NEAR(static_cast<double>(Audio::loadStats().musicBytes) / second, 34.29 + 27.43, 0.2);
  EXPECT_GT(Audio::loadStats().musicMilliseconds, 0);
  // Asked for the map again before the battle's loop has risen far: no decode, the map turns.
  ASSERT_TRUE(Audio::PlayMusic(Sound::MapLoop, 5.0f));
  EXPECT_FALSE(Audio::musicDecoding());
  ASSERT_EQ(Audio::musicVoices().size(), 2u);
  EXPECT_FALSE(Audio::musicVoices()[0].falling);
  EXPECT_TRUE(Audio::musicVoices()[1].falling);
  Audio::Close();
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Closing while a first decode still runs waits for it and frees everything.
TEST_F(AudioTest, ClosingDuringAFirstDecodeWaitsForIt) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(Audio::Open(Audio::Backend::Mixer, Sound::Catalogue()));
  ASSERT_TRUE(Audio::PlayMusic(Sound::MenuLoop, 1.0f));
  EXPECT_TRUE(Audio::musicDecoding());
  Audio::Close();
  EXPECT_FALSE(Audio::musicDecoding());
  EXPECT_TRUE(Audio::musicVoices().empty());
  EXPECT_EQ(Audio::loadStats().musicBytes, 0u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
