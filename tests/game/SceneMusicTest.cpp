// Every packaged scene says what the music does when it loads: a loop of the game's, or that it
// keeps the loop of the screen under it. A new scene file without a line fails here, before a
// player could hear the previous screen's music go on over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "game/audio/Sounds.h"

namespace jewelkin {
namespace {

namespace fs = std::filesystem;

TEST(SceneMusicTest, EveryPackagedSceneHasOneLineNamingALoopOrKeepingTheMusic) {
  std::vector<std::string> scenes;
  for (const auto& e : fs::directory_iterator(fs::path(JEWELKIN_SOURCE_ASSETS) / "Scenes"))
    if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
  ASSERT_GT(scenes.size(), 10u);
  std::map<std::string, int> lines;
  const std::vector<std::string> loops = Sound::Catalogue().music;
  for (const Sound::SceneMusic& line : Sound::SceneMusicTable()) {
    ++lines[line.scene];
    const std::string loop = line.loop;
    EXPECT_TRUE(loop == Sound::KeepsPlaying ||
                std::find(loops.begin(), loops.end(), loop) != loops.end())
        << line.scene << " names \"" << loop << "\", which is no loop of the game";
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), line.scene), scenes.end())
        << line.scene << " has a music line but no file in assets/Scenes";
  }
  for (const std::string& scene : scenes)
    EXPECT_EQ(lines[scene], 1) << "assets/Scenes/" << scene
                               << ".json needs one line in Sound::SceneMusicTable";
}

TEST(SceneMusicTest, ASceneWithoutALineKeepsTheMusicAndIsLogged) {
  std::vector<std::string> errors;
  engine::Log::SetListenerForTests([&](engine::LogLevel level, std::string_view message) {
    if (level == engine::LogLevel::Error) errors.emplace_back(message);
  });
  EXPECT_EQ(Sound::MusicFor("Nowhere"), Sound::KeepsPlaying);
  engine::Log::SetListenerForTests(nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"Nowhere\" has no music line"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace jewelkin
