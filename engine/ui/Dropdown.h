#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

// A choice among texts. A click opens the list of options below it, over everything of its
// canvas (a press outside the list closes it); choosing an option sets value and closes.
class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
  };
  std::vector<OptionData> options;
  Ref<Text> captionText;  // shows the chosen option
  SpriteRef itemSprite;   // background of the list and its items (the dropdown's own when unset)
  Event<int> onValueChanged;

  int value() const { return value_; }
  void set_value(int v);              // clamped to the options; fires onValueChanged on change
  void SetValueWithoutNotify(int v);  // clamped, no event
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  void RefreshShownValue();

  void Show();
  void Hide();
  bool isExpanded() const { return static_cast<bool>(list_); }
  GameObject* listObject() const { return list_.get(); }

  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData&) override;

 private:
  int value_ = 0;
  Ref<GameObject> list_;
};

}  // namespace engine
