/*
 * Builds the panel that shows one monster, fills it and animates its picture. Build creates the
 * panel and binds its parts through kParts; content() then works out what to show without touching
 * the panel, and Initialize or Update writes it. Initialize fills in everything, while Update
 * rewrites only what changes with the level. Both do nothing until a panel exists, and nothing for
 * a monster outside Camp::Self. The card holds its monster by reference, so the monster must
 * outlive it.
 */
#include "game/monsters/StatusCard.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/TemplateBinding.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/EmojiText.h"

namespace jewelkin {
namespace {

// A part that is not bound is passed over, so callers need no check of their own.
template <typename T>
void SetText(const engine::Ref<T>& text, const std::string& value) {
  if (text) text->set_text(value);
}

// The jump of the card's picture: to twice its size in one keyframe.
const FrameTable& WarCryJump() {
  // Built at the first cry and shared by all cards afterwards.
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

// Image_Icon is listed twice because two members need different components of the same object: its
// image for sprite and colour, its rect transform for the war cry.
const engine::TemplateBinding<StatusCard> StatusCard::kParts =
    engine::TemplateBinding<StatusCard>("Panel_MonsterFullData", "StatusCard")
        .Reference("", &StatusCard::image)
        .Reference("", &StatusCard::button)
        .Reference("Panel_Name/Text_EName", &StatusCard::text_EName)
        .Reference("Panel_Name/Text_JName", &StatusCard::text_JName)
        .Reference("Text_Rarity", &StatusCard::text_Rarity)
        .Reference("Text_EElement", &StatusCard::text_EElement)
        .Reference("Text_Attribute", &StatusCard::text_Attribute)
        .Reference("Text_Level", &StatusCard::text_Level)
        .Reference("Text_LevelMax", &StatusCard::text_LevelMax)
        .Reference("Panel_Ability/Text_EAbilityName", &StatusCard::text_EAbilityName)
        .Reference("Panel_Ability/Text_JAbilityName", &StatusCard::text_JAbilityName)
        .Reference("Panel_Ability/EmojiText_EAbilityDetail", &StatusCard::emojiText_EAbilityDetail)
        .Reference("Panel_Ability/EmojiText_JAbilityDetail", &StatusCard::emojiText_JAbilityDetail)
        .Reference("Image_Icon", &StatusCard::image_Icon)
        .Reference("Image_Icon", &StatusCard::rect_transform_Icon)
        .Reference("Image_Element", &StatusCard::image_Element);

void StatusCard::Build() {
  // Before the templates are read (or after they failed and the game is quitting) there is no card.
  if (!ResourceManager::template_PanelMonsterFullData) return;
  // Instantiate has to come first, since it binds the button that gets its listener below.
  engine::GameObject* card = kParts.Instantiate(*this);
  card->name = name();
  game_object = card;
  rect_transform = &card->transform();
  // A press puts the monster into the party; the roster lookup never touches a dropped monster.
  button->onClick.AddListener([m = &monster_] {
    if (on_press) on_press(m);
  });
}

void StatusCard::BuildPending() {
  // Cleared even when Build finds no template; Initialize then returns at once because there is no
  // game object.
  pending_ = false;
  Build();
  Initialize();
}

std::string StatusCard::name() const {
  return "Card_" + std::to_string(monster_.id());
}

void StatusCard::Destroy() {
  pending_ = false;
  if (game_object) engine::GameObject::Destroy(game_object.get());
  // Reset so that later calls to Initialize and Update see no panel and return, and a second
  // Destroy has nothing left to destroy.
  game_object = nullptr;
}

FullStatusContent StatusCard::content() const {
  const Monster& m = monster_;
  FullStatusContent c;
  c.rarity = m.rarity_string();
  c.element = Monster::ElementName(m.element());
  c.icon_color = m.color_element();
  // A monster not yet owned keeps its name and ability secret but still shows rarity, element and
  // coefficients. card_color stays unset here, which makes Initialize leave the panel's colour
  // alone.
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
  // The maximum is a text of its own beside the level: 7 of 12 gives "7" and "<b>/</b> 12".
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
    // A monster that does not exist has its picture fetched by the name content() chose, through
    // the lookup that ResourceManager keeps.
    image_Icon->sprite = m.exists() ? m.sprite() : ResourceManager::GetMonsterSprite(c.icon);
    image_Icon->color = c.icon_color;
  }
  if (button) button->interactable = c.button_enabled;
}

void StatusCard::Update() {
  const Monster& m = monster_;
  // At level 0 the card is still a silhouette with nothing to refresh. Names, picture and button
  // are not touched here, so the step from level 0 upwards needs Initialize.
  if (m.camp != Camp::Self || !game_object || m.level() == 0) return;
  const FullStatusContent c = content();
  SetText(text_Attribute, c.attribute);
  SetText(text_Level, c.level);
  SetText(text_LevelMax, c.level_max);
  SetText(emojiText_EAbilityDetail, m.e_ability_detail());
  SetText(emojiText_JAbilityDetail, m.j_ability_detail());
}

// Holds until the next Initialize, which sets the button from content() again; Update leaves it as
// it is.
void StatusCard::SetInteractable(bool interactable) {
  if (button) button->interactable = interactable;
}

// Plays jump, blink and revert one after another, each started by the callback of the one before.
void StatusCard::WarCry() {
  // The callbacks capture copies of this reference and test it again, because the icon may be gone
  // by the time an animation ends. They do not capture the card itself.
  const engine::Ref<engine::RectTransform> icon = rect_transform_Icon;
  if (!icon) return;
  // The picture goes back to where the card's layout put it: its place is read the first time
  // the card cries, at rest, and kept, so a cry that starts during another one still ends there.
  if (war_cry_icon_.get() != icon.get()) {
    // A rebuilt card has a new icon, which fails the comparison above, so its resting place is
    // read afresh.
    war_cry_icon_ = icon;
    war_cry_home_ = icon->anchoredPosition();
  }
  const engine::Vec2 home = war_cry_home_;
  // Taken when the cry starts and copied into the callback, which runs after this method has
  // returned.
  const FrameTable blink = monster_.frames_Blink();
  AnimationManager& animations = Monster::animation_manager;
  animations.Animation(icon.get(), WarCryJump(), 0.5f, 1, [icon, blink, home] {
    if (!icon) return;
    Monster::animation_manager.Animation(icon.get(), blink, 1.f, 1, [icon, home] {
      if (!icon) return;
      // The place is restored before the revert frames start, so they play from the resting
      // position and not from wherever the blink ended.
      icon->set_anchoredPosition(home);
      Monster::animation_manager.Animation(icon.get(), AnimationPattern::frames_Revert, 0.5f, 1);
    });
  });
}

}  // namespace jewelkin
