#include "game/screens/OptionsPanel.h"

#include <cmath>

#include "engine/core/ScriptRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/options/Options.h"
#include "game/presentation/SceneController.h"
#include "game/presentation/SceneNames.h"

namespace jewelkin {
namespace {

const auto kRegistration = engine::ScriptClass<OptionsPanel>("OptionsPanel")
                               .Reference("Slider_Music", &OptionsPanel::slider_Music)
                               .Reference("Slider_Effects", &OptionsPanel::slider_Effects)
                               .Reference("Button_Speed1", &OptionsPanel::image_Speed, 0)
                               .Reference("Button_Speed2", &OptionsPanel::image_Speed, 1)
                               .Reference("Button_Speed3", &OptionsPanel::image_Speed, 2)
                               .Reference("Text_Flashing", &OptionsPanel::text_Flashing)
                               .Handler("Music_OnChanged", &OptionsPanel::Music_OnChanged)
                               .Handler("Effects_OnChanged", &OptionsPanel::Effects_OnChanged)
                               .Handler("Speed1_OnClick", &OptionsPanel::Speed1_OnClick)
                               .Handler("Speed2_OnClick", &OptionsPanel::Speed2_OnClick)
                               .Handler("Speed3_OnClick", &OptionsPanel::Speed3_OnClick)
                               .Handler("Flashing_OnClick", &OptionsPanel::Flashing_OnClick)
                               .Handler("Close_OnClick", &OptionsPanel::Close_OnClick);

}  // namespace

void OptionsPanel::Start() {
  const Options& o = Options::current();
  slider_Music->set_value(static_cast<float>(o.music_volume));
  slider_Effects->set_value(static_cast<float>(o.effects_volume));
  ready_ = true;
  Show();
}

void OptionsPanel::Show() {
  const Options& o = Options::current();
  // The chosen speed stands out; the others are dimmed.
  for (int i = 0; i < 3; ++i)
    image_Speed[static_cast<size_t>(i)]->color = i + 1 == o.battle_speed
                                                     ? engine::Color(1, 0.85f, 0.3f, 1)
                                                     : engine::Color(0.75f, 0.75f, 0.75f, 1);
  text_Flashing->set_text(o.reduced_flashing ? "ON / オン" : "OFF / オフ");
}

void OptionsPanel::Music_OnChanged() {
  if (!ready_) return;
  Options o = Options::current();
  o.music_volume = static_cast<int>(std::lround(slider_Music->value()));
  Options::Set(o);
}

void OptionsPanel::Effects_OnChanged() {
  if (!ready_) return;
  Options o = Options::current();
  o.effects_volume = static_cast<int>(std::lround(slider_Effects->value()));
  Options::Set(o);
}

void OptionsPanel::SetSpeed(int speed) {
  Options o = Options::current();
  o.battle_speed = speed;
  Options::Set(o);
  Show();
}

void OptionsPanel::Flashing_OnClick() {
  Options o = Options::current();
  o.reduced_flashing = !o.reduced_flashing;
  Options::Set(o);
  Show();
}

void OptionsPanel::Close_OnClick() {
  SceneController::UnloadScene(SceneName::Options);
}

void OptionsPanel::Open() {
  SceneController::LoadSceneBackground(SceneName::Options);
}

}  // namespace jewelkin
