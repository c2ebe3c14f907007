/*
 * Shows one monster's state on a card in the line-up and animates that card during a fight. The
 * accessors create the card from its template on demand, and Build ends in Update, the same path
 * that later refreshes the texts, sliders and tap button. Steps, pulses and flashes go to the
 * monsters' shared animation manager; where a motion needs a clean end, a callback guarded by a
 * handle or by the monster's IfAlive sets it. The card reads the battle values from the monster
 * and never changes them.
 */
#include "game/monsters/BattlePanel.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/TemplateBinding.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/monsters/FieldEntity.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationPattern.h"

namespace jewelkin {
namespace {

using engine::Vec3;

// Marks each frame as Relative, so its numbers are offsets rather than places and one table serves
// panels at any position.
FrameTable Relative(std::initializer_list<Vec3> positions) {
  std::vector<Frame> frames;
  for (const Vec3& p : positions) {
    Frame f;
    f.set_position(p);
    f.position_style = AnimationStyle::Relative;
    frames.push_back(f);
  }
  return std::make_shared<const std::vector<Frame>>(std::move(frames));
}

}  // namespace

// The names fit the members' side; opponents use the two tables the other way round. The 30 here
// must stay equal to forward_pixels, from which Step computes the exact end.
const FrameTable BattlePanel::frames_Forward = Relative({{0, 30, 0}});
const FrameTable BattlePanel::frames_Backward = Relative({{0, -30, 0}});

const engine::TemplateBinding<BattlePanel> BattlePanel::kParts =
    engine::TemplateBinding<BattlePanel>("Panel_MonsterBattleData", "BattlePanel")
        .Reference("", &BattlePanel::image_)
        .Reference("", &BattlePanel::button_)
        .Reference("Panel_Name/Text_EName", &BattlePanel::text_EName)
        .Reference("Panel_Name/Text_JName", &BattlePanel::text_JName)
        .Reference("Text_Rarity", &BattlePanel::text_Rarity)
        .Reference("Text_Level", &BattlePanel::text_Level)
        .Reference("Text_Attribute", &BattlePanel::text_Attribute)
        .Reference("Text_Vitality", &BattlePanel::text_Vitality)
        .Reference("Image_Element", &BattlePanel::image_Element)
        .Reference("Image_Icon", &BattlePanel::rect_transform_Icon)
        .Reference("Image_Icon", &BattlePanel::image_Icon)
        .Reference("Slider_Vitality", &BattlePanel::slider_Vitality);

BattlePanel::BattlePanel(Monster& monster) : monster_(monster) {}

BattlePanel::~BattlePanel() = default;

engine::GameObject* BattlePanel::game_object() {
  if (!game_object_) Build();
  return game_object_.get();
}
engine::Image* BattlePanel::image() {
  if (!image_) Build();
  return image_.get();
}
engine::Button* BattlePanel::button() {
  if (!button_) Build();
  return button_.get();
}
engine::RectTransform* BattlePanel::rect_transform() {
  if (!rect_transform_) Build();
  return rect_transform_.get();
}
engine::GameObject* BattlePanel::existing_game_object() const {
  return game_object_.get();
}

void BattlePanel::Build() {
  const Monster& m = monster_;
  // Binds the members that the lines below use without a check. The button must be bound before
  // Update runs, because button() would otherwise enter Build again.
  engine::GameObject* panel = kParts.Instantiate(*this);
  game_object_ = panel;
  rect_transform_ = &panel->transform();
  panel->name = m.battle_panel_name();
  image_->color = m.color_camp();
  text_EName->set_text(m.e_name_short());
  text_JName->set_text(m.j_name_short());
  text_Rarity->set_text(m.rarity_string());
  text_Level->set_text(std::to_string(m.level()));
  image_Element->sprite = m.sprite_element();
  image_Icon->sprite = m.sprite();
  image_Icon->color = m.color_element();
  slider_Vitality->set_maxValue(static_cast<float>(m.vitality()));
  slider_Vitality->set_minValue(0);
  // Rewritten with every change of a value in the fight: room for the longest at once.
  attributes_.reserve(Monster::kBattleAttributesMost);
  Update();
}

void BattlePanel::PrepareRoom(float canvas_scale) {
  // Called only so that the panel and its text exist before they are measured.
  game_object();
  if (!text_Attribute) return;
  Monster::WriteLongestBattleAttributes(attributes_);
  text_Attribute->set_text(attributes_);
  text_Attribute->Prepare(canvas_scale);
  Update();
}

void BattlePanel::Update() {
  const Monster& m = monster_;
  // A friend or opponent may have been put into its line-up after its panel was built.
  if (game_object_) game_object_->name = m.battle_panel_name();
  if (text_Level) text_Level->set_text(std::to_string(m.level()));
  if (text_Attribute) {
    m.WriteBattleAttributes(attributes_);
    text_Attribute->set_text(attributes_);
  }
  if (text_Vitality) text_Vitality->set_text(std::to_string(m.current_vitality));
  // The maximum first: after a level-up the new value may lie above the old maximum, and the
  // slider would cut it down.
  if (slider_Vitality) {
    slider_Vitality->set_maxValue(static_cast<float>(m.vitality()));
    slider_Vitality->set_value(static_cast<float>(m.current_vitality));
  }
  // Read straight from the field picture's holder, so a refresh does not build a picture for a
  // monster that is not on the field.
  if (const engine::Ref<engine::Slider>& bar = monster_.entity().slider_Vitality) {
    bar->set_maxValue(static_cast<float>(m.vitality()));
    bar->set_value(static_cast<float>(m.current_vitality));
  }
  // Through the accessor: on a monster without a panel the checks above skip what is missing, and
  // this call builds the panel, which Build then fills by its own Update.
  button()->interactable = m.current_vitality > 0;
}

void BattlePanel::Destroy() {
  if (game_object_) engine::GameObject::Destroy(game_object_.get());
  // Cleared at once, so existing_game_object() reports no panel and the next game_object() builds
  // a new one.
  game_object_ = nullptr;
}

// ---- Steps and effects ----

void BattlePanel::Step(const FrameTable& frames, bool forward) {
  engine::RectTransform* panel = rect_transform();
  // The end is reckoned from where the panel stands at the call, so a step back returns it to its
  // old place only if the step forward has finished.
  const Vec3 p = panel->localPosition();
  const bool member = monster_.camp != Camp::Enemy;
  // Up when a member steps forward or an opponent steps back, down otherwise. An opponent's
  // Forward has forward true and member false, which gives -30 and matches frames_Backward.
  const float d = static_cast<float>((forward == member) ? forward_pixels : -forward_pixels);
  // The panel may be destroyed during the 0.2 seconds of the motion; the handle lets the callback
  // notice that.
  engine::Ref<engine::RectTransform> handle(panel);
  Monster::animation_manager.Animation(panel, frames, 0.2f, 1, [handle, p, d] {
    // The end is exact, whatever the overshoot of the relative motion.
    if (handle) handle->set_localPosition({p.x, p.y + d, p.z});
  });
}

void BattlePanel::Forward() {
  Step(monster_.camp == Camp::Enemy ? frames_Backward : frames_Forward, true);
}
void BattlePanel::Backward() {
  Step(monster_.camp == Camp::Enemy ? frames_Forward : frames_Backward, false);
}

void BattlePanel::PlayEffect(const std::string& effect, FrameTable frames) {
  engine::RectTransform* panel = rect_transform();
  // Drawn after its siblings, so that neighbouring panels do not cover it while it pulses.
  panel->SetAsLastSibling();
  const Vec3 p = panel->localPosition();
  // The effect floats beside the panel, on the field's side of it, so that it never covers the
  // name or the values it changes: above the members' panels, below the opponents'.
  const float h = static_cast<float>(ResourceManager::battle_status.height);
  // With a height of 200, a member's text starts at p.y + 124. An opponent's starts at p.y - 224,
  // so that after rising 100 it ends at p.y - 124, still 24 clear of the panel.
  const float y = monster_.camp == Camp::Enemy ? p.y - h / 2 - PANEL_EFFECT_GAP - PANEL_EFFECT_RISE
                                               : p.y + h / 2 + PANEL_EFFECT_GAP;
  // Placed beside the panel under the same parent, not inside it, so the text does not take part
  // in the panel's pulse.
  engine::GameObject* text =
      ResourceManager::CreateNewTextDamage(panel->parent(), p.x, y, 2, effect);
  if (auto* t = text->GetComponent<engine::Text>()) t->fontSize = PANEL_EFFECT_FONT_SIZE;
  // Shaded in the panel's colour, so that it reads over a light sky as over a dark field.
  if (auto* gradient = text->GetComponent<engine::Gradient>())
    gradient->bottomColor = monster_.color_camp();
  Monster::animation_manager.Animation(panel, std::move(frames), 0.5f, 1);
}

void BattlePanel::Expand(const std::string& effect) {
  PlayEffect(effect, AnimationPattern::frames_Expand);
}
void BattlePanel::Shrink(const std::string& effect) {
  PlayEffect(effect, AnimationPattern::frames_Shrink);
}

void BattlePanel::Flash(int32_t repeat) {
  // The callback asks the monster for its panel again instead of keeping the image, which may have
  // been replaced during the flash.
  Monster::animation_manager.PaletteAnimation(
      image(), AnimationPattern::colors_Flash, 0.1f, repeat,
      monster_.IfAlive([](Monster& t) { t.panel().image()->color = t.color_camp(); }));
}

}  // namespace jewelkin
