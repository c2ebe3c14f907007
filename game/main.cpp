#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/automation/AutomationHooks.h"
#include "engine/automation/HelpText.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/render/RenderBackend.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Gallery.h"
#include "engine/ui/UISystem.h"
#include "game/GameVersion.h"
#include "game/audio/Sounds.h"
#include "game/base/SceneNames.h"
#include "game/options/TransferCode.h"
#include "game/presentation/Options.h"
#include "game/state/CompressionManager.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace {
// The scene the game starts from; until it is packaged the engine gallery is shown.
constexpr const char* kFirstScene = jewelkin::SceneName::First;
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = engine::Engine::ParseArguments(args, error);
  if (!options) {
    std::fprintf(stderr, "%s: %s\n%s", jewelkin::kGameName, error.c_str(),
                 engine::Engine::Usage().c_str());
    return engine::ScriptRunner::kExitFailed;
  }
  if (options->help) {
    std::fputs(engine::LaunchHelpText().c_str(), stdout);
    return 0;
  }
  // The engine knows the game only by what it is told here.
  options->gameName = jewelkin::kGameName;
  engine::AutomationHooks::saveKey = jewelkin::UserStatus::KEY;
  if (!engine::Engine::Init(*options)) return 1;
  // Scripts read the save record through the game's own reader.
  engine::AutomationHooks::decodeSave = [](const std::string& stored) {
    return jewelkin::CompressionManager::DecompressString(stored);
  };
  // Nothing the player did may live only in memory when the game stops or goes to the
  // background: the record is written then (quietly; the header may be gone).
  engine::App::AddSuspendHook([] {
    // After a transfer code was imported the record in memory is the replaced one.
    if (jewelkin::GameStatus::user_status && !jewelkin::TransferCode::restart_pending) {
      jewelkin::GameStatus::user_status->Store();
      if (!engine::Prefs::Save() && !engine::Prefs::StoreRefused())
        engine::Log::Error("the save record could not be written");
    }
  });
  engine::Log::Info(std::string(jewelkin::kGameName) + " " + jewelkin::GameVersion() +
                    " starting; data folder " + engine::Engine::options().dataDir.string());

  // A real window unless headless. Headless frames draw nothing (screenshots render on demand),
  // so scripted runs go as fast as the logic allows; without a display the game still runs.
  engine::RenderBackend backend;
  const engine::Vec2 size = engine::App::screenSize();
  const int w = size.x > 0 ? static_cast<int>(size.x) : 540,
            h = size.y > 0 ? static_cast<int>(size.y) : 960;
  try {
    backend.Open(
        options->headless ? engine::RenderBackend::Mode::None : engine::RenderBackend::Mode::Window,
        w, h, jewelkin::kGameName);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("no window (") + e.what() + "); drawing offscreen");
    backend.Open(engine::RenderBackend::Mode::Offscreen, w, h);
  }
  if (backend.mode() != engine::RenderBackend::Mode::None)
    engine::App::SetScreenSize(
        {static_cast<float>(backend.width()), static_cast<float>(backend.height())});
  engine::UISystem::Install(&backend);

  // Sound: the real mixer with a window, the silent backend headless (JEWELKIN_AUDIO=mixer or
  // =null overrides). Without an audio device the game goes on silently, keeping the list of
  // what it played all the same.
  const char* audioChoice = std::getenv("JEWELKIN_AUDIO");
  const std::string audio = audioChoice ? audioChoice : "";
  const bool mixer = audio == "mixer" || (audio != "null" && !options->headless);
  if (!engine::Audio::Open(mixer ? engine::Audio::Backend::Mixer : engine::Audio::Backend::Null,
                           jewelkin::Sound::Catalogue()) &&
      (!mixer || !engine::Audio::Open(engine::Audio::Backend::Null, jewelkin::Sound::Catalogue())))
    engine::Log::Error("audio: the sounds could not be loaded; the game runs without them");
  if (engine::Audio::isOpen()) {
    const auto& load = engine::Audio::loadStats();
    engine::Log::Info(
        std::string("audio: ") +
        (engine::Audio::backend() == engine::Audio::Backend::Mixer ? "mixer" : "silent") +
        ", every sound read in " + std::to_string(load.milliseconds) + " ms, " +
        std::to_string(load.bytes / 1024) + " KB (effects decoded once the title takes taps)");
  }
  jewelkin::Options::Load();
  jewelkin::Sound::InstallTapSound();

  // JEWELKIN_GALLERY=1 shows the engine gallery even when the game's scenes exist.
  const char* gallery = std::getenv("JEWELKIN_GALLERY");
  const bool forceGallery = gallery && std::string(gallery) == "1";
  if (!forceGallery && engine::Assets::Exists(std::string("Scenes/") + kFirstScene, ".json")) {
    engine::SceneManager::LoadSceneAsync(kFirstScene);
  } else {
    try {
      engine::Gallery::Load();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("gallery: ") + e.what());
    }
  }
  const int status = options->script.empty()
                         ? engine::Engine::Run()
                         : engine::RunScriptFile(options->script, std::cout, std::cerr);
  // Whatever ended the run (the window closed, a script's quit, a frame limit), the record as
  // the player left it is written.
  engine::App::Suspend();
  engine::Audio::Close();
  // Then everything the run built is freed (scenes and their objects, the frames of routines
  // still running, the game's managers and stores, the fonts), so that the leak check of the
  // sanitizer build sees nothing but real leaks.
  engine::ResetAllForTests();
  engine::FontLibrary::Shutdown();
  engine::UISystem::Uninstall();
  return status;
}
