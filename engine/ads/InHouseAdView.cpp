/*
 * Shows house advertisements made from the engine's own UI objects. A scene file's entry reaches
 * Factory, which adds the view; Awake then creates a separate canvas, lets the subclass fill it
 * through Build and leaves it inactive. Show and Hide only switch that canvas on and off. A tap
 * runs from the Button through OnTapped to ReportClick, which raises onClick only while the view
 * is shown. The shared state is root_, which is null before Awake and after OnDestroy.
 */
#include "engine/ads/InHouseAdView.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/RectTransform.h"
#include "engine/render/SpriteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// A sprite of the UI kit when it is packaged; the views fall back to plain colours.
SpriteRef Optional(const char* path) {
  try {
    return SpriteStore::Exists(path) ? SpriteStore::Get(path) : nullptr;
  } catch (const std::exception&) {
    // A sprite that exists but fails to load counts as missing, so the view still gets built.
    return nullptr;
  }
}

// Both anchors are the same point, so size is the piece's real size and pos is the distance from
// that anchor to the pivot. With anchor and pivot (1, 1), pos (-40, -270) puts the top right
// corner 40 left of and 270 below the parent's.
GameObject* Piece(GameObject* parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 pos,
                  Vec2 size) {
  GameObject* go = GameObject::Create(name, parent);
  RectTransform& t = go->transform();
  t.set_anchorMin(anchor);
  t.set_anchorMax(anchor);
  t.set_pivot(pivot);
  t.set_anchoredPosition(pos);
  t.set_sizeDelta(size);
  return go;
}

Text* Label(GameObject* parent, const std::string& s, int size, Color c, TextAnchor align) {
  GameObject* go = GameObject::Create("Text", parent);
  go->transform().set_anchorMin({0, 0});
  go->transform().set_anchorMax({1, 1});
  // The anchors span the parent, so this is added to the parent's size: a 180 x 50 tag leaves 156
  // x 38 for the text.
  go->transform().set_sizeDelta({-24, -12});
  auto* t = go->AddComponent<Text>();
  t->set_text(s);
  t->fontSize = size;
  t->color = c;
  t->alignment = align;
  return t;
}

template <typename T>
Component* Factory(GameObject& o, const nlohmann::ordered_json& j, LoadContext&) {
  FieldReader f(j);
  const int sort = f.Int("sortOrder", 35);
  f.Finish();
  auto* v = o.AddComponent<T>();
  v->sortOrder = sort;
  // If Awake has already run inside AddComponent, the canvas was made with the default order and
  // needs the loaded one copied over. If there is no root yet, Awake picks it up from sortOrder.
  if (GameObject* r = v->root())
    if (auto* c = r->GetComponent<Canvas>()) c->sortOrder = sort;
  return v;
}

struct Registrar {
  Registrar() {
    ComponentRegistry::Register("InHouseIconView", Factory<InHouseIconView>);
    ComponentRegistry::Register("InHouseBannerView", Factory<InHouseBannerView>);
  }
};
// Constructing this during static initialisation registers both names before any scene can ask for
// them.
const Registrar kRegistrar;

}  // namespace

void InHouseAdView::Awake() {
  GameObject* canvas = GameObject::Create(gameObject()->name + " Ad");
  canvas->AddComponent<Canvas>()->sortOrder = sortOrder;
  canvas->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
  root_ = canvas;
  Build(*canvas);
  canvas->SetActive(false);
}

void InHouseAdView::OnDestroy() {
  // The canvas is no child of the view's object, so it has to be destroyed explicitly.
  if (root_) GameObject::Destroy(root_.get());
  root_ = nullptr;
}

void InHouseAdView::Show() {
  if (root_) {
    // Copied again on each Show, so a change to the public sortOrder since Awake takes effect
    // here.
    if (auto* c = root_->GetComponent<Canvas>()) c->sortOrder = sortOrder;
    root_->SetActive(true);
  }
}

void InHouseAdView::Hide() {
  if (root_) root_->SetActive(false);
}

bool InHouseAdView::isShown() const {
  return root_ && root_->activeSelf() && !isDestroyed();
}

void InHouseIconView::Build(GameObject& canvas) {
  GameObject* icon = Piece(&canvas, "AdIcon", {1, 1}, {1, 1}, {-40, -270}, {190, 190});
  icon_ = &icon->transform();
  auto* bg = icon->AddComponent<Image>();
  bg->sprite = Optional("Sprites/UI/ButtonGold");
  bg->type = Image::Type::Sliced;
  if (!bg->sprite) bg->color = Color(0.95f, 0.75f, 0.2f, 1);
  GameObject* gem = Piece(icon, "Gem", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 14}, {110, 110});
  auto* g = gem->AddComponent<Image>();
  g->sprite = Optional("Sprites/Icon/Gem");
  // The gem lies over the button's image; without this it could catch the taps meant for the
  // button.
  g->raycastTarget = false;
  GameObject* tag = Piece(icon, "Tag", {0.5f, 0}, {0.5f, 0}, {0, 8}, {180, 50});
  Label(tag, "AD / 広告", 28, Color(0.25f, 0.15f, 0.05f, 1), TextAnchor::MiddleCenter);
  // The listener holds a Ref instead of a raw pointer, so it can test whether the view still
  // exists before calling it.
  Ref<InHouseIconView> self = this;
  icon->AddComponent<Button>()->onClick.AddListener([self] {
    if (self) self->OnTapped();
  });
}

void InHouseIconView::Place(Vec2 corner, Vec2 offset) {
  // A call before Build has made the icon is dropped, not remembered.
  if (!icon_) return;
  icon_->set_anchorMin(corner);
  icon_->set_anchorMax(corner);
  // Anchors and pivot all move to the corner, so offset runs between matching corners. At (1, 1) a
  // negative offset moves the icon into the screen.
  icon_->set_pivot(corner);
  icon_->set_anchoredPosition(offset);
}

void InHouseBannerView::Build(GameObject& canvas) {
  GameObject* banner = GameObject::Create("AdBanner", &canvas);
  RectTransform& t = banner->transform();
  t.set_anchorMin({0, 0});
  t.set_anchorMax({1, 0});
  t.set_pivot({0.5f, 0});
  t.set_anchoredPosition({0, 0});
  // The anchors already span the full width, so 0 adds nothing to it; 170 is the height.
  t.set_sizeDelta({0, 170});
  auto* bg = banner->AddComponent<Image>();
  bg->sprite = Optional("Sprites/UI/PanelDark");
  bg->type = Image::Type::Sliced;
  if (!bg->sprite) bg->color = Color(0.1f, 0.15f, 0.3f, 1);
  GameObject* gem = Piece(banner, "Gem", {0, 0.5f}, {0, 0.5f}, {30, 0}, {120, 120});
  auto* g = gem->AddComponent<Image>();
  g->sprite = Optional("Sprites/Icon/Gem");
  g->raycastTarget = false;
  GameObject* words = Piece(banner, "Words", {0, 0}, {0, 0}, {170, 0}, {0, 0});
  words->transform().set_anchorMax({1, 1});
  // Stretched to the banner's width less 200: on a 1080 wide canvas the words run from 170 to
  // 1050, clear of the gem, which ends at 150.
  words->transform().set_sizeDelta({-200, 0});
  Label(words,
        "<b>Jewelkin</b>: collect every "
        "jewel!\n<color=#FFD54F>ジュエルキン</color>：宝石をぜんぶ集めよう！",
        36, Color::White(), TextAnchor::MiddleLeft);
  Ref<InHouseBannerView> self = this;
  banner->AddComponent<Button>()->onClick.AddListener([self] {
    if (self) self->OnTapped();
  });
}

}  // namespace engine
