#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Component.h"
#include "game/presentation/OrientationLayout.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

namespace jewelkin {

// The script of the scene "Login", the title screen: the player types a name and logs in (to the
// opening narration on a new game, else to the main menu); a button opens the maker's web site
// and another wipes the save record after two confirmations.
class Login : public engine::Component {
 public:
  // Names are counted as a player counts them: characters (code points), not bytes.
  static constexpr size_t NAME_LIMIT = 12;

  engine::InputField* input_field_UserName = nullptr;
  engine::Button* button_Login = nullptr;
  // Moved for landscape.
  engine::RectTransform* rect_transform_LoginBackground = nullptr;
  engine::RectTransform* rect_transform_Logo = nullptr;
  engine::RectTransform* rect_transform_Login = nullptr;
  engine::RectTransform* rect_transform_WebSite = nullptr;
  engine::RectTransform* rect_transform_Reset = nullptr;
  engine::RectTransform* rect_transform_Options = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;

  void NameChanged();
  void Login_OnClick();
  void OpenWebSite_OnClick();
  void Options_OnClick();  // the options panel over the title
  void Initialize_OnClick();
  void InitializeConfirmation();
  void InitializeUserData();
  void Cancel();

  // A question of the reset is open or waiting: further presses of the reset button are ignored.
  bool question_pending() const { return question_pending_; }

  // The first `limit` characters of a UTF-8 text (a broken sequence counts as one character).
  static std::string FirstCharacters(const std::string& text, size_t limit);
  static size_t CountCharacters(const std::string& text);
  // The maker's web site, a setting of the build.
  static const char* WebSiteAddress();

 private:
  bool question_pending_ = false;
  OrientationLayout layout_;
};

}  // namespace jewelkin
