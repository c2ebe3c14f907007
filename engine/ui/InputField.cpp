#include "engine/ui/InputField.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/ScreenKeyboard.h"
#include "engine/platform/Time.h"
#include "engine/text/Utf.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFileFields.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

bool IsControl(char32_t c) {
  return c < 0x20 || c == 0x7F;
}

}  // namespace

size_t InputField::limit() const {
  return characterLimit > 0 && characterLimit < kMaxLength ? static_cast<size_t>(characterLimit)
                                                           : static_cast<size_t>(kMaxLength);
}

// Appends the characters of add while the text stays within the limit; drops control characters
// (a field is one line). Stops at the first character that does not fit, so the cost follows
// what is kept, plus the control characters skipped.
bool InputField::Append(std::string_view add) {
  const size_t max = limit();
  const size_t maxChars = maxCharacters > 0 ? static_cast<size_t>(maxCharacters) : SIZE_MAX;
  const size_t before = text_.size();
  for (size_t i = 0; i < add.size() && units_ < max && chars_ < maxChars;) {
    const size_t at = i;
    const char32_t c = Utf::Next(add, i);
    if (IsControl(c)) continue;
    const size_t n = static_cast<size_t>(Utf::Utf16Length(c));
    if (units_ + n > max) break;
    // A well-formed character is copied as it came; a broken byte becomes U+FFFD.
    if (c == 0xFFFD && !(i - at == 3 && add.substr(at, 3) == "\xEF\xBF\xBD"))
      Utf::Append(text_, c);
    else
      text_.append(add.substr(at, i - at));
    units_ += n;
    ++chars_;
  }
  return text_.size() != before;
}

void InputField::Awake() {
  Selectable::Awake();
  if (Text* t = textComponent.get()) t->supportRichText = false;
  Refresh();
}

void InputField::set_text(std::string value) {
  std::string was = std::move(text_);
  const size_t wasUnits = units_, wasChars = chars_;
  text_.clear();
  units_ = chars_ = 0;
  Append(value);
  if (text_ == was) {
    units_ = wasUnits;
    chars_ = wasChars;
    Refresh();
    return;
  }
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) {
    // Set again here because the label may have been attached after Awake; typed markup should
    // stay plain text.
    t->supportRichText = false;
    t->set_text(text_ + composition_);
  }
  if (Graphic* p = placeholder.get()) p->enabled = text_.empty() && composition_.empty();
}

void InputField::ActivateInputField() {
  EventSystem::SetSelected(this);
}

void InputField::DeactivateInputField() {
  // The check keeps this field from clearing another one's selection.
  if (EventSystem::selected() == this) EventSystem::SetSelected(nullptr);
}

void InputField::OnPointerClick(const PointerEventData&) {
  if (interactable) ActivateInputField();
}

void InputField::OnSelect() {
  if (!interactable) {
    // Gives the selection straight back. focused_ is still false, so the OnDeselect this causes
    // returns early and onEndEdit does not fire.
    EventSystem::SetSelected(nullptr);
    return;
  }
  focused_ = true;
  // The keyboard (and the IME's candidates) come up at the field's place on the screen.
  SDL_Rect area{0, 0, 0, 0};
  Mat4 m;
  if (UISystem::LocalToScreen(transform(), m)) {
    const Rect r = transform().rect();
    const Vec3 a = m.MultiplyPoint(Vec3{r.xMin(), r.yMin(), 0});
    const Vec3 b = m.MultiplyPoint(Vec3{r.xMax(), r.yMax(), 0});
    // The projection may flip an axis, so min and fabs make the area independent of which corner
    // comes first.
    area.x = static_cast<int>(std::floor(std::min(a.x, b.x)));
    area.y = static_cast<int>(std::floor(std::min(a.y, b.y)));
    area.w = static_cast<int>(std::ceil(std::fabs(b.x - a.x)));
    area.h = static_cast<int>(std::ceil(std::fabs(b.y - a.y)));
  }
  ScreenKeyboard::Open(area);
}

void InputField::OnDeselect() {
  if (!focused_) return;
  // Cleared before onEndEdit runs, so a handler sees the field as no longer focused. An unfinished
  // composition is discarded, not committed.
  focused_ = false;
  ScreenKeyboard::Close();
  if (!composition_.empty()) {
    composition_.clear();
    Refresh();
  }
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // If the field is selected, this leads through OnDeselect and so raises onEndEdit.
  DeactivateInputField();
  if (caret_) caret_->SetActive(false);
  if (underline_) underline_->SetActive(false);
}

void InputField::OnTextInput(std::string_view utf8) {
  if (!focused_ || !interactable) return;
  const bool hadComposition = !composition_.empty();
  composition_.clear();
  // A full field refuses before reading a byte of what came.
  if (units_ >= limit() || (maxCharacters > 0 && chars_ >= static_cast<size_t>(maxCharacters))) {
    if (hadComposition) Refresh();
    return;
  }
  const size_t before = text_.size();
  if (!Append(utf8)) {
    if (hadComposition) Refresh();
    return;
  }
  Text* t = textComponent.get();
  // A text element of its own kind may treat its text otherwise: it gets the whole text.
  if (t && typeid(*t) == typeid(Text) && !hadComposition && t->text().size() == before) {
    // The element shows exactly the text before this event: only the new part is added.
    t->AppendText(std::string_view(text_).substr(before));
    if (Graphic* p = placeholder.get()) p->enabled = false;
  } else {
    Refresh();
  }
  onValueChanged.Invoke(text_);
}

void InputField::OnTextEditing(std::string_view composition, int) {
  if (!focused_ || !interactable) return;
  // Each call replaces the whole composition. The limit applies on commit, and no change event is
  // raised here.
  composition_.assign(composition);
  Refresh();
}

void InputField::OnKey(int key) {
  if (!focused_ || !interactable) return;
  if (key == SDLK_BACKSPACE && composition_.empty() && !text_.empty()) {
    // Remove the last whole character.
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    units_ -= static_cast<size_t>(Utf::CountUtf16(std::string_view(text_).substr(cut)));
    --chars_;
    text_.erase(cut);
    Refresh();
    onValueChanged.Invoke(text_);
  } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
    DeactivateInputField();
  }
}

void InputField::Update() {
  Selectable::Update();
  // The caret: a thin bar after the last character, blinking twice a second while focused.
  Text* t = textComponent.get();
  if (!t) return;
  if (!caret_) {
    GameObject* c = GameObject::Create("Caret", t->gameObject());
    c->AddComponent<Image>()->raycastTarget = false;
    // With the pivot at the lower left, the position set below is the bar's lower left corner.
    c->transform().set_pivot({0, 0});
    caret_ = c;
  }
  // Shown in the first half of each second: on at 3.2, off at 3.7.
  const bool blinkOn = std::fmod(Time::unscaledTime(), 1.0) < 0.5;
  caret_->SetActive(focused_ && blinkOn);
  if (!focused_) return;
  const auto& qs = t->quads();
  const Rect r = t->transform().rect();
  const float fs = static_cast<float>(t->fontSize);
  // For an empty label the bar is centred vertically: at font size 20 it starts 12 below the
  // centre and is 24 high.
  float x = r.xMin(), y = r.center().y - fs * 0.6f;
  if (!qs.empty()) {
    const TextQuad& last = qs.back();
    x = last.pen.x + last.advance;
    y = last.pen.y - fs * 0.25f;
  } else if (t->alignment == TextAnchor::MiddleCenter || t->alignment == TextAnchor::UpperCenter ||
             t->alignment == TextAnchor::LowerCenter) {
    x = r.center().x;
  }
  const float h = fs * 1.2f;
  RectTransform& ct = caret_->transform();
  ct.set_anchorMin({0.5f, 0.5f});
  ct.set_anchorMax({0.5f, 0.5f});
  ct.set_sizeDelta({std::max(2.f, t->fontSize / 12.f), h});
  // The parent's pivot is its local origin: anchored positions are offsets from the centre.
  const Vec2 c = r.center();
  ct.set_anchoredPosition({x - c.x + 2, y - c.y});
  if (auto* img = caret_->GetComponent<Image>()) img->color = t->color;

  // The composition not yet committed is underlined.
  if (!underline_) {
    GameObject* u = GameObject::Create("Composition", t->gameObject());
    u->AddComponent<Image>()->raycastTarget = false;
    u->transform().set_pivot({0, 0});
    underline_ = u;
  }
  // Quads are indexed by UTF-16 units here, so the committed length is the index of the first
  // composed glyph. If there are too few quads, the underline stays hidden.
  const size_t start = Utf::CountUtf16(text_);
  underline_->SetActive(!composition_.empty() && start < qs.size());
  if (composition_.empty() || start >= qs.size()) return;
  const TextQuad& first = qs[start];
  const TextQuad& last = qs.back();
  RectTransform& ut = underline_->transform();
  ut.set_anchorMin({0.5f, 0.5f});
  ut.set_anchorMax({0.5f, 0.5f});
  // Reaches to the end of the last glyph: pens at 40 and 60 with a last advance of 10 give a width
  // of 30.
  ut.set_sizeDelta({last.pen.x + last.advance - first.pen.x, std::max(2.f, fs / 16.f)});
  ut.set_anchoredPosition({first.pen.x - c.x, first.pen.y - fs * 0.15f - c.y});
  if (auto* img = underline_->GetComponent<Image>()) img->color = t->color;
}

// ---- The "InputField" component of scene and template files ----
namespace {

using namespace uifile;

const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register(
      "InputField", [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
        FieldReader f(j);
        auto* c = o.AddComponent<InputField>();
        ReadSelectable(f, *c);
        c->characterLimit = f.Int("characterLimit", 0);
        if (c->characterLimit < 0) throw LoadError("\"characterLimit\" must be 0 or more");
        // Captured by value below, so the callback owns its copy of the text.
        const std::string text = f.String("text");
        BindHandlers(f, "onValueChanged", ctx, c->onValueChanged, Ignoring<const std::string&>());
        BindHandlers(f, "onEndEdit", ctx, c->onEndEdit, Ignoring<const std::string&>());
        // The label is attached before set_text, so the first text shows in it, already cut to
        // characterLimit.
        BindPath<Text>(o, f, "textComponent", ctx, [c, text](Text* t) {
          c->textComponent = t;
          c->set_text(text);
        });
        BindPath<Graphic>(o, f, "placeholder", ctx, [c](Graphic* g) {
          c->placeholder = g;
          // Sets the same text again just for the refresh, which shows or hides the new
          // placeholder.
          c->set_text(c->text());
        });
        f.Finish();
        return c;
      });
  return true;
}();

}  // namespace

}  // namespace engine
