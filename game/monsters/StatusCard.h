#pragma once

#include <optional>
#include <string>

#include "engine/base/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace engine {
template <typename T>
class TemplateBinding;
}  // namespace engine

namespace jewelkin {

class EmojiText;
class Monster;

// What the status card of an own monster shows: a silhouette until the monster is collected.
struct FullStatusContent {
  std::string e_name, j_name;
  std::string rarity;
  std::string element;    // the Element value's name: "Wood" ... "Void"
  std::string attribute;  // the stats once collected, the coefficient letters before
  std::string level;
  std::string level_max;
  std::string e_ability_name, j_ability_name;
  std::string icon;  // monster picture name: "Secret" until collected
  engine::Color icon_color;
  std::optional<engine::Color> card_color;  // the card is tinted only once collected
  bool button_enabled = false;
};

// The status card of one of the player's own monsters: a copy of the card template that the
// collection's box shows, filled from the monster's values, whose press puts the monster into
// the party, and whose picture jumps (the war cry) when the monster's jewel dialog opens. Each
// monster owns its card; a monster of another camp has none, and then every operation here
// does nothing.
class StatusCard {
 public:
  explicit StatusCard(Monster& monster);
  ~StatusCard();
  StatusCard(const StatusCard&) = delete;
  StatusCard& operator=(const StatusCard&) = delete;

  // "Card_<id>": the name a script addresses the card by; the parts inside keep the template's
  // names ("Card_12/Text_Level").
  std::string name() const;
  // The card's contents from the monster's current values.
  FullStatusContent content() const;
  // Makes the card (own monsters, once the templates are read).
  void Build();
  // Makes and fills the card at its first use rather than now: the roster's hundred cards are
  // built a few a frame once the title takes taps (GameStatus::BuildCardsAhead), or at once by
  // whatever needs one first (Monster::card()).
  void BuildLater() { pending_ = true; }
  bool pending() const { return pending_; }
  // Builds and fills a card left for later; nothing for one that is built (or never will be).
  void BuildIfPending() {
    if (pending_) BuildPending();
  }
  // Fill the whole card / refresh what changes with level and skill ranks; nothing without a
  // card, and the refresh leaves an uncollected card as it is.
  void Initialize();
  void Update();
  // Drops the card with the monster when a roster is replaced (one never built stays unbuilt).
  void Destroy();
  // The card's button.
  void SetInteractable(bool interactable);
  // The jump of the picture on the card when its jewel dialog opens: up to twice its size,
  // the element's blink, then back to its place on the card and its size.
  void WarCry();

  // What a press on a card does with its monster: the battle members, a floor above, set it when
  // the game starts (BattleStatus::AddAlly, which puts the monster into the party).
  static inline void (*on_press)(Monster* monster) = nullptr;

  // The card and its parts, declared references into the card template (StatusCard.cpp).
  engine::Ref<engine::GameObject> game_object;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::RectTransform> rect_transform;
  engine::Ref<engine::Text> text_EName, text_JName, text_Rarity, text_EElement, text_Attribute,
      text_Level, text_LevelMax, text_EAbilityName, text_JAbilityName;
  engine::Ref<EmojiText> emojiText_EAbilityDetail, emojiText_JAbilityDetail;
  engine::Ref<engine::Image> image_Icon;
  engine::Ref<engine::RectTransform> rect_transform_Icon;
  engine::Ref<engine::Image> image_Element;

 private:
  // The card's parts in a copy of Templates/Panel_MonsterFullData.
  static const engine::TemplateBinding<StatusCard> kParts;

  void BuildPending();

  Monster& monster_;
  bool pending_ = false;
  // Where the card's layout put the picture that WarCry moves, read at its first cry.
  engine::Ref<engine::RectTransform> war_cry_icon_;
  engine::Vec2 war_cry_home_;
};

}  // namespace jewelkin
