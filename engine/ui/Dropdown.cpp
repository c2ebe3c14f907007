/*
 * Keeps a chosen index into options, mirrors its text in the caption and builds the open list as
 * temporary objects. Show places a full-size blocker with one button per option under the root of
 * the tree; a click on an item goes through set_value and then Hide. Because the list is not a
 * child of the dropdown, disabling or destroying the dropdown has to remove it explicitly. list_
 * doubles as the open state.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFileFields.h"

namespace engine {

void Dropdown::Awake() {
  Selectable::Awake();
  RefreshShownValue();
}

void Dropdown::OnDestroy() {
  Hide();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

// The value is clamped to the options present now, so they must be filled first: with an empty
// list any value becomes 0.
void Dropdown::SetValueWithoutNotify(int v) {
  const int n = static_cast<int>(options.size());
  value_ = n == 0 ? 0 : std::clamp(v, 0, n - 1);
  RefreshShownValue();
}

// Compares after clamping. With three options and value 2, setting 9 ends at 2 again and fires
// nothing.
void Dropdown::set_value(int v) {
  const int old = value_;
  SetValueWithoutNotify(v);
  if (value_ != old) onValueChanged.Invoke(value_);
}

// The chosen index stays the same; the refresh matters when the list was empty and index 0 now has
// a text.
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back({t});
  RefreshShownValue();
}

// Resets the value without firing onValueChanged, even if it was not 0.
void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

// The range check gives an empty caption when there are no options, or when the public options
// list was shortened directly.
void Dropdown::RefreshShownValue() {
  if (Text* t = captionText.get())
    t->set_text(value_ < static_cast<int>(options.size()) ? options[value_].text : std::string());
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!interactable) return;
  if (isExpanded())
    Hide();
  else
    Show();
}

// Clearing list_ at once makes isExpanded false right away, whenever the object itself goes.
// Calling it with no open list is harmless.
void Dropdown::Hide() {
  if (list_) GameObject::Destroy(list_.get());
  list_ = nullptr;
}

// Builds the list from the options as they are now; changes made while it is open appear at the
// next Show. An already open list is replaced.
void Dropdown::Show() {
  Hide();
  // The list hangs from the root of this tree (the canvas), drawn above its other children.
  RectTransform* root = &transform();
  while (root->parent()) root = root->parent();
  const Rect own = transform().rect();
  const auto corners = transform().worldCorners();  // bottom-left first, in the root's space
  const Mat4 rootFromWorld = root->worldToLocal();
  const Vec3 bl = rootFromWorld.MultiplyPoint(corners[0]);
  const Vec3 br = rootFromWorld.MultiplyPoint(corners[3]);

  Text* caption = captionText.get();
  Image* ownImage = gameObject()->GetComponent<Image>();
  SpriteRef sprite = itemSprite ? itemSprite : ownImage ? ownImage->sprite : nullptr;

  GameObject* list = GameObject::Create("Dropdown List", root->gameObject());
  list_ = list;
  RectTransform& lt = list->transform();
  // Anchors at opposite corners with no size difference make the list cover the whole root.
  lt.set_anchorMin({0, 0});
  lt.set_anchorMax({1, 1});
  lt.set_sizeDelta({0, 0});
  // A transparent blocker over the whole canvas: a press outside the items closes the list.
  auto* blocker = list->AddComponent<Image>();
  blocker->color = Color(0, 0, 0, 0.25f);
  auto* blockerButton = list->AddComponent<Button>();
  blockerButton->tintTransition = false;
  // The handlers hold a Ref and test it before use, since the dropdown may be gone when a click
  // arrives.
  Ref<Dropdown> self = this;
  blockerButton->onClick.AddListener([self] {
    if (self) self->Hide();
  });

  const float itemHeight = own.height;
  const float width = br.x - bl.x;
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item =
        GameObject::Create("Item " + std::to_string(i) + ": " + options[i].text, list);
    // Each item is placed by its top left corner, starting at the dropdown's bottom edge. With
    // that edge at y = 100 and a height of 60, the items start at 100, 40 and -20.
    RectTransform& it = item->transform();
    it.set_anchorMin({0.5f, 0.5f});
    it.set_anchorMax({0.5f, 0.5f});
    it.set_pivot({0, 1});
    it.set_sizeDelta({width, itemHeight});
    it.set_localPosition(Vec3{bl.x, bl.y - itemHeight * static_cast<float>(i), 0});
    auto* img = item->AddComponent<Image>();
    img->sprite = sprite;
    img->type = sprite && sprite->hasBorder() ? Image::Type::Sliced : Image::Type::Simple;
    img->color = static_cast<int>(i) == value_ ? Color(0.85f, 0.92f, 1.f, 1) : Color::White();
    auto* button = item->AddComponent<Button>();
    // Captured by value, so each handler keeps its own index after the loop moves on. Picking the
    // option already chosen only closes the list.
    const int index = static_cast<int>(i);
    button->onClick.AddListener([self, index] {
      if (!self) return;
      self->set_value(index);
      self->Hide();
    });
    GameObject* label = GameObject::Create("Item Label", item);
    RectTransform& lab = label->transform();
    lab.set_anchorMin({0, 0});
    lab.set_anchorMax({1, 1});
    // Leaves the label 40 units narrower than the item.
    lab.set_sizeDelta({-40, 0});
    auto* text = label->AddComponent<Text>();
    text->set_text(options[i].text);
    // The label copies the caption's look; without a caption, an item 60 high gets font size 30.
    text->fontSize = caption ? caption->fontSize : static_cast<int>(itemHeight * 0.5f);
    text->color = caption ? caption->color : Color::Black();
    text->alignment = TextAnchor::MiddleLeft;
  }
}

// ---- The "Dropdown" component of scene and template files ----
namespace {

using namespace uifile;

const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register(
      "Dropdown", [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
        FieldReader f(j);
        auto* c = o.AddComponent<Dropdown>();
        ReadSelectable(f, *c);
        // Options are read before the value is applied, because the value is clamped against them.
        // A missing field leaves the list empty.
        if (const Json* opts = f.Raw("options")) {
          if (!opts->is_array()) throw LoadError("\"options\" must be a list of texts");
          for (const Json& t : *opts) {
            if (!t.is_string()) throw LoadError("\"options\" must be a list of texts");
            c->options.push_back({t.get<std::string>()});
          }
        }
        const int value = f.Int("value", 0);
        c->itemSprite = ReadSprite(f, "itemSprite");
        BindHandlers(f, "onValueChanged", ctx, c->onValueChanged, Ignoring<int>());
        // The value is applied again once the caption is known, so the label shows the chosen
        // text.
        BindPath<Text>(o, f, "caption", ctx, [c, value](Text* t) {
          c->captionText = t;
          c->SetValueWithoutNotify(value);
        });
        // Sets the value for a dropdown without a caption too. Neither call fires onValueChanged,
        // so loading does not look like a choice.
        c->SetValueWithoutNotify(value);
        f.Finish();
        return c;
      });
  return true;
}();

}  // namespace

}  // namespace engine
