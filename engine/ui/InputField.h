#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

// A one-line text field. A press focuses it (the platform's text input and IME open); typed
// text is appended up to characterLimit UTF-16 units (0: up to kMaxLength), an IME composition is
// shown after the text until it is committed, backspace removes the last character, return ends
// the edit. The text element shows the text as typed (rich-text tags are not interpreted); the
// placeholder shows while the text is empty.
//
// Typing costs time in proportion to what is typed, never to what the field holds: a full field
// refuses further text before looking at it, and what fits is appended in place (to the field and
// to its text element), so a paste of megabytes arriving as thousands of text events stays
// within one frame. The text element lays the text out once, when it is next drawn.
class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;
  // Also a limit in characters (code points), as a player counts them (0: none).
  int maxCharacters = 0;
  // The most any field holds, whatever its limit: a field is one line a player reads.
  static constexpr int kMaxLength = 65536;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // The text's length in UTF-16 units (what characterLimit counts).
  size_t length() const { return units_; }
  // The limit in force: characterLimit, or kMaxLength when that is 0 or more.
  size_t limit() const;
  void set_text(std::string value);  // cut to the limit; fires onValueChanged on change
  const std::string& composition() const { return composition_; }
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData&) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(std::string_view utf8) override;
  void OnTextEditing(std::string_view composition, int cursor) override;
  void OnKey(int sdlKeycode) override;

 private:
  void Refresh();
  // Appends what fits of `add` in place; true when anything was added.
  bool Append(std::string_view add);
  std::string text_;
  size_t units_ = 0;  // UTF-16 units of text_
  size_t chars_ = 0;  // characters of text_
  std::string composition_;
  bool focused_ = false;
  Ref<GameObject> caret_;
  Ref<GameObject> underline_;  // under the IME composition
};

}  // namespace engine
