// Ten megabytes pasted into the game's two text fields, headless at 540 x 960 and the fixed frame
// step, reached as a player reaches them: the title's name field and the options panel's
// transfer-code field get the paste as the platform delivers it (text events of at most 31
// bytes, all in one frame), and the options panel's Paste button gets it from the clipboard.
// Each row is the worst of five such frames: the events, the frame's step and the draw list a
// window would get.
//   name_field_ms, code_field_ms, paste_button_ms   (goal: every one within one frame, 16.7 ms)
//   build/bench/PasteBench
// Build with -DCMAKE_BUILD_TYPE=RelWithDebInfo (as ./test does) before reading the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "HeadlessGame.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "game/audio/Sounds.h"
#include "game/base/SceneNames.h"
#include "game/presentation/Options.h"
#include "game/screens/OptionsPanel.h"

namespace {

using namespace jewelkin;
using WallClock = std::chrono::steady_clock;

const char* const kRecord =
    R"({"un":"Kin","tf":8,"wn":1,"cn":5,"ml":[5,5,5,0,4,0,0,0,5,3,3,3,2,2],"ky":[5,5]})";

// Ten megabytes of Latin and Japanese, as copied from a long document.
const std::string& TenMegabytes() {
  static const std::string text = [] {
    std::string t;
    const std::string piece = "Jewelkin ジュエルキン 0123456789 ";
    while (t.size() < 10'000'000) t += piece;
    return t;
  }();
  return text;
}

// The game at the title over a record with the tutorial over (see HeadlessGame).
class Game : public bench::HeadlessGame {
 public:
  Game() : HeadlessGame("jewelkin-paste-bench-", kRecord) {
    engine::Audio::Open(engine::Audio::Backend::Null, Sound::Catalogue());
    Options::Load();
    engine::SceneManager::LoadSceneAsync(SceneName::First);
  }

  bool Script(const std::string& text) {
    if (HeadlessGame::Script(text)) return true;
    std::fprintf(stderr, "PasteBench: %s\n", problem().c_str());
    return false;
  }
};

double Ms(WallClock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The paste as text events of at most 31 bytes into the focused field, then the frame.
double PasteIntoField(engine::InputField* field) {
  field->set_text("");
  engine::EventSystem::SetSelected(field);
  engine::Engine::Step(engine::Engine::kFixedStep);
  const std::string& text = TenMegabytes();
  const auto t0 = WallClock::now();
  for (size_t at = 0; at < text.size();) {
    size_t n = std::min<size_t>(31, text.size() - at);
    while (n > 0 && at + n < text.size() &&
           (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
      --n;  // whole characters only, as the platform sends them
    engine::EventSystem::TextInput(std::string_view(text).substr(at, n));
    at += n;
  }
  engine::Engine::Step(engine::Engine::kFixedStep);
  return Ms(WallClock::now() - t0);
}

engine::InputField* Field(const char* name) {
  engine::GameObject* o = engine::GameObject::Find(name);
  return o ? o->GetComponent<engine::InputField>() : nullptr;
}

void BM_Paste(benchmark::State& state) {
  double name = 0, code = 0, button = 0;
  size_t nameKept = 0, codeKept = 0;
  for (auto _ : state) {
    Game g;
    if (!g.Script("wait-for Button_Login 10\nwait 1.5\n")) return state.SkipWithError("title");
    engine::InputField* nameField = Field("InputField_UserName");
    for (int i = 0; i < 5; ++i) name = std::max(name, PasteIntoField(nameField));
    nameKept = nameField->text().size();
    if (!g.Script("wait-clickable Button_Options 5\nclick Button_Options\nwait-for Slider_Music "
                  "5\nwait 1\n"))
      return state.SkipWithError("options");
    engine::InputField* codeField = Field("InputField_TransferCode");
    for (int i = 0; i < 5; ++i) code = std::max(code, PasteIntoField(codeField));
    codeKept = codeField->text().size();
    engine::GameObject* panel = engine::GameObject::Find("Canvas_Options");
    OptionsPanel* options = panel ? panel->GetComponent<OptionsPanel>() : nullptr;
    if (!options) return state.SkipWithError("no options panel");
    for (int i = 0; i < 5; ++i) {
      const auto t0 = WallClock::now();
      options->Paste(TenMegabytes());
      engine::Engine::Step(engine::Engine::kFixedStep);
      button = std::max(button, Ms(WallClock::now() - t0));
    }
  }
  state.counters["name_field_ms"] = name;
  state.counters["name_kept_bytes"] = static_cast<double>(nameKept);
  state.counters["code_field_ms"] = code;
  state.counters["code_kept_bytes"] = static_cast<double>(codeKept);
  state.counters["paste_button_ms"] = button;
}
BENCHMARK(BM_Paste)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
