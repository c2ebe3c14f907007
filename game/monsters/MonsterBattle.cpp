// The battle side of Monster: its battle-status panel, its entity on the field (a picture with a
// small vitality bar under an anchor), entering and leaving the field as a jewel, the panel's
// steps and effects, and attacks. Animations chain the steps through completion actions;
// `action` counts the chains still running.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Templates.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/Sounds.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/presentation/AnimationPattern.h"

namespace jewelkin {
namespace {

using engine::Vec3;

Frame Position(Vec3 v, AnimationStyle style) {
  Frame f;
  f.set_position(v);
  f.position_style = style;
  return f;
}
FrameTable Absolute(std::initializer_list<Vec3> positions) {
  std::vector<Frame> frames;
  for (const Vec3& p : positions) frames.push_back(Position(p, AnimationStyle::Absolute));
  return std::make_shared<const std::vector<Frame>>(std::move(frames));
}
FrameTable Relative(std::initializer_list<Vec3> positions) {
  std::vector<Frame> frames;
  for (const Vec3& p : positions) frames.push_back(Position(p, AnimationStyle::Relative));
  return std::make_shared<const std::vector<Frame>>(std::move(frames));
}
// A piece of a panel or entity template, looked up by child name; a template without it is a
// packaging fault that must not pass unnoticed.
template <typename T>
T* Part(engine::GameObject* root, std::string_view path) {
  engine::RectTransform* t = path.empty() ? &root->transform() : root->transform().Find(path);
  T* part = nullptr;
  if (t) {
    if constexpr (std::is_same_v<T, engine::RectTransform>)
      part = t;
    else
      part = t->gameObject()->template GetComponent<T>();
  }
  if (!part)
    throw std::runtime_error("template \"" + root->name + "\" has no " +
                             (t ? "suitable component at " : "child ") + "\"" + std::string(path) +
                             "\"");
  return part;
}

int32_t Wrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace

const FrameTable Monster::frames_FallGem_Self =
    Absolute({{-400, 0, 0}, {-200, 200, 0}, {-100, 0, 0}, {-50, 50, 0}, {0, 0, 0}});
const FrameTable Monster::frames_FallGem_Enemy =
    Absolute({{400, 0, 0}, {200, 200, 0}, {100, 0, 0}, {50, 50, 0}, {0, 0, 0}});
const FrameTable Monster::frames_FallGem_Ally =
    Absolute({{80, 0, 0}, {40, 40, 0}, {20, 0, 0}, {10, 10, 0}, {0, 0, 0}});
const FrameTable Monster::frames_ReturnGem_Self = Relative({{-1000, 500, 0}});
const FrameTable Monster::frames_ReturnGem_Enemy = Relative({{1000, 500, 0}});
const FrameTable Monster::frames_ReturnGem_Ally = Absolute({{436, -200, 0}});
const FrameTable Monster::frames_Forward = Relative({{0, 30, 0}});
const FrameTable Monster::frames_Backward = Relative({{0, -30, 0}});

Action Monster::IfAlive(std::function<void(Monster&)> step) {
  return [self = engine::Ref<Monster>(this), step = std::move(step)] {
    if (Monster* m = self.get()) step(*m);
  };
}

// ---- The battle-status panel ----

engine::GameObject* Monster::game_object_BattleStatus() {
  if (!_game_object_BattleStatus) InitializeBattleStatus();
  return _game_object_BattleStatus.get();
}
engine::Image* Monster::image_BattleStatus() {
  if (!_image_BattleStatus) InitializeBattleStatus();
  return _image_BattleStatus.get();
}
engine::Button* Monster::button_BattleStatus() {
  if (!_button_BattleStatus) InitializeBattleStatus();
  return _button_BattleStatus.get();
}
engine::RectTransform* Monster::rect_transform_BattleStatus() {
  if (!_rect_transform_BattleStatus) InitializeBattleStatus();
  return _rect_transform_BattleStatus.get();
}
void Monster::set_game_object_BattleStatus(engine::GameObject* v) {
  _game_object_BattleStatus = v;
}
void Monster::set_image_BattleStatus(engine::Image* v) {
  _image_BattleStatus = v;
}
void Monster::set_button_BattleStatus(engine::Button* v) {
  _button_BattleStatus = v;
}
void Monster::set_rect_transform_BattleStatus(engine::RectTransform* v) {
  _rect_transform_BattleStatus = v;
}
engine::GameObject* Monster::existing_game_object_BattleStatus() const {
  return _game_object_BattleStatus.get();
}

void Monster::InitializeBattleStatus() {
  engine::GameObject* panel = ResourceManager::CreateNewBattleStatus();
  _game_object_BattleStatus = panel;
  _image_BattleStatus = Part<engine::Image>(panel, "");
  _button_BattleStatus = Part<engine::Button>(panel, "");
  _rect_transform_BattleStatus = &panel->transform();
  panel->name = battle_panel_name();
  text_EName_Battle = Part<engine::Text>(panel, "Panel_Name/Text_EName");
  text_JName_Battle = Part<engine::Text>(panel, "Panel_Name/Text_JName");
  text_Rarity_Battle = Part<engine::Text>(panel, "Text_Rarity");
  text_Level_Battle = Part<engine::Text>(panel, "Text_Level");
  text_Attribute_Battle = Part<engine::Text>(panel, "Text_Attribute");
  text_Vitality_Battle = Part<engine::Text>(panel, "Text_Vitality");
  image_Element_Battle = Part<engine::Image>(panel, "Image_Element");
  rect_transform_Icon_Battle = Part<engine::RectTransform>(panel, "Image_Icon");
  image_Icon_Battle = Part<engine::Image>(panel, "Image_Icon");
  slider_Vitality_Battle = Part<engine::Slider>(panel, "Slider_Vitality");

  _image_BattleStatus->color = color_camp();
  text_EName_Battle->set_text(e_name_short());
  text_JName_Battle->set_text(j_name_short());
  text_Rarity_Battle->set_text(rarity_string());
  text_Level_Battle->set_text(std::to_string(level()));
  image_Element_Battle->sprite = sprite_element();
  image_Icon_Battle->sprite = sprite();
  image_Icon_Battle->color = color_element();
  slider_Vitality_Battle->set_maxValue(static_cast<float>(vitality()));
  slider_Vitality_Battle->set_minValue(0);
  UpdateBattleStatus();
}

std::string Monster::battle_panel_name() const {
  if (camp == Camp::Self) return "BattlePanel_" + std::to_string(id());
  const BattleStatus::MonsterList& line_up =
      camp == Camp::Enemy ? BattleStatus::enemies : BattleStatus::allies;
  size_t place = 0;
  for (size_t i = 0; i < line_up.size(); ++i)
    if (line_up[i].get() == this) place = i + 1;
  return (camp == Camp::Enemy ? "EnemyPanel_" : "FriendPanel_") + std::to_string(place);
}

void Monster::UpdateBattleStatus() {
  // A friend or opponent may have been put into its line-up after its panel was built.
  if (_game_object_BattleStatus) _game_object_BattleStatus->name = battle_panel_name();
  if (text_Level_Battle) text_Level_Battle->set_text(std::to_string(level()));
  if (text_Attribute_Battle) text_Attribute_Battle->set_text(battle_attribute_string());
  if (text_Vitality_Battle) text_Vitality_Battle->set_text(std::to_string(current_vitality));
  // The maximum first: after a level-up the new value may lie above the old maximum, and the
  // slider would cut it down.
  if (slider_Vitality_Battle) {
    slider_Vitality_Battle->set_maxValue(static_cast<float>(vitality()));
    slider_Vitality_Battle->set_value(static_cast<float>(current_vitality));
  }
  if (slider_Vitality_BattleEntity) {
    slider_Vitality_BattleEntity->set_maxValue(static_cast<float>(vitality()));
    slider_Vitality_BattleEntity->set_value(static_cast<float>(current_vitality));
  }
  button_BattleStatus()->interactable = current_vitality > 0;
}

void Monster::Dispose() {
  if (_game_object_BattleStatus) engine::GameObject::Destroy(_game_object_BattleStatus.get());
  _game_object_BattleStatus = nullptr;
  // The entity itself goes with the scene it was put into.
  _game_object_Anchor = nullptr;
}

void Monster::SetFullStatusInteractable(bool interactable) {
  if (button_FullStatus) button_FullStatus->interactable = interactable;
}

// ---- The entity on the field ----

engine::GameObject* Monster::game_object_Anchor() {
  if (!_game_object_Anchor) InitializeBattleEntity();
  return _game_object_Anchor.get();
}
engine::RectTransform* Monster::rect_transform_Anchor() {
  if (!_rect_transform_Anchor || !_game_object_Anchor) InitializeBattleEntity();
  return _rect_transform_Anchor.get();
}
engine::RectTransform* Monster::rect_transform_BattleEntity() {
  if (!_rect_transform_BattleEntity || !_game_object_Anchor) InitializeBattleEntity();
  return _rect_transform_BattleEntity.get();
}
engine::Image* Monster::image_BattleEntity() {
  if (!_image_BattleEntity || !_game_object_Anchor) InitializeBattleEntity();
  return _image_BattleEntity.get();
}
engine::RectTransform* Monster::rect_transform_Vitality_BattleEntity() {
  if (!_rect_transform_Vitality_BattleEntity || !_game_object_Anchor) InitializeBattleEntity();
  return _rect_transform_Vitality_BattleEntity.get();
}
void Monster::set_game_object_Anchor(engine::GameObject* v) {
  _game_object_Anchor = v;
}
void Monster::set_rect_transform_Anchor(engine::RectTransform* v) {
  _rect_transform_Anchor = v;
}
void Monster::set_rect_transform_BattleEntity(engine::RectTransform* v) {
  _rect_transform_BattleEntity = v;
}
void Monster::set_image_BattleEntity(engine::Image* v) {
  _image_BattleEntity = v;
}
void Monster::set_rect_transform_Vitality_BattleEntity(engine::RectTransform* v) {
  _rect_transform_Vitality_BattleEntity = v;
}

int32_t Monster::x() {
  return static_cast<int32_t>(rect_transform_Anchor()->localPosition().x);
}
int32_t Monster::y() {
  return static_cast<int32_t>(rect_transform_Anchor()->localPosition().y);
}

void Monster::InitializeBattleEntity() {
  engine::GameObject* anchor = ResourceManager::CreateNewMonsterBattleEntity();
  _game_object_Anchor = anchor;
  _rect_transform_Anchor = &anchor->transform();
  _rect_transform_BattleEntity = Part<engine::RectTransform>(anchor, "Image_Monster");
  _image_BattleEntity = Part<engine::Image>(anchor, "Image_Monster");
  _rect_transform_Vitality_BattleEntity = Part<engine::RectTransform>(anchor, "Slider_Vitality");
  slider_Vitality_BattleEntity = Part<engine::Slider>(anchor, "Slider_Vitality");

  _image_BattleEntity->color = color_element();
  BattleStatus::animation_manager.Animation(_rect_transform_BattleEntity.get(), frames_Blink(), 1,
                                            -1);
  BattleStatus::animation_manager.AnimationLoopWithRandomInterval(
      _rect_transform_BattleEntity.get(), AnimationPattern::frames_Flip, 1, 5);
  slider_Vitality_BattleEntity->set_maxValue(static_cast<float>(vitality()));
  slider_Vitality_BattleEntity->set_minValue(0);
  slider_Vitality_BattleEntity->set_value(static_cast<float>(current_vitality));
}

void Monster::PutToBattleField(engine::RectTransform* transform_battlefield,
                               engine::Vec3 vector3_position) {
  ++action;
  image_BattleEntity()->sprite = ResourceManager::sprite_Gem;
  game_object_Anchor()->SetActive(true);
  rect_transform_Anchor()->SetParent(transform_battlefield, false);
  rect_transform_Anchor()->set_localPosition(vector3_position);
  rect_transform_Vitality_BattleEntity()->set_localScale({0, 0, 0});
  FrameTable fall;
  switch (camp) {
    case Camp::Self:
      rect_transform_BattleEntity()->set_localPosition({-1000, 500, 0});
      fall = frames_FallGem_Self;
      break;
    case Camp::Enemy:
      rect_transform_BattleEntity()->set_localPosition({1000, 500, 0});
      fall = frames_FallGem_Enemy;
      break;
    case Camp::Ally:
      rect_transform_BattleEntity()->set_localPosition({436, -200, 0});
      fall = frames_FallGem_Ally;
      break;
  }
  animation_manager.Animation(rect_transform_BattleEntity(), fall, 0.5f, 1, IfAlive([](Monster& m) {
                                m.image_BattleEntity()->sprite = ResourceManager::sprite_Light2;
                                m.ChangeToMonster();
                              }));
}

void Monster::ChangeToMonster() {
  rect_transform_Vitality_BattleEntity()->set_localScale({1, 1, 1});
  animation_manager.Animation(rect_transform_BattleEntity(), AnimationPattern::frames_BigBang, 0.2f,
                              1, IfAlive([](Monster& m) {
                                engine::RectTransform* picture = m.rect_transform_BattleEntity();
                                picture->set_localPosition({0, 0, 0});
                                picture->set_localScale({1, 1, 1});
                                picture->set_localEulerAngles({0, 0, 0});
                                m.image_BattleEntity()->sprite = m.sprite();
                                --m.action;
                              }));
}

void Monster::ReturnFromBattleField() {
  ++action;
  image_BattleEntity()->sprite = ResourceManager::sprite_Light2;
  BattleStatus::animation_manager.Animation(
      rect_transform_BattleEntity(), AnimationPattern::frames_BigBang, 0.2f, 1,
      IfAlive([](Monster& m) {
        m.rect_transform_BattleEntity()->set_localScale({1, 1, 1});
        m.rect_transform_BattleEntity()->set_localEulerAngles({0, 0, 0});
        m.ChangeToJewel();
      }));
}

void Monster::ChangeToJewel() {
  // A beaten monster leaves the field twice over (after the knock-back and after the flash):
  // its jewel drops once.
  if (image_BattleEntity()->sprite != ResourceManager::sprite_Gem) Sound::Play(Sound::JewelFall);
  rect_transform_Vitality_BattleEntity()->set_localScale({0, 0, 0});
  image_BattleEntity()->sprite = ResourceManager::sprite_Gem;
  FrameTable away;
  switch (camp) {
    case Camp::Ally:
      away = frames_ReturnGem_Ally;
      break;
    case Camp::Enemy:
      away = frames_ReturnGem_Enemy;
      break;
    case Camp::Self:
      away = frames_ReturnGem_Self;
      break;
  }
  BattleStatus::animation_manager.Animation(rect_transform_BattleEntity(), away, 0.5f, 1,
                                            IfAlive([](Monster& m) {
                                              m.game_object_Anchor()->SetActive(false);
                                              --m.action;
                                            }));
}

// ---- Panel steps and effects ----

void Monster::Step(const FrameTable& frames, bool forward) {
  engine::RectTransform* panel = rect_transform_BattleStatus();
  const Vec3 p = panel->localPosition();
  const bool member = camp != Camp::Enemy;
  const float d = static_cast<float>((forward == member) ? forward_pixels : -forward_pixels);
  engine::Ref<engine::RectTransform> handle(panel);
  animation_manager.Animation(panel, frames, 0.2f, 1, [handle, p, d] {
    // The end is exact, whatever the overshoot of the relative motion.
    if (handle) handle->set_localPosition({p.x, p.y + d, p.z});
  });
}

void Monster::Forward() {
  Step(camp == Camp::Enemy ? frames_Backward : frames_Forward, true);
}
void Monster::Backward() {
  Step(camp == Camp::Enemy ? frames_Forward : frames_Backward, false);
}

void Monster::BattlePanelAnimation(const std::string& effect, FrameTable frames) {
  engine::RectTransform* panel = rect_transform_BattleStatus();
  panel->SetAsLastSibling();
  const Vec3 p = panel->localPosition();
  // The effect floats beside the panel, on the field's side of it, so that it never covers the
  // name or the values it changes: above the members' panels, below the opponents'.
  const float h = static_cast<float>(ResourceManager::battle_status.height);
  const float y = camp == Camp::Enemy ? p.y - h / 2 - PANEL_EFFECT_GAP - PANEL_EFFECT_RISE
                                      : p.y + h / 2 + PANEL_EFFECT_GAP;
  engine::GameObject* text =
      ResourceManager::CreateNewTextDamage(panel->parent(), p.x, y, 2, effect);
  if (auto* t = text->GetComponent<engine::Text>()) t->fontSize = PANEL_EFFECT_FONT_SIZE;
  // Shaded in the panel's colour, so that it reads over a light sky as over a dark field.
  if (auto* gradient = text->GetComponent<engine::Gradient>()) gradient->bottomColor = color_camp();
  animation_manager.Animation(panel, std::move(frames), 0.5f, 1);
}

void Monster::ExpandBattlePanel(const std::string& effect) {
  BattlePanelAnimation(effect, AnimationPattern::frames_Expand);
}
void Monster::ShrinkBattlePanel(const std::string& effect) {
  BattlePanelAnimation(effect, AnimationPattern::frames_Shrink);
}

// ---- Attacks ----

int32_t Monster::RollDamage(int32_t attack, int32_t defense, int32_t max_level) {
  const int32_t over = std::max(Wrap(int64_t{attack} - defense), 0);
  const int32_t r = BattleStatus::rolls.Range(0, Wrap(int64_t{max_level} + 1));
  return Wrap(int64_t{over} + r);
}

Vec3 Monster::ClampKnockBack(Vec3 p, Vec3 v) {
  if (p.x + v.x > 300) v = {300 - p.x, v.y, 0};
  if (p.x + v.x < -300) v = {-300 - p.x, v.y, 0};
  if (p.y + v.y > 300) v = {v.x, 300 - p.y, 0};
  if (p.y + v.y < -300) v = {v.x, -300 - p.y, 0};
  return v;
}

int32_t Monster::DamageFontSize(int32_t damage, int32_t vitality, int32_t font_size) {
  float share = static_cast<float>(damage) / static_cast<float>(vitality);
  // No full vitality to compare with (or an undefined share) counts as a full hit.
  if (!(share < 1.0f)) share = 1.0f;
  // In sixteenths of the share: a few sizes (a step of 4 pixels at the template's 64), each
  // rendered once when the fight loads rather than a new one with nearly every hit.
  const int32_t steps = static_cast<int32_t>(std::lround(share * 16.0f));
  return font_size + font_size * steps / 16;
}

Vec3 Monster::DamagePlace(const engine::RectTransform* parent, Vec3 spot) {
  // The numbers rising there: where each is and how far off a new one of its size keeps clear
  // (its width, 0.6 of the font size per bold digit, and its height).
  struct Rising {
    Vec3 at;
    float clear_x, clear_y;
  };
  std::vector<Rising> rising;
  float step = 150;
  for (size_t i = 0; parent && i < parent->childCount(); ++i) {
    const engine::RectTransform* child = parent->GetChild(i);
    const engine::GameObject* object = child->gameObject();
    const auto* text = object->GetComponent<engine::Text>();
    if (!object->activeSelf() || !text || !object->GetComponent<engine::Gradient>()) continue;
    const auto size = static_cast<float>(std::max(text->fontSize, 1));
    const float width = std::max(0.6f * size * static_cast<float>(text->text().size()), size);
    rising.push_back({child->localPosition(), width, size});
    step = std::max(step, std::min(width, 240.0f));
  }
  // Beside the spot, a little higher, as far across as the widest number there (at most 240):
  // none leaves the screen at the bottom, and quick hits of one size stand side by side.
  // Failing those (a side taken, or the edge of the screen there), above the spot, or two steps
  // across.
  const std::array<Vec3, 6> places{spot,
                                   spot + Vec3{-step, 60, 0},
                                   spot + Vec3{step, 60, 0},
                                   spot + Vec3{0, 150, 0},
                                   spot + Vec3{-2 * step, 30, 0},
                                   spot + Vec3{2 * step, 30, 0}};
  // A place beside the spot that would put a number past the side of a parent wider than the
  // numbers (the field, not a fighter's card) is not taken: the number would be cut at the
  // screen's edge.
  const engine::Rect room = parent ? parent->rect() : engine::Rect{};
  const float half = step / 2;  // of a number as wide as the widest there
  auto off_side = [&](const Vec3& place) {
    return room.width > 2 * (step + half) &&
           (place.x - half < room.x || place.x + half > room.x + room.width);
  };
  Vec3 best = places[0];
  float best_clearance = -1;
  for (const Vec3 place : places) {
    if (place != places[0] && off_side(place)) continue;
    float clearance = std::numeric_limits<float>::max();
    for (const Rising& r : rising)
      clearance = std::min(clearance, std::max(std::abs(r.at.x - place.x) / r.clear_x,
                                               std::abs(r.at.y - place.y) / r.clear_y));
    if (clearance >= 1) return place;
    if (clearance > best_clearance) {
      best_clearance = clearance;
      best = place;
    }
  }
  return best;
}

void Monster::AttackTo(Monster* monster_target) {
  ++action;
  const float dx = static_cast<float>(monster_target->x() - x());
  const float dy = static_cast<float>(monster_target->y() - y());
  Frame lunge;
  lunge.set_position({0.8f * dx, 0.8f * dy, 0});
  AttackFrames frames = std::make_shared<std::vector<Frame>>(1, lunge);
  animation_manager.Animation(
      rect_transform_Anchor(), frames, 0.1f, 1,
      IfAlive([target = engine::Ref<Monster>(monster_target), frames](Monster& a) {
        a.image_BattleEntity()->color = a.color_element();
        if (target) a.HitTo(target.get(), frames);
      }));
  image_BattleEntity()->color = engine::Color::White();
}

void Monster::HitTo(Monster* monster_target, AttackFrames frames_attack) {
  const int32_t damage = RollDamage(current_attack, monster_target->current_defense, max_level());
  monster_target->TakeDamage(damage, std::move(frames_attack));
  const int32_t rx = engine::Random::Range(-100, 100);
  const int32_t ry = engine::Random::Range(-100, 100);
  Frame drift;
  drift.set_position({static_cast<float>(rx - x()) + home_offset.x,
                      static_cast<float>(ry - y()) + home_offset.y, 0});
  animation_manager.Animation(rect_transform_Anchor(), MakeFrameTable({drift}), 1, 1);
  --action;
}

void Monster::TakeDamage(int32_t damage, AttackFrames frames_attack) {
  ++action;
  current_vitality = Wrap(int64_t{current_vitality} - damage);
  // A hit that takes half of the full vitality or more sounds heavier.
  Sound::Play(damage > 0 && int64_t{damage} * 2 >= vitality() ? Sound::Critical : Sound::Hit);
  const Vec3 on_panel = DamagePlace(rect_transform_BattleStatus(), {0, 0, 0});
  ResourceManager::CreateNewTextDamage(rect_transform_BattleStatus(), on_panel.x, on_panel.y, 1,
                                       std::to_string(damage));
  if (current_vitality <= 0) {
    if (current_vitality < 0 || damage > 0) Sound::Play(Sound::Beaten);
    current_vitality = 0;
    button_BattleStatus()->interactable = false;
  }
  UpdateBattleStatus();
  if (frames_attack && !frames_attack->empty()) {
    Frame& k = frames_attack->front();
    const Vec3 push = k.position();
    k.set_position({push.x * 2, push.y * 2, push.z * 2});
    k.set_position(ClampKnockBack(rect_transform_Anchor()->localPosition(), k.position()));
    animation_manager.Animation(rect_transform_Anchor(), frames_attack, 0.2f, 1,
                                IfAlive([damage](Monster& t) { t.ShowDamage(damage); }));
  } else {
    // Without a lunge to push back along, the damage shows at once.
    ShowDamage(damage);
  }
  FlashBattlePanel(3);
  animation_manager.PaletteAnimation(image_BattleEntity(), AnimationPattern::colors_Flash, 0.05f, 5,
                                     IfAlive([](Monster& t) {
                                       if (t.current_vitality <= 0)
                                         t.ReturnFromBattleField();
                                       else
                                         t.image_BattleEntity()->color = t.color_element();
                                     }));
}

void Monster::ShowDamage(int32_t damage) {
  if (current_vitality <= 0) ReturnFromBattleField();
  const int32_t rx = engine::Random::Range(-100, 100);
  const int32_t ry = engine::Random::Range(-100, 100);
  Frame drift;
  drift.set_position({static_cast<float>(rx - x()) + home_offset.x,
                      static_cast<float>(ry - y()) + home_offset.y, 0});
  animation_manager.Animation(rect_transform_Anchor(), MakeFrameTable({drift}), 1, 1);
  // On the field at the monster's place rather than on its anchor: drawn after both fighters,
  // the number is never hidden behind the other one's picture.
  engine::RectTransform* anchor = rect_transform_Anchor();
  engine::RectTransform* field = anchor->parent() ? anchor->parent() : anchor;
  const Vec3 at = DamagePlace(field, field == anchor ? Vec3{0, 0, 0} : anchor->localPosition());
  engine::GameObject* number =
      ResourceManager::CreateNewTextDamage(field, at.x, at.y, 1, std::to_string(damage));
  if (auto* gradient = number->GetComponentInChildren<engine::Gradient>(true))
    gradient->bottomColor = color_camp();
  if (auto* text = number->GetComponentInChildren<engine::Text>(true))
    text->fontSize = DamageFontSize(damage, vitality(), text->fontSize);
  --action;
}

void Monster::FlashBattlePanel(int32_t repeat) {
  animation_manager.PaletteAnimation(
      image_BattleStatus(), AnimationPattern::colors_Flash, 0.1f, repeat,
      IfAlive([](Monster& t) { t.image_BattleStatus()->color = t.color_camp(); }));
}

}  // namespace jewelkin
