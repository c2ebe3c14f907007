#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Assets.h"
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

  Audio::Close();
  EXPECT_FALSE(Audio::PlayEffect(Sound::Tap));
  EXPECT_TRUE(Audio::TakePlayed().empty());
}

TEST_F(AudioTest, AMissingOrBrokenSoundLeavesTheServiceClosed) {
  TempDir dir;
  engine::Assets::SetOverlay(dir.path);
  engine::Assets::SetPackagedRootsForTests(false);
  EXPECT_FALSE(Audio::Open(Audio::Backend::Null, {{"Tap"}, {}}));
  EXPECT_FALSE(Audio::isOpen());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Sounds/Tap"), std::string::npos) << errors[0];

  // A file that is there but is no Ogg stream fails to decode in the mixer.
  dir.Write("Sounds/Tap.ogg", "not a sound at all");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(Audio::Open(Audio::Backend::Mixer, {{"Tap"}, {}}));
  EXPECT_FALSE(Audio::isOpen());
  EXPECT_NE(errors.back().find("does not decode"), std::string::npos) << errors.back();
  engine::Assets::SetPackagedRootsForTests(true);
  engine::Assets::SetOverlay({});
}

TEST_F(AudioTest, TheMixerDecodesEveryPackagedSoundAndAppliesVolumesAtOnce) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(Audio::Open(Audio::Backend::Mixer, Sound::Catalogue()))
      << ::testing::PrintToString(errors);
  // Decoded effects are larger than their files: the whole catalogue takes more than the
  // 555 KB of files and stays well under a few megabytes.
  EXPECT_GT(Audio::loadStats().bytes, 555u * 1024);
  EXPECT_LT(Audio::loadStats().bytes, 8u * 1024 * 1024);
  Audio::SetEffectsVolume(0.25f);
  Audio::SetMusicVolume(7.0f);
  EXPECT_FLOAT_EQ(Audio::effectsVolume(), 0.25f);
  EXPECT_FLOAT_EQ(Audio::musicVolume(), 1.0f);
  for (const auto& name : Sound::Catalogue().effects) EXPECT_TRUE(Audio::PlayEffect(name)) << name;
  EXPECT_TRUE(Audio::PlayMusic(Sound::MapLoop, 0.2f));
  Frames(2);
  EXPECT_TRUE(Audio::PlayMusic(Sound::BossLoop, 0.2f));
  Frames(2);
  EXPECT_EQ(Audio::currentMusic(), Sound::BossLoop);
  EXPECT_EQ(Audio::TakePlayed().size(), Sound::Catalogue().effects.size() + 2);
  Audio::Close();
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
