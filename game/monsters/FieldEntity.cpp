/*
 * Stages a monster on the battlefield: its jewel flies in and bursts into the picture, it lunges,
 * is knocked back, shows damage and flies off as a jewel again. Stages are chained by animation
 * callbacks; an attack runs from AttackTo through HitTo to the target's TakeDamage and ShowDamage.
 * The anchor carries place, lunge and knock-back, the picture under it the jewel's flight, burst
 * and colour, so both can move at once. The monster's action counter is raised when a sequence
 * starts and lowered in its last stage, so later stages must not be called on their own.
 */
#include "game/monsters/FieldEntity.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/TemplateBinding.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/Sounds.h"
#include "game/monsters/BattlePanel.h"
#include "game/monsters/DamageRules.h"
#include "game/monsters/LineUps.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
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
// Places measured from the picture's parent, so the motion ends at the same spot wherever it
// began.
FrameTable Absolute(std::initializer_list<Vec3> positions) {
  std::vector<Frame> frames;
  for (const Vec3& p : positions) frames.push_back(Position(p, AnimationStyle::Absolute));
  return std::make_shared<const std::vector<Frame>>(std::move(frames));
}
// Offsets instead of places, for motions that start from wherever the picture is.
FrameTable Relative(std::initializer_list<Vec3> positions) {
  std::vector<Frame> frames;
  for (const Vec3& p : positions) frames.push_back(Position(p, AnimationStyle::Relative));
  return std::make_shared<const std::vector<Frame>>(std::move(frames));
}

// Keeps the low 32 bits, so a result out of range wraps instead of being a signed overflow:
// 2147483648 becomes -2147483648.
int32_t Wrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace

// The jewel lands at 400, 100 and 0 from the centre with hops of 200 and 50 between. The last
// frame must be the origin, where the picture sits on its anchor.
const FrameTable FieldEntity::frames_FallGem_Self =
    Absolute({{-400, 0, 0}, {-200, 200, 0}, {-100, 0, 0}, {-50, 50, 0}, {0, 0, 0}});
const FrameTable FieldEntity::frames_FallGem_Enemy =
    Absolute({{400, 0, 0}, {200, 200, 0}, {100, 0, 0}, {50, 50, 0}, {0, 0, 0}});
const FrameTable FieldEntity::frames_FallGem_Ally =
    Absolute({{80, 0, 0}, {40, 40, 0}, {20, 0, 0}, {10, 10, 0}, {0, 0, 0}});
// From the origin this leads back to the point where PutToBattleField starts the jewel of the same
// camp. The ally's table names that point directly, as an absolute place.
const FrameTable FieldEntity::frames_ReturnGem_Self = Relative({{-1000, 500, 0}});
const FrameTable FieldEntity::frames_ReturnGem_Enemy = Relative({{1000, 500, 0}});
const FrameTable FieldEntity::frames_ReturnGem_Ally = Absolute({{436, -200, 0}});

const engine::TemplateBinding<FieldEntity> FieldEntity::kParts =
    engine::TemplateBinding<FieldEntity>("Panel_MonsterBattleEntity", "FieldEntity")
        .Reference("Image_Monster", &FieldEntity::rect_transform_Monster_)
        .Reference("Image_Monster", &FieldEntity::image_Monster_)
        .Reference("Slider_Vitality", &FieldEntity::rect_transform_Vitality_)
        .Reference("Slider_Vitality", &FieldEntity::slider_Vitality);

FieldEntity::FieldEntity(Monster& monster) : monster_(monster) {}

FieldEntity::~FieldEntity() = default;

engine::GameObject* FieldEntity::game_object_Anchor() {
  if (!game_object_Anchor_) Build();
  return game_object_Anchor_.get();
}
// The anchor is checked as well as the part itself: Forget clears only the anchor, and without
// this check the parts of the forgotten picture would still be handed out.
engine::RectTransform* FieldEntity::rect_transform_Anchor() {
  if (!rect_transform_Anchor_ || !game_object_Anchor_) Build();
  return rect_transform_Anchor_.get();
}
engine::RectTransform* FieldEntity::rect_transform_Monster() {
  if (!rect_transform_Monster_ || !game_object_Anchor_) Build();
  return rect_transform_Monster_.get();
}
engine::Image* FieldEntity::image_Monster() {
  if (!image_Monster_ || !game_object_Anchor_) Build();
  return image_Monster_.get();
}
engine::RectTransform* FieldEntity::rect_transform_Vitality() {
  if (!rect_transform_Vitality_ || !game_object_Anchor_) Build();
  return rect_transform_Vitality_.get();
}

// Cut toward zero, so 12.9 gives 12 and -12.9 gives -12; lunge and drift are reckoned from these
// whole numbers.
int32_t FieldEntity::x() {
  return static_cast<int32_t>(rect_transform_Anchor()->localPosition().x);
}
int32_t FieldEntity::y() {
  return static_cast<int32_t>(rect_transform_Anchor()->localPosition().y);
}

void FieldEntity::Build() {
  const Monster& m = monster_;
  // Fills the picture and slider members, which the lines below use directly rather than through
  // accessors that could call Build again.
  engine::GameObject* anchor = kParts.Instantiate(*this);
  game_object_Anchor_ = anchor;
  rect_transform_Anchor_ = &anchor->transform();

  image_Monster_->color = m.color_element();
  LineUps::animation_manager.Animation(rect_transform_Monster_.get(), m.frames_Blink(), 1, -1);
  LineUps::animation_manager.AnimationLoopWithRandomInterval(rect_transform_Monster_.get(),
                                                             AnimationPattern::frames_Flip, 1, 5);
  // The maximum goes in before the value, since the slider cuts a value that lies above its
  // maximum.
  slider_Vitality->set_maxValue(static_cast<float>(m.vitality()));
  slider_Vitality->set_minValue(0);
  slider_Vitality->set_value(static_cast<float>(m.current_vitality));
}

// Destroys nothing; it only lets go of the anchor, so that the next accessor call builds a new
// picture.
void FieldEntity::Forget() {
  game_object_Anchor_ = nullptr;
}

// ---- Entering and leaving the field ----

void FieldEntity::PutToBattleField(engine::RectTransform* transform_battlefield,
                                   engine::Vec3 vector3_position) {
  // Taken back at the end of ChangeToMonster, so the monster counts as busy for the whole
  // entrance.
  ++monster_.action;
  image_Monster()->sprite = ResourceManager::sprite_Gem;
  // ChangeToJewel switches the object off when the monster leaves, and the same object is used
  // again here.
  game_object_Anchor()->SetActive(true);
  rect_transform_Anchor()->SetParent(transform_battlefield, false);
  rect_transform_Anchor()->set_localPosition(vector3_position);
  // Hidden by scale while the jewel falls; ChangeToMonster brings the bar back.
  rect_transform_Vitality()->set_localScale({0, 0, 0});
  FrameTable fall;
  // Each start lies beyond the first frame of the fall on the same side, so the jewel flies in
  // from its own camp's direction.
  switch (monster_.camp) {
    case Camp::Self:
      rect_transform_Monster()->set_localPosition({-1000, 500, 0});
      fall = frames_FallGem_Self;
      break;
    case Camp::Enemy:
      rect_transform_Monster()->set_localPosition({1000, 500, 0});
      fall = frames_FallGem_Enemy;
      break;
    case Camp::Ally:
      rect_transform_Monster()->set_localPosition({436, -200, 0});
      fall = frames_FallGem_Ally;
      break;
  }
  Monster::animation_manager.Animation(rect_transform_Monster(), fall, 0.5f, 1,
                                       monster_.IfAlive([](Monster& m) {
                                         FieldEntity& e = m.entity();
                                         e.image_Monster()->sprite = ResourceManager::sprite_Light2;
                                         e.ChangeToMonster();
                                       }));
}

// Second half of the entrance. It lowers the counter that PutToBattleField raised, so it must
// follow that call.
void FieldEntity::ChangeToMonster() {
  rect_transform_Vitality()->set_localScale({1, 1, 1});
  Monster::animation_manager.Animation(rect_transform_Monster(), AnimationPattern::frames_BigBang,
                                       0.2f, 1, monster_.IfAlive([](Monster& m) {
                                         FieldEntity& e = m.entity();
                                         engine::RectTransform* picture =
                                             e.rect_transform_Monster();
                                         // The burst moves the picture's transform, so place,
                                         // scale and rotation are set to rest before the monster's
                                         // sprite appears.
                                         picture->set_localPosition({0, 0, 0});
                                         picture->set_localScale({1, 1, 1});
                                         picture->set_localEulerAngles({0, 0, 0});
                                         e.image_Monster()->sprite = m.sprite();
                                         --m.action;
                                       }));
}

// First half of leaving: the picture bursts into light, then ChangeToJewel sends the jewel away
// and lowers the counter raised here.
void FieldEntity::ReturnFromBattleField() {
  ++monster_.action;
  image_Monster()->sprite = ResourceManager::sprite_Light2;
  LineUps::animation_manager.Animation(
      rect_transform_Monster(), AnimationPattern::frames_BigBang, 0.2f, 1,
      monster_.IfAlive([](Monster& m) {
        FieldEntity& e = m.entity();
        e.rect_transform_Monster()->set_localScale({1, 1, 1});
        e.rect_transform_Monster()->set_localEulerAngles({0, 0, 0});
        e.ChangeToJewel();
      }));
}

void FieldEntity::ChangeToJewel() {
  // A beaten monster leaves the field twice over (after the knock-back and after the flash):
  // its jewel drops once.
  if (image_Monster()->sprite != ResourceManager::sprite_Gem) Sound::Play(Sound::JewelFall);
  rect_transform_Vitality()->set_localScale({0, 0, 0});
  image_Monster()->sprite = ResourceManager::sprite_Gem;
  FrameTable away;
  switch (monster_.camp) {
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
  LineUps::animation_manager.Animation(rect_transform_Monster(), away, 0.5f, 1,
                                       monster_.IfAlive([](Monster& m) {
                                         // Switched off rather than destroyed, ready for the next
                                         // entrance.
                                         m.entity().game_object_Anchor()->SetActive(false);
                                         --m.action;
                                       }));
}

// ---- Attacks ----

void FieldEntity::AttackTo(Monster* monster_target) {
  ++monster_.action;
  const float dx = static_cast<float>(monster_target->entity().x() - x());
  const float dy = static_cast<float>(monster_target->entity().y() - y());
  Frame lunge;
  // Four fifths of the way, so the attacker stops short of the target: from x -100 to x 100 the
  // lunge is 160.
  lunge.set_position({0.8f * dx, 0.8f * dy, 0});
  // A table made for this one attack, because TakeDamage rewrites its frame for the knock-back.
  // That happens only after the lunge, which reads the same table, has ended.
  AttackFrames frames = OneKeyframeTable(lunge);
  Monster::animation_manager.Animation(
      rect_transform_Anchor(), frames, 0.1f, 1,
      monster_.IfAlive([target = engine::Ref<Monster>(monster_target), frames](Monster& a) {
        a.entity().image_Monster()->color = a.color_element();
        if (target) a.entity().HitTo(target.get(), frames);
      }));
  // White for the length of the lunge; the callback gives the element's colour back.
  image_Monster()->color = engine::Color::White();
}

void FieldEntity::HitTo(Monster* monster_target, AttackFrames frames_attack) {
  // Attack 30 against defense 20 with a max_level of 10 gives 10 to 20; an attack below the
  // defense still gives 0 to 10. The level is the attacker's.
  const int32_t damage =
      DamageRules::RollDamage(monster_.current_attack, monster_target->current_defense,
                              monster_.max_level(), LineUps::rolls);
  monster_target->entity().TakeDamage(damage, std::move(frames_attack));
  DriftHome(100, 1);
  --monster_.action;
}

void FieldEntity::TakeDamage(int32_t damage, AttackFrames frames_attack) {
  Monster& m = monster_;
  BattlePanel& panel = m.panel();
  // Lowered by ShowDamage, which both branches below reach, with or without a knock-back.
  ++m.action;
  m.current_vitality = Wrap(int64_t{m.current_vitality} - damage);
  // A hit that takes half of the full vitality or more sounds heavier.
  Sound::Play(damage > 0 && int64_t{damage} * 2 >= m.vitality() ? Sound::Critical : Sound::Hit);
  ShowDamageOnPanel(damage);
  if (m.current_vitality <= 0) {
    // Silent only when a hit of 0 meets a monster already at 0, which was beaten before.
    if (m.current_vitality < 0 || damage > 0) Sound::Play(Sound::Beaten);
    // Raised to 0 before the panel is refreshed, so that no text or bar shows a negative vitality.
    m.current_vitality = 0;
    panel.button()->interactable = false;
  }
  panel.Update();
  if (frames_attack && !frames_attack->empty()) {
    Frame& k = frames_attack->front();
    const Vec3 push = k.position();
    // The push is twice the lunge and is then cut to the field: a lunge of 160 becomes 320, and a
    // target at x 100 is pushed only 200, to the edge at 300. Doubling after the cut could carry
    // it outside.
    k.set_position({push.x * 2, push.y * 2, push.z * 2});
    k.set_position(
        DamageRules::ClampKnockBack(rect_transform_Anchor()->localPosition(), k.position()));
    Monster::animation_manager.Animation(
        rect_transform_Anchor(), frames_attack, 0.2f, 1,
        m.IfAlive([damage](Monster& t) { t.entity().ShowDamage(damage); }));
  } else {
    // Without a lunge to push back along, the damage shows at once.
    ShowDamage(damage);
  }
  panel.Flash(3);
  // A survivor gets its element's colour back; a beaten monster leaves, also when the knock-back's
  // callback has already sent it away.
  Monster::animation_manager.PaletteAnimation(
      image_Monster(), AnimationPattern::colors_Flash, 0.05f, 5, m.IfAlive([](Monster& t) {
        if (t.current_vitality <= 0)
          t.entity().ReturnFromBattleField();
        else
          t.entity().image_Monster()->color = t.color_element();
      }));
}

void FieldEntity::ShowDamage(int32_t damage) {
  // Raises the counter for leaving before the last line lowers it for the hit, so a beaten monster
  // never counts as idle in between.
  if (monster_.current_vitality <= 0) ReturnFromBattleField();
  DriftHome(100, 1);
  // On the field at the monster's place rather than on its anchor: drawn after both fighters,
  // the number is never hidden behind the other one's picture.
  engine::RectTransform* anchor = rect_transform_Anchor();
  // An anchor without a parent serves as the field itself, and the number then rises from its
  // origin.
  engine::RectTransform* field = anchor->parent() ? anchor->parent() : anchor;
  const Vec3 at =
      DamageRules::DamagePlace(field, field == anchor ? Vec3{0, 0, 0} : anchor->localPosition());
  ShowDamageAt(field, at, damage);
  --monster_.action;
}

// Moves the anchor to a random spot around home_offset, so fighters do not settle in one fixed
// place. The current place is subtracted because the frame is an offset: at x 160 with a draw of
// 20 and no home offset it is -140, which ends at 20. The draws come from engine::Random, not from
// LineUps::rolls, so they leave the sequence of damage rolls alone.
void FieldEntity::DriftHome(int32_t spread, float seconds) {
  const int32_t rx = engine::Random::Range(-spread, spread);
  const int32_t ry = engine::Random::Range(-spread, spread);
  Frame drift;
  drift.set_position({static_cast<float>(rx - x()) + home_offset.x,
                      static_cast<float>(ry - y()) + home_offset.y, 0});
  Monster::animation_manager.Animation(rect_transform_Anchor(), OneKeyframeTable(drift), seconds,
                                       1);
}

// The number is a child of the panel, so it moves with it, and it keeps the font size it was
// created with, unlike the one on the field.
void FieldEntity::ShowDamageOnPanel(int32_t damage) {
  engine::RectTransform* panel = monster_.panel().rect_transform();
  const Vec3 at = DamageRules::DamagePlace(panel, {0, 0, 0});
  ResourceManager::CreateNewTextDamage(panel, at.x, at.y, 1, std::to_string(damage));
}

void FieldEntity::ShowDamageAt(engine::RectTransform* parent, Vec3 at, int32_t damage) {
  engine::GameObject* number =
      ResourceManager::CreateNewTextDamage(parent, at.x, at.y, 1, std::to_string(damage));
  if (auto* gradient = number->GetComponentInChildren<engine::Gradient>(true))
    gradient->bottomColor = monster_.color_camp();
  // Grows from the new text's own size: at 64, a hit of 25 against a vitality of 100 gives 80, and
  // a hit of the full vitality gives 128.
  if (auto* text = number->GetComponentInChildren<engine::Text>(true))
    text->fontSize = DamageRules::DamageFontSize(damage, monster_.vitality(), text->fontSize);
}

}  // namespace jewelkin
