// Scene and template files build the UI kit through these factories; the field names are listed
// in docs/ENGINE.md ("Text, drawing and UI").
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/LoadError.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/ReferenceBinder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Binds "Class.Method" (or a list of them) to a listener of ev.
template <typename Ev, typename Wrap>
void BindHandlers(FieldReader& f, const char* key, LoadContext& ctx, Ev& ev, Wrap wrap) {
  // The raw value is taken because the field may be a string or a list. Without the field, the
  // event gets no listener.
  const Json* raw = f.Raw(key);
  if (!raw) return;
  // Shared by both forms, so a list entry that is not a string fails with the same message as a
  // single wrong value.
  auto bindOne = [&](const Json& h) {
    if (!h.is_string())
      throw LoadError(std::string("\"") + key + "\" must be \"Class.Method\" or a list of them");
    // The callback holds ev by reference, so the component owning the event must still exist when
    // the context runs it. The wrapper is copied, as it is a temporary of the caller.
    ctx.BindHandler(h.get<std::string>(),
                    [&ev, wrap](LoadContext::Action a) { ev.AddListener(wrap(std::move(a))); });
  };
  if (raw->is_array()) {
    for (const Json& h : *raw) bindOne(h);
  } else {
    bindOne(*raw);
  }
}

// For events without arguments: the action already has the right form and is passed on unchanged.
auto Plain() {
  return [](LoadContext::Action a) { return a; };
}
// For events with an argument of type T: handlers named in a file take no argument, so the
// listener accepts the value and drops it.
template <typename T>
auto Ignoring() {
  // The inner lambda keeps its own copy of the action, because it lives on in the event after this
  // call has returned.
  return [](LoadContext::Action a) { return [a](T) { a(); }; };
}

// A child found by path once the file is built; a missing one is logged with the node path.
template <typename T, typename Assign>
void BindPath(GameObject& o, FieldReader& f, const char* key, LoadContext& ctx, Assign assign) {
  // An absent field is no error: the reference keeps its default and nothing is logged.
  if (!f.Has(key)) return;
  const std::string path = f.String(key);
  // One binder serves all the references of an object. It runs them in the order they were added,
  // which factories with several paths can rely on.
  ReferenceBinder* binder = o.GetComponent<ReferenceBinder>();
  if (!binder) binder = o.AddComponent<ReferenceBinder>();
  // The location is put together now, while the context still points at this node; the callback
  // runs later and keeps the finished text rather than the context.
  const std::string where = ctx.file() + ": " + ctx.nodePath() + ": \"" + key + "\"";
  GameObject* self = &o;
  // Runs from ReferenceBinder::Awake. All that it needs is captured by value, since the reader and
  // the key do not outlast the factory call.
  binder->Add([self, path, where, assign] {
    // A path of "." names the object itself, so a component can refer to another one beside it.
    RectTransform* t = path == "." ? &self->transform() : self->transform().Find(path);
    T* target = nullptr;
    // Find already yields a RectTransform; any other type is looked up as a component on the
    // object found.
    if constexpr (std::is_same_v<T, RectTransform>)
      target = t;
    else
      target = t ? t->gameObject()->GetComponent<T>() : nullptr;
    // The message tells the two failures apart: no node at the path, or a node that lacks the
    // wanted component. Either way assign is skipped, and the load continues with the reference as
    // it was.
    if (!target) {
      Log::Error(where + ": no " + (t ? "suitable component at " : "child ") + "\"" + path + "\"");
      return;
    }
    assign(target);
  });
}

// An absent field and an empty path both mean no sprite and give null.
SpriteRef ReadSprite(FieldReader& f, const char* key) {
  if (!f.Has(key)) return nullptr;
  const std::string path = f.String(key);
  if (path.empty()) return nullptr;
  return SpriteStore::Get(path);  // a missing sprite fails the load, naming its path
}

// Reads the fields shared by the pressable controls. The colours default to the values the
// component already has, so the defaults of the class stay in one place.
void ReadSelectable(FieldReader& f, Selectable& s) {
  s.interactable = f.Bool("interactable", true);
  s.normalColor = f.Colour("normalColor", s.normalColor);
  s.pressedColor = f.Colour("pressedColor", s.pressedColor);
  s.disabledColor = f.Colour("disabledColor", s.disabledColor);
  // With "none", ApplyTint sets the graphic's tint to white in all states.
  s.tintTransition = f.Choice("transition", {"tint", "none"}, "tint") == "tint";
}

TextAnchor ReadAnchor(FieldReader& f) {
  // The order must match the TextAnchor enum, because the index found below is cast to it:
  // "LowerLeft" is index 6.
  static const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                "MiddleLeft", "MiddleCenter", "MiddleRight",
                                "LowerLeft",  "LowerCenter",  "LowerRight"};
  const std::string a = f.Choice(
      "alignment",
      {names[0], names[1], names[2], names[3], names[4], names[5], names[6], names[7], names[8]},
      "UpperLeft");
  for (int i = 0; i < 9; ++i)
    if (a == names[i]) return static_cast<TextAnchor>(i);
  // Reached only if Choice returns a text outside the list.
  return TextAnchor::UpperLeft;
}

// Its constructor registers one factory per component name. A factory reads its fields, adds the
// component to the given object and returns it; references to other nodes are left to BindPath,
// because those nodes may not be built yet.
struct Registrar {
  Registrar() {
    ComponentRegistry::Register("Canvas",
                                [](GameObject& o, const Json& j, LoadContext&) -> Component* {
                                  FieldReader f(j);
                                  auto* c = o.AddComponent<Canvas>();
                                  c->sortOrder = f.Int("sortOrder", 0);
                                  f.Finish();
                                  return c;
                                });
    ComponentRegistry::Register(
        "CanvasScaler", [](GameObject& o, const Json& j, LoadContext&) -> Component* {
          FieldReader f(j);
          auto* c = o.AddComponent<CanvasScaler>();
          // Without the field, the layout is made for a portrait screen of 1080 by 1920 units.
          c->referenceResolution = f.Vector2("referenceResolution", {1080, 1920});
          f.Finish();
          return c;
        });
    ComponentRegistry::Register(
        "Image", [](GameObject& o, const Json& j, LoadContext&) -> Component* {
          FieldReader f(j);
          // Read before the component is added, so a sprite that cannot be loaded throws while the
          // object has no Image yet.
          SpriteRef sprite = ReadSprite(f, "sprite");
          auto* c = o.AddComponent<Image>();
          c->sprite = std::move(sprite);
          c->color = f.Colour("color", Color::White());
          c->raycastTarget = f.Bool("raycastTarget", true);
          const std::string type = f.Choice("type", {"simple", "sliced", "filled"}, "simple");
          // Choice limits the text to the three names, so the last branch stands for "simple".
          c->type = type == "sliced"   ? Image::Type::Sliced
                    : type == "filled" ? Image::Type::Filled
                                       : Image::Type::Simple;
          // The fill fields are read for all image types, so a file may give them without "filled"
          // and code can switch the type later.
          const std::string method =
              f.Choice("fillMethod", {"horizontal", "vertical", "radial"}, "horizontal");
          c->fillMethod = method == "vertical" ? Image::FillMethod::Vertical
                          : method == "radial" ? Image::FillMethod::Radial360
                                               : Image::FillMethod::Horizontal;
          c->fillOrigin = f.Int("fillOrigin", 0);
          c->fillAmount = f.Float("fillAmount", 1);
          c->fillClockwise = f.Bool("fillClockwise", true);
          // Comes after the sprite and the type are set, because the call takes no argument and
          // can work only from the component's state.
          if (f.Bool("nativeSize", false)) c->SetNativeSize();
          f.Finish();
          return c;
        });
    ComponentRegistry::Register(
        "Text", [](GameObject& o, const Json& j, LoadContext&) -> Component* {
          FieldReader f(j);
          auto* c = o.AddComponent<Text>();
          c->set_text(f.String("text"));
          c->fontSize = f.Int("fontSize", 14);
          // The bounds are inclusive: 1 and 500 load, while 0 and 501 throw.
          if (c->fontSize < 1 || c->fontSize > 500) throw LoadError("\"fontSize\" must be 1..500");
          c->color = f.Colour("color", Color::White());
          c->alignment = ReadAnchor(f);
          const std::string style =
              f.Choice("fontStyle", {"normal", "bold", "italic", "boldAndItalic"}, "normal");
          // Bold and italic are one enum value here, and EnsureLayout splits it into two flags;
          // "boldAndItalic" sets both.
          c->fontStyle = style == "bold"            ? Text::FontStyle::Bold
                         : style == "italic"        ? Text::FontStyle::Italic
                         : style == "boldAndItalic" ? Text::FontStyle::BoldAndItalic
                                                    : Text::FontStyle::Normal;
          c->lineSpacing = f.Float("lineSpacing", 1);
          c->supportRichText = f.Bool("richText", true);
          // By default lines wrap at the rectangle's width and what does not fit its height is
          // cut; "overflow" lifts either limit on its own.
          c->horizontalOverflow =
              f.Choice("horizontalOverflow", {"wrap", "overflow"}, "wrap") == "wrap"
                  ? Text::HorizontalWrapMode::Wrap
                  : Text::HorizontalWrapMode::Overflow;
          c->verticalOverflow =
              f.Choice("verticalOverflow", {"truncate", "overflow"}, "truncate") == "truncate"
                  ? Text::VerticalWrapMode::Truncate
                  : Text::VerticalWrapMode::Overflow;
          c->raycastTarget = f.Bool("raycastTarget", false);
          f.Finish();
          return c;
        });
    ComponentRegistry::Register("Gradient",
                                [](GameObject& o, const Json& j, LoadContext&) -> Component* {
                                  FieldReader f(j);
                                  auto* c = o.AddComponent<Gradient>();
                                  // Both colours default to white, which leaves the text's colour
                                  // unchanged when Text::Draw multiplies them in.
                                  c->topColor = f.Colour("top", Color::White());
                                  c->bottomColor = f.Colour("bottom", Color::White());
                                  f.Finish();
                                  return c;
                                });
    ComponentRegistry::Register(
        "Button", [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
          FieldReader f(j);
          auto* c = o.AddComponent<Button>();
          ReadSelectable(f, *c);
          BindHandlers(f, "onClick", ctx, c->onClick, Plain());
          // Optional: without it, Selectable tints the graphic on the button's own object. A
          // target bound here takes precedence, whether or not Selectable::Awake has already
          // picked that one.
          BindPath<Graphic>(o, f, "target", ctx, [c](Graphic* g) { c->targetGraphic = g; });
          f.Finish();
          return c;
        });
    ComponentRegistry::Register(
        "Slider", [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
          FieldReader f(j);
          auto* c = o.AddComponent<Slider>();
          ReadSelectable(f, *c);
          // Set before the range and the value, because set_value rounds only if the flag is
          // already on.
          c->wholeNumbers = f.Bool("wholeNumbers", false);
          // The range comes before the value, or the value would be clamped to the default 0 to 1.
          // For 5 to 10, the initial 0 first becomes 1, then 5, and the file's value is applied
          // last.
          c->set_minValue(f.Float("min", 0));
          c->set_maxValue(f.Float("max", 1));
          c->set_value(f.Float("value", 0));
          // Bound after the value is set, so the steps above do not call the handlers named in the
          // file.
          BindHandlers(f, "onValueChanged", ctx, c->onValueChanged, Ignoring<float>());
          // The value is already known when the fill is found, so the fill is placed at once
          // rather than at the next Update.
          BindPath<RectTransform>(o, f, "fill", ctx, [c](RectTransform* t) {
            c->fillRect = t;
            c->UpdateVisuals();
          });
          BindPath<RectTransform>(o, f, "handle", ctx, [c](RectTransform* t) {
            c->handleRect = t;
            c->UpdateVisuals();
          });
          f.Finish();
          return c;
        });
    ComponentRegistry::Register(
        "Dropdown", [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
          FieldReader f(j);
          auto* c = o.AddComponent<Dropdown>();
          ReadSelectable(f, *c);
          if (const Json* opts = f.Raw("options")) {
            // A wrong type is reported here with the field's name, both for the list itself and
            // for its entries.
            if (!opts->is_array()) throw LoadError("\"options\" must be a list of texts");
            for (const Json& t : *opts) {
              if (!t.is_string()) throw LoadError("\"options\" must be a list of texts");
              c->options.push_back({t.get<std::string>()});
            }
          }
          // Kept in a local because it is used twice: directly below and in the caption callback,
          // which runs after the reader is gone.
          const int value = f.Int("value", 0);
          c->itemSprite = ReadSprite(f, "itemSprite");
          BindHandlers(f, "onValueChanged", ctx, c->onValueChanged, Ignoring<int>());
          // The value is applied again once the caption text is known, since the call at the end
          // of the factory comes before captionText is set.
          BindPath<Text>(o, f, "caption", ctx, [c, value](Text* t) {
            c->captionText = t;
            c->SetValueWithoutNotify(value);
          });
          // Follows the options, so the list is filled when the value is chosen, and it also
          // covers files that name no caption.
          c->SetValueWithoutNotify(value);
          f.Finish();
          return c;
        });
    ComponentRegistry::Register(
        "InputField", [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
          FieldReader f(j);
          auto* c = o.AddComponent<InputField>();
          ReadSelectable(f, *c);
          c->characterLimit = f.Int("characterLimit", 0);
          // 0 is allowed and means no limit.
          if (c->characterLimit < 0) throw LoadError("\"characterLimit\" must be 0 or more");
          // Copied into the callback below, because the text is applied when the text component
          // has been found.
          const std::string text = f.String("text");
          BindHandlers(f, "onValueChanged", ctx, c->onValueChanged, Ignoring<const std::string&>());
          BindHandlers(f, "onEndEdit", ctx, c->onEndEdit, Ignoring<const std::string&>());
          BindPath<Text>(o, f, "textComponent", ctx, [c, text](Text* t) {
            c->textComponent = t;
            c->set_text(text);
          });
          // Added after the text component's callback and therefore run after it, so c->text() is
          // already the file's text. Passing the same text again lets the field take the new
          // placeholder into account; set_text receives a copy, not a reference to its own member.
          BindPath<Graphic>(o, f, "placeholder", ctx, [c](Graphic* g) {
            c->placeholder = g;
            c->set_text(c->text());
          });
          f.Finish();
          return c;
        });
    ComponentRegistry::Register(
        "ScrollRect", [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
          FieldReader f(j);
          auto* c = o.AddComponent<ScrollRect>();
          c->horizontal = f.Bool("horizontal", false);
          c->vertical = f.Bool("vertical", true);
          c->inertia = f.Bool("inertia", true);
          // The default is the member's own initial value, so it is defined once, in the class.
          c->scrollSensitivity = f.Float("scrollSensitivity", c->scrollSensitivity);
          BindPath<RectTransform>(o, f, "content", ctx, [c](RectTransform* t) { c->content = t; });
          // Without this field, view() falls back to the rectangle of the ScrollRect's own object.
          BindPath<RectTransform>(o, f, "viewport", ctx,
                                  [c](RectTransform* t) { c->viewport = t; });
          f.Finish();
          return c;
        });
    ComponentRegistry::Register("Mask",
                                [](GameObject& o, const Json& j, LoadContext&) -> Component* {
                                  FieldReader f(j);
                                  auto* c = o.AddComponent<Mask>();
                                  c->showMaskGraphic = f.Bool("showMaskGraphic", true);
                                  f.Finish();
                                  return c;
                                });
    ComponentRegistry::Register("PointerEvents",
                                [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
                                  FieldReader f(j);
                                  auto* c = o.AddComponent<PointerEvents>();
                                  // Both events carry no argument, so the actions are added as
                                  // they are.
                                  BindHandlers(f, "onDown", ctx, c->onDown, Plain());
                                  BindHandlers(f, "onUp", ctx, c->onUp, Plain());
                                  f.Finish();
                                  return c;
                                });
    ComponentRegistry::Register("EventSystem",
                                [](GameObject& o, const Json& j, LoadContext&) -> Component* {
                                  // The component has no fields of its own; the reader is still
                                  // run over the entry before the component is added.
                                  FieldReader f(j);
                                  f.Finish();
                                  return o.AddComponent<EventSystem>();
                                });
  }
};

// Constructed during static initialisation, before main. The order between source files is
// unspecified at that point, so ComponentRegistry::Register must not depend on another file's
// globals being ready.
const Registrar kRegistrar;

}  // namespace
}  // namespace engine
