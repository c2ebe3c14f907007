#include "game/monsters/StatusCard.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/EmojiText.h"

namespace jewelkin {
namespace {

// A part of the card; a template without it is logged once per card and the part stays empty.
template <typename T>
engine::Ref<T> Part(engine::GameObject& card, const char* path, std::string& missing) {
  engine::RectTransform* t = card.transform().Find(path);
  T* part = nullptr;
  if constexpr (std::is_same_v<T, engine::RectTransform>)
    part = t;
  else
    part = t ? t->gameObject()->GetComponent<T>() : nullptr;
  if (!part) missing += std::string(missing.empty() ? "" : ", ") + path;
  return part;
}

template <typename T>
void SetText(const engine::Ref<T>& text, const std::string& value) {
  if (text) text->set_text(value);
}

// The jump of the card's picture: to twice its size in one keyframe.
const FrameTable& WarCryJump() {
  static const FrameTable table = [] {
    Frame f;
    f.set_scale({2, 2, 2});
    return MakeFrameTable({f});
  }();
  return table;
}

}  // namespace

StatusCard::StatusCard(Monster& monster) : monster_(monster) {}

StatusCard::~StatusCard() = default;

void StatusCard::Build() {
  // Before the templates are read (or after they failed and the game is quitting) there is no card.
  if (!ResourceManager::template_PanelMonsterFullData) return;
  engine::GameObject* card = nullptr;
  try {
    card = ResourceManager::CreateNewFullStatus(nullptr);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("monster status card: ") + e.what());
    return;
  }
  card->name = name();
  game_object = card;
  std::string missing;
  image = card->GetComponent<engine::Image>();
  button = card->GetComponent<engine::Button>();
  rect_transform = &card->transform();
  // A press puts the monster into the party; the roster lookup never touches a dropped monster.
  if (button) button->onClick.AddListener([m = &monster_] { BattleStatus::AddAlly(m); });
  if (!image) missing += "Image";
  if (!button) missing += std::string(missing.empty() ? "" : ", ") + "Button";
  text_EName = Part<engine::Text>(*card, "Panel_Name/Text_EName", missing);
  text_JName = Part<engine::Text>(*card, "Panel_Name/Text_JName", missing);
  text_Rarity = Part<engine::Text>(*card, "Text_Rarity", missing);
  text_EElement = Part<engine::Text>(*card, "Text_EElement", missing);
  text_Attribute = Part<engine::Text>(*card, "Text_Attribute", missing);
  text_Level = Part<engine::Text>(*card, "Text_Level", missing);
  text_LevelMax = Part<engine::Text>(*card, "Text_LevelMax", missing);
  text_EAbilityName = Part<engine::Text>(*card, "Panel_Ability/Text_EAbilityName", missing);
  text_JAbilityName = Part<engine::Text>(*card, "Panel_Ability/Text_JAbilityName", missing);
  emojiText_EAbilityDetail =
      Part<EmojiText>(*card, "Panel_Ability/EmojiText_EAbilityDetail", missing);
  emojiText_JAbilityDetail =
      Part<EmojiText>(*card, "Panel_Ability/EmojiText_JAbilityDetail", missing);
  image_Icon = Part<engine::Image>(*card, "Image_Icon", missing);
  rect_transform_Icon = Part<engine::RectTransform>(*card, "Image_Icon", missing);
  image_Element = Part<engine::Image>(*card, "Image_Element", missing);
  if (!missing.empty()) engine::Log::Error("Templates/Panel_MonsterFullData has no " + missing);
}

std::string StatusCard::name() const {
  return "Card_" + std::to_string(monster_.id());
}

void StatusCard::Destroy() {
  if (game_object) engine::GameObject::Destroy(game_object.get());
  game_object = nullptr;
}

FullStatusContent StatusCard::content() const {
  const Monster& m = monster_;
  FullStatusContent c;
  c.rarity = m.rarity_string();
  c.element = Monster::ElementName(m.element());
  c.icon_color = m.color_element();
  if (m.level() <= 0) {
    c.e_name = c.j_name = "???";
    c.attribute = m.attribute_coefficient_string();
    c.level = "-";
    c.e_ability_name = c.j_ability_name = "???";
    c.icon = "Secret";
    c.button_enabled = false;
    return c;
  }
  c.card_color = m.color_camp();
  c.e_name = m.e_name();
  c.j_name = m.j_name();
  c.attribute = m.attribute_string();
  c.level = std::to_string(m.level());
  c.level_max = "<b>/</b> " + std::to_string(m.max_level());
  c.e_ability_name = m.e_ability_name();
  c.j_ability_name = m.j_ability_name();
  c.icon = m.icon();
  c.button_enabled = true;
  return c;
}

void StatusCard::Initialize() {
  const Monster& m = monster_;
  if (m.camp != Camp::Self || !game_object) return;
  const FullStatusContent c = content();
  if (c.card_color && image) image->color = *c.card_color;
  SetText(text_EName, c.e_name);
  SetText(text_JName, c.j_name);
  SetText(text_Rarity, c.rarity);
  SetText(text_EElement, c.element);
  SetText(text_Attribute, c.attribute);
  SetText(text_Level, c.level);
  SetText(text_LevelMax, c.level_max);
  SetText(text_EAbilityName, c.e_ability_name);
  SetText(text_JAbilityName, c.j_ability_name);
  // A silhouette hides the ability; a collected monster's follows its current strength.
  SetText(emojiText_EAbilityDetail, m.exists() ? m.e_ability_detail() : "???");
  SetText(emojiText_JAbilityDetail, m.exists() ? m.j_ability_detail() : "???");
  if (image_Element) image_Element->sprite = m.sprite_element();
  if (image_Icon) {
    image_Icon->sprite = m.exists() ? m.sprite() : ResourceManager::GetMonsterSprite(c.icon);
    image_Icon->color = c.icon_color;
  }
  if (button) button->interactable = c.button_enabled;
}

void StatusCard::Update() {
  const Monster& m = monster_;
  if (m.camp != Camp::Self || !game_object || m.level() == 0) return;
  const FullStatusContent c = content();
  SetText(text_Attribute, c.attribute);
  SetText(text_Level, c.level);
  SetText(text_LevelMax, c.level_max);
  SetText(emojiText_EAbilityDetail, m.e_ability_detail());
  SetText(emojiText_JAbilityDetail, m.j_ability_detail());
}

void StatusCard::SetInteractable(bool interactable) {
  if (button) button->interactable = interactable;
}

void StatusCard::WarCry() {
  const engine::Ref<engine::RectTransform> icon = rect_transform_Icon;
  if (!icon) return;
  // The picture goes back to where the card's layout put it: its place is read the first time
  // the card cries, at rest, and kept, so a cry that starts during another one still ends there.
  if (war_cry_icon_.get() != icon.get()) {
    war_cry_icon_ = icon;
    war_cry_home_ = icon->anchoredPosition();
  }
  const engine::Vec2 home = war_cry_home_;
  const FrameTable blink = monster_.frames_Blink();
  AnimationManager& animations = Monster::animation_manager;
  animations.Animation(icon.get(), WarCryJump(), 0.5f, 1, [icon, blink, home] {
    if (!icon) return;
    Monster::animation_manager.Animation(icon.get(), blink, 1.f, 1, [icon, home] {
      if (!icon) return;
      icon->set_anchoredPosition(home);
      Monster::animation_manager.Animation(icon.get(), AnimationPattern::frames_Revert, 0.5f, 1);
    });
  });
}

}  // namespace jewelkin
