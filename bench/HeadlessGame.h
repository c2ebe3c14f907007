// One launch of the game inside a benchmark process, headless at 540 x 960: a data folder of its
// own holding the given record (or none), the fixed clock and seed, a quiet log, a UI without a
// window, and a draw hook that builds every frame's draw list as a window would get it (so a
// screen is measured with its glyphs rendered and its buffers grown). The destructor puts the
// engine back as it found it and removes the folder, so a benchmark may launch many in turn.
// Sounds, options and the first scene are the benchmark's to open (some time them apart).
#pragma once

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/automation/AutomationHooks.h"
#include "engine/automation/ScriptCommand.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UISystem.h"
#include "game/state/CompressionManager.h"
#include "game/state/UserStatus.h"

namespace jewelkin::bench {

class HeadlessGame {
 public:
  // `folder_prefix` names the data folder under the temporary directory; an empty record starts
  // a new player.
  HeadlessGame(const std::string& folder_prefix, const std::string& record_json) {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / (folder_prefix + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    engine::ResetAllForTests();
    engine::Log::SetListenerForTests([](engine::LogLevel, std::string_view) {});
    engine::Clock::SetFixed({2026, 12, 23, 9, 0, 0, 0});
    engine::Random::InitState(7);
    engine::Prefs::Open(dir_);
    if (!record_json.empty()) {
      engine::Prefs::SetString(UserStatus::KEY, CompressionManager::CompressString(record_json));
      engine::Prefs::Save();
    }
    engine::AutomationHooks::saveKey = UserStatus::KEY;
    engine::App::SetScreenSize({540, 960});
    backend_.Open(engine::RenderBackend::Mode::None, 540, 960);
    engine::UISystem::Install(&backend_);
    draw_hook_ = engine::Engine::AddHook(engine::EnginePhase::Draw,
                                         [] { engine::UISystem::BuildDrawList(); });
  }
  ~HeadlessGame() {
    engine::Engine::RemoveHook(draw_hook_);
    engine::Audio::Close();
    engine::ResetAllForTests();
    engine::UISystem::Uninstall();
    backend_.Close();
    engine::Clock::UseSystem();
    engine::Log::SetListenerForTests(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Runs driver commands as a script would; false, with the reason kept, when one fails.
  bool Script(const std::string& text) {
    engine::ScriptParse parse = engine::ParseScript(text);
    if (!parse.error.empty()) {
      problem_ = "script: " + parse.error;
      return false;
    }
    std::ostringstream out, err;
    engine::ScriptRunner runner(std::move(parse.commands), out, err);
    if (runner.Run() != engine::ScriptRunner::kExitOk) {
      problem_ = err.str();
      while (!problem_.empty() && problem_.back() == '\n') problem_.pop_back();
      return false;
    }
    return true;
  }
  // Why the last script failed.
  const std::string& problem() const { return problem_; }

 private:
  std::filesystem::path dir_;
  engine::RenderBackend backend_;
  std::string problem_;
  int draw_hook_ = -1;
};

}  // namespace jewelkin::bench
