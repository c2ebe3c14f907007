#pragma once

#include "engine/core/Component.h"

namespace engine {

class Dropdown;
class InputField;
class Scene;
class Slider;
class Text;

// Script of the engine gallery, a packaged scene that shows every piece of the UI kit and reacts
// to the player (the game binary shows it until the game's first scene exists).
class Gallery : public Component {
 public:
  static constexpr const char* kSceneName = "Gallery";
  static constexpr const char* kSceneAsset = "Scenes/Gallery";
  // Builds the gallery as a loaded scene now; throws LoadError / AssetError.
  static Scene* Load();

  void Count_OnClick();
  void Volume_OnChanged();
  void Language_OnChanged();
  void Name_OnChanged();
  int count() const { return count_; }

  Text* text_Count = nullptr;
  Slider* slider_Volume = nullptr;
  Text* text_Volume = nullptr;
  Dropdown* dropdown_Language = nullptr;
  Text* text_Language = nullptr;
  InputField* input_field_Name = nullptr;
  Text* text_Hello = nullptr;

 private:
  int count_ = 0;
};

}  // namespace engine
