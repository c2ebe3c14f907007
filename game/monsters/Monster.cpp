/*
 * Joins a catalogue row, a level and a side into a monster, derives its stats and display texts
 * from them, and looks after the roster card. The constructor fetches the row first, since the
 * stats read it, then sets the battle values and, for Camp::Self, builds the card and keeps
 * handles to its parts. Building does not fill the card: InitializeFullStatus does that from
 * full_status_content(), and UpdateFullStatus later refreshes just the parts that follow level and
 * skill rank. A monster whose card could not be built still works, because the card methods test
 * their handles first.
 */
#include "game/monsters/Monster.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleStatus.h"
#include "game/presentation/EmojiText.h"
#include "game/state/GameStatus.h"

namespace jewelkin {
namespace {

// Game values use 32-bit arithmetic that wraps instead of clamping.
int32_t Mul32(int32_t a, int32_t b) {
  // Signed overflow is undefined in C++, so the product is formed unsigned and converted back: 2 x
  // 1500000000 gives -1294967296.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// A text without the separator comes back whole. The cut falls before the separator's first byte,
// so the multi-byte "、" is never split.
std::string UpTo(const std::string& text, std::string_view separator) {
  const size_t at = text.find(separator);
  return at == std::string::npos ? text : text.substr(0, at);
}

std::string Colored(const char* color, int32_t value) {
  return std::string("<color=") + color + "><b>" + std::to_string(value) + "</b></color>";
}

// With a stat of 10, a current value of 10 is plain, 12 is green, 7 is red and -1 takes the fourth
// colour, which marks values that have dropped below zero.
std::string CompareLine(int32_t current, int32_t stat) {
  if (current == stat) return std::to_string(current);
  if (current > stat) return Colored("#88ff88", current);
  return Colored(current >= 0 ? "#ff8888" : "#ff88ff", current);
}

}  // namespace

namespace {

Frame ScaleTo(engine::Vec3 v) {
  Frame f;
  f.set_scale(v);
  return f;
}
Frame Move(engine::Vec3 v) {
  Frame f;
  f.set_position(v);
  return f;
}
Frame ScaleToAndMove(engine::Vec3 scale, engine::Vec3 offset) {
  Frame f = ScaleTo(scale);
  f.set_position(offset);
  return f;
}

}  // namespace

// The repeated first frame gives the normal size two of the three frames; only the third is
// narrower and taller. The metal table repeats frames in the same way to hold a position.
const FrameTable Monster::frames_BlinkWood =
    MakeFrameTable({ScaleTo({1, 1, 1}), ScaleTo({1, 1, 1}), ScaleTo({0.8f, 1.2f, 1})});
const FrameTable Monster::frames_BlinkFire =
    MakeFrameTable({Move({5, -20, 0}), Move({-10, -20, 0}), Move({10, -20, 0}), Move({-5, -20, 0}),
                    Move({0, -20, 0}), Move({0, 50, 0}), Move({0, 0, 0}), Move({0, 50, 0})});
const FrameTable Monster::frames_BlinkEarth = MakeFrameTable(
    {ScaleToAndMove({1, 1, 1}, {0, 32, 0}), ScaleToAndMove({1, 0.75f, 1}, {0, -32, 0})});
const FrameTable Monster::frames_BlinkMetal = MakeFrameTable(
    {Move({0, 5, 0}), Move({0, -5, 0}), Move({0, 5, 0}), Move({0, -5, 0}), Move({0, 0, 0}),
     Move({0, 0, 0}), Move({0, 15, 0}), Move({0, 15, 0}), Move({0, 20, 0}), Move({0, -50, 0})});
const FrameTable Monster::frames_BlinkWater =
    MakeFrameTable({Move({10, 5, 0}), Move({-10, -5, 0}), Move({-20, 0, 0}), Move({-10, 5, 0}),
                    Move({10, -5, 0}), Move({20, 0, 0})});

FrameTable Monster::frames_Blink() const {
  switch (element()) {
    case Element::Wood:
      return frames_BlinkWood;
    case Element::Fire:
      return frames_BlinkFire;
    case Element::Earth:
      return frames_BlinkEarth;
    case Element::Metal:
      return frames_BlinkMetal;
    case Element::Water:
      return frames_BlinkWater;
    default:
      // Void ends here, so callers must be ready for a null table.
      return nullptr;
  }
}

Monster::Monster(int32_t id, int32_t level, Camp camp_) : camp(camp_), id_(id), level_(level) {
  // The sign is tested before the cast, because a negative id turned into size_t would be a huge
  // number. Throwing here keeps base_monster from ever being read at a bad index.
  if (id < 0 || static_cast<size_t>(id) >= ResourceManager::base_monsters.size())
    throw std::out_of_range("Monster: no catalogue row " + std::to_string(id));
  base_monster = ResourceManager::base_monsters[static_cast<size_t>(id)];
  // Needs base_monster, which the stats dereference. The battle text handle is still empty at this
  // point, so no panel is refreshed.
  ResetBattleData();
  if (camp == Camp::Self) BuildFullStatus();
}

Monster::~Monster() = default;

namespace {

// A part of the card; a template without it is logged once per card and the part stays empty.
template <typename T>
engine::Ref<T> Part(engine::GameObject& card, const char* path, std::string& missing) {
  engine::RectTransform* t = card.transform().Find(path);
  T* part = nullptr;
  // Find already returns the transform, so only the other part types need a component lookup; that
  // one tests t first, because a missing child has no game object to ask.
  if constexpr (std::is_same_v<T, engine::RectTransform>)
    part = t;
  else
    part = t ? t->gameObject()->GetComponent<T>() : nullptr;
  if (!part) missing += std::string(missing.empty() ? "" : ", ") + path;
  return part;
}

}  // namespace

void Monster::BuildFullStatus() {
  // Before the templates are read (or after they failed and the game is quitting) there is no card.
  if (!ResourceManager::template_PanelMonsterFullData) return;
  engine::GameObject* card = nullptr;
  try {
    // A failure is logged and swallowed so that the monster itself can still be constructed. Its
    // card handle then stays empty, which turns the later fill and refresh calls into no-ops.
    card = ResourceManager::CreateNewFullStatus(nullptr);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("monster status card: ") + e.what());
    return;
  }
  card->name = card_name();
  game_object_FullStatus = card;
  std::string missing;
  image_FullStatus = card->GetComponent<engine::Image>();
  button_FullStatus = card->GetComponent<engine::Button>();
  rect_transform_FullStatus = &card->transform();
  // A press puts the monster into the party; the roster lookup never touches a dropped monster.
  if (button_FullStatus)
    button_FullStatus->onClick.AddListener([this] { BattleStatus::AddAlly(this); });
  // Parts that are absent are gathered into one string through the whole lookup, so a damaged
  // template gives a single log line naming them together.
  if (!image_FullStatus) missing += "Image";
  if (!button_FullStatus) missing += std::string(missing.empty() ? "" : ", ") + "Button";
  text_EName_Full = Part<engine::Text>(*card, "Panel_Name/Text_EName", missing);
  text_JName_Full = Part<engine::Text>(*card, "Panel_Name/Text_JName", missing);
  text_Rarity_Full = Part<engine::Text>(*card, "Text_Rarity", missing);
  text_EElement_Full = Part<engine::Text>(*card, "Text_EElement", missing);
  text_Attribute_Full = Part<engine::Text>(*card, "Text_Attribute", missing);
  text_Level_Full = Part<engine::Text>(*card, "Text_Level", missing);
  text_LevelMax_Full = Part<engine::Text>(*card, "Text_LevelMax", missing);
  text_EAbilityName_Full = Part<engine::Text>(*card, "Panel_Ability/Text_EAbilityName", missing);
  text_JAbilityName_Full = Part<engine::Text>(*card, "Panel_Ability/Text_JAbilityName", missing);
  emojiText_EAbilityDetail_Full =
      Part<EmojiText>(*card, "Panel_Ability/EmojiText_EAbilityDetail", missing);
  emojiText_JAbilityDetail_Full =
      Part<EmojiText>(*card, "Panel_Ability/EmojiText_JAbilityDetail", missing);
  image_Icon_Full = Part<engine::Image>(*card, "Image_Icon", missing);
  rect_transform_Icon_Full = Part<engine::RectTransform>(*card, "Image_Icon", missing);
  image_Element_Full = Part<engine::Image>(*card, "Image_Element", missing);
  if (!missing.empty()) engine::Log::Error("Templates/Panel_MonsterFullData has no " + missing);
}

std::string Monster::card_name() const {
  return "Card_" + std::to_string(id());
}

void Monster::DestroyFullStatus() {
  if (game_object_FullStatus) engine::GameObject::Destroy(game_object_FullStatus.get());
  // Clearing the handle at once makes a second call, or a later fill or refresh, do nothing,
  // whether or not the engine has finished destroying the object.
  game_object_FullStatus = nullptr;
}

// Stats grow linearly with level: a coefficient of 3 gives 60 at level 20. At level 0, a monster
// not owned yet, each stat is 0.
int32_t Monster::attack() const {
  return Mul32(base_monster->attack_coefficient, level());
}
int32_t Monster::defense() const {
  return Mul32(base_monster->defense_coefficient, level());
}
int32_t Monster::speed() const {
  return Mul32(base_monster->speed_coefficient, level());
}
int32_t Monster::vitality() const {
  // The extra factor makes vitality three times what the other stats get from the same
  // coefficient: 3 at level 20 gives 180.
  return Mul32(Mul32(base_monster->vitality_coefficient, level()), 3);
}

engine::SpriteRef Monster::sprite() const {
  return ResourceManager::GetMonsterSprite(icon());
}

engine::SpriteRef Monster::sprite_element() const {
  const auto e = static_cast<size_t>(element());
  // A negative element would become a huge index through the cast, so this one comparison covers
  // both ends of the array.
  return e < ResourceManager::sprite_Element.size() ? ResourceManager::sprite_Element[e] : nullptr;
}

int32_t Monster::max_level() const {
  if (camp != Camp::Self) return level();
  const auto& status = GameStatus::user_status;
  const auto e = static_cast<size_t>(element());
  // Without a loaded user record, or for an element that has no rank entry, the maximum is 0.
  if (!status || e >= status->rank().size()) return 0;
  return status->rank()[e];
}

std::string Monster::e_name_short() const {
  return UpTo(e_name(), ",");
}
std::string Monster::j_name_short() const {
  return UpTo(j_name(), "、");
}
std::string Monster::emoji_element() const {
  return GameStatus::ElementToEmoji(element());
}
std::string Monster::e_element() const {
  return GameStatus::ElementToEnglish(element());
}
std::string Monster::j_element() const {
  return GameStatus::ElementToJapanese(element());
}

engine::Color Monster::color_element() const {
  switch (element()) {
    case Element::Wood:
      return color_wood;
    case Element::Fire:
      return color_fire;
    case Element::Earth:
      return color_earth;
    case Element::Metal:
      return color_metal;
    case Element::Water:
      return color_water;
    default:
      return color_void;
  }
}

engine::Color Monster::color_camp() const {
  switch (camp) {
    case Camp::Self:
      return color_self;
    case Camp::Enemy:
      return color_enemy;
    case Camp::Ally:
      return color_ally;
    default:
      return engine::Color::White();
  }
}

std::string Monster::rarity_string() const {
  switch (rarity()) {
    case 1:
      return "★";
    case 2:
      return "★★";
    case 3:
      return "★\n★★";
    case 4:
      return "★★\n★★";
    case 5:
      return "★★\n★★★";
    default:
      // Catalogue rarities run from 1 to 5, but rarity() is virtual and an override may return
      // something else; such a value is shown as seven stars on three lines.
      return "★★\n★★★\n★★";
  }
}

// The order attack, defense, speed, vitality must match attribute_coefficient_string(), since both
// fill the same text on the card.
std::string Monster::attribute_string() const {
  return std::to_string(attack()) + "\n" + std::to_string(defense()) + "\n" +
         std::to_string(speed()) + "\n" + std::to_string(vitality());
}

char Monster::CoefficientLetter(int32_t coefficient) {
  switch (coefficient) {
    case 2:
      return 'B';
    case 3:
      return 'A';
    case 4:
      return 'S';
    // A coefficient of 1 reads 'C', and so does any other value outside 2 to 4.
    default:
      return 'C';
  }
}

std::string Monster::attribute_coefficient_string() const {
  const BaseMonster& b = *base_monster;
  // The braces pick the string constructor that takes a list of characters, giving four letters
  // with line breaks between them. Vitality is graded by its raw coefficient, without the factor
  // 3.
  return std::string{
      CoefficientLetter(b.attack_coefficient), '\n', CoefficientLetter(b.defense_coefficient), '\n',
      CoefficientLetter(b.speed_coefficient),  '\n', CoefficientLetter(b.vitality_coefficient)};
}

std::string Monster::battle_attribute_string() const {
  return CompareLine(current_attack, attack()) + "\n" + CompareLine(current_defense, defense()) +
         "\n" + CompareLine(current_speed, speed());
}

std::string Monster::ElementName(Element element) {
  switch (element) {
    case Element::Wood:
      return "Wood";
    case Element::Fire:
      return "Fire";
    case Element::Earth:
      return "Earth";
    case Element::Metal:
      return "Metal";
    case Element::Water:
      return "Water";
    default:
      return "Void";
  }
}

FullStatusContent Monster::full_status_content() const {
  // Rarity, element and icon colour are set before the level test because the silhouette shows
  // them too.
  FullStatusContent c;
  c.rarity = rarity_string();
  c.element = ElementName(element());
  c.icon_color = color_element();
  // This branch leaves level_max empty and card_color unset; the unset colour tells
  // InitializeFullStatus not to tint the card.
  if (level() <= 0) {
    c.e_name = c.j_name = "???";
    c.attribute = attribute_coefficient_string();
    c.level = "-";
    c.e_ability_name = c.j_ability_name = "???";
    c.icon = "Secret";
    c.button_enabled = false;
    return c;
  }
  c.card_color = color_camp();
  c.e_name = e_name();
  c.j_name = j_name();
  c.attribute = attribute_string();
  c.level = std::to_string(level());
  c.level_max = "<b>/</b> " + std::to_string(max_level());
  c.e_ability_name = base_monster->e_ability_name;
  c.j_ability_name = base_monster->j_ability_name;
  c.icon = icon();
  c.button_enabled = true;
  return c;
}

namespace {

template <typename T>
void SetText(const engine::Ref<T>& text, const std::string& value) {
  // The handle may be empty because the template lacked the part or because the card was
  // destroyed.
  if (text) text->set_text(value);
}

}  // namespace

void Monster::InitializeFullStatus() {
  if (camp != Camp::Self || !game_object_FullStatus) return;
  const FullStatusContent c = full_status_content();
  // Without a card colour the present tint stays as it is; nothing here puts an earlier one back.
  if (c.card_color && image_FullStatus) image_FullStatus->color = *c.card_color;
  SetText(text_EName_Full, c.e_name);
  SetText(text_JName_Full, c.j_name);
  SetText(text_Rarity_Full, c.rarity);
  SetText(text_EElement_Full, c.element);
  SetText(text_Attribute_Full, c.attribute);
  SetText(text_Level_Full, c.level);
  SetText(text_LevelMax_Full, c.level_max);
  SetText(text_EAbilityName_Full, c.e_ability_name);
  SetText(text_JAbilityName_Full, c.j_ability_name);
  // A silhouette hides the ability; a collected monster's follows its current strength.
  SetText(emojiText_EAbilityDetail_Full, exists() ? e_ability_detail() : "???");
  SetText(emojiText_JAbilityDetail_Full, exists() ? j_ability_detail() : "???");
  if (image_Element_Full) image_Element_Full->sprite = sprite_element();
  if (image_Icon_Full) {
    // The silhouette is looked up by the name "Secret" directly, since sprite() would give the
    // monster's real picture. Either picture is then coloured by element.
    image_Icon_Full->sprite = exists() ? sprite() : ResourceManager::GetMonsterSprite(c.icon);
    image_Icon_Full->color = c.icon_color;
  }
  if (button_FullStatus) button_FullStatus->interactable = c.button_enabled;
}

void Monster::UpdateFullStatus() {
  // Names, picture, tint and button are not touched here, so a monster that has just risen from
  // level 0 needs InitializeFullStatus to lose its silhouette.
  if (camp != Camp::Self || !game_object_FullStatus || level() == 0) return;
  const FullStatusContent c = full_status_content();
  SetText(text_Attribute_Full, c.attribute);
  SetText(text_Level_Full, c.level);
  SetText(text_LevelMax_Full, c.level_max);
  // The detail texts are rebuilt because the ability's strength is twice the maximum level, which
  // moves with the skill rank.
  SetText(emojiText_EAbilityDetail_Full, e_ability_detail());
  SetText(emojiText_JAbilityDetail_Full, j_ability_detail());
}

void Monster::SetRecent() {
  // The counter is shared by all monsters and raised before it is read, so marks start at 1, a
  // later mark is the higher one, and 0 is left for a monster that was never marked.
  ++recent_number;
  recent = recent_number;
}

void Monster::ResetBattleData() {
  current_attack = attack();
  current_defense = defense();
  current_speed = speed();
  // At level 0 this is 0, so is_dead() holds for a monster that is not owned yet.
  current_vitality = vitality();
  // The values must be set before the panel is refreshed from them. Testing the text handle,
  // rather than calling game_object_BattleStatus(), avoids building a panel just to reset the
  // numbers.
  if (text_Attribute_Battle) UpdateBattleStatus();
}

}  // namespace jewelkin
