#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/presentation/OrientationLayout.h"

namespace engine {
class Button;
class InputField;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace jewelkin {

// The script of the scene "Options": the player's options over the main menu. Every change is
// applied and stored at once (Options::Set); Close unloads the panel.
class OptionsPanel : public engine::Component {
 public:
  engine::Slider* slider_Music = nullptr;
  engine::Slider* slider_Effects = nullptr;
  std::array<engine::Image*, 3> image_Speed{};
  engine::Text* text_Flashing = nullptr;
  engine::InputField* input_field_TransferCode = nullptr;
  engine::RectTransform* rect_transform_Options = nullptr;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Music_OnChanged();
  void Effects_OnChanged();
  void Speed1_OnClick() { SetSpeed(1); }
  void Speed2_OnClick() { SetSpeed(2); }
  void Speed3_OnClick() { SetSpeed(3); }
  void Flashing_OnClick();
  void Close_OnClick();
  // The save transfer code: Export shows the stored record's code and copies it to the
  // clipboard; Paste fills the field from the clipboard; Import checks the code in the field,
  // asks, and replaces the record (the old one kept as a backup), then starts over from the title.
  void Export_OnClick();
  void Paste_OnClick();
  void Import_OnClick();
  // What Paste does with the clipboard's text: into the field, or a dialog saying why not
  // (nothing to paste, or far too long for a code).
  void Paste(std::string_view clipboard);
  // The game kept aside at start-up (KeptData::Newest): brought back after a question (the
  // current one kept as the backup) when it is a playable record, else its transfer code shown.
  // The button shows only while a game is kept.
  void Kept_OnClick();

  // Opens the panel over whatever screen shows (once).
  static void Open();

 private:
  void SetSpeed(int speed);
  // Asks, then replaces the record with the code's and closes the game (the old record kept as
  // TransferCode::BACKUP_KEY).
  static void AskToReplace(const std::string& code, const std::string& title,
                           const std::string& question);
  void Show();
  bool ready_ = false;  // the sliders are set from the stored options before they may store
  OrientationLayout layout_;
};

}  // namespace jewelkin
