#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "game/GameVersion.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = engine::Engine::ParseArguments(args, error);
  if (!options) {
    std::fprintf(stderr, "%s: %s\n", jewelkin::kGameName, error.c_str());
    std::fprintf(stderr,
                 "usage: jewelkin [--headless] [--data-dir DIR] [--assets-overlay DIR] "
                 "[--clock YYYY-MM-DDTHH:MM:SS] [--seed N] [--script FILE] [--frames N]\n");
    return 2;
  }
  if (!engine::Engine::Init(*options)) return 1;
  engine::Log::Info(std::string(jewelkin::kGameName) + " " + jewelkin::GameVersion() +
                    " starting; data folder " + engine::Engine::options().dataDir.string());
  if (!options->headless && options->frames < 0) {
    // The window and its drawing come with the UI layer; until then a windowed start only
    // checks that the engine comes up.
    engine::Log::Info("no window backend in this build; exiting");
    return 0;
  }
  return engine::Engine::Run();
}
