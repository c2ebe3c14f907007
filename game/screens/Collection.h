#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/battle/CollectionScreen.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/OrientationLayout.h"
#include "game/screens/CollectionRules.h"

namespace engine {
class Button;
class Canvas;
class Dropdown;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace jewelkin {

class Monster;

// The script of the overlay scene "Collection": every monster of the roster as a status card in
// a scrolling two-column grid, a setting panel that filters the grid by element, rarity and
// collected state and picks its order, and the member list with the three battle members (and the
// three opponents while a battle is pending).
//
// The scene stays loaded once the first login has loaded it, hidden behind disabled canvases.
// Other screens reach it only through BattleStatus::collection (registered at Start, emptied when
// the scene goes):
//   - BattleStatus::ShowCollectionWindow(): show the screen (Fade(true), then UpdateCollection()).
//     The main menu's collection button, the quest screen once a quest is chosen and the adventure
//     map on an encounter call this. With exactly three opponents in BattleStatus::enemies the
//     member list opens by itself once the screen is shown, and the battle can be started from it.
//   - BattleStatus::UpdateMemberList(): lay the member list out again after the party changed.
class Collection : public engine::Component, public CollectionScreen {
 public:
  static constexpr int32_t PANEL_MARGIN = 20;
  static constexpr float PANEL_SECONDS = 0.1f;

  std::unique_ptr<AnimationManager> animation_manager;
  engine::Canvas* canvas_Background = nullptr;
  engine::Canvas* canvas_Collection = nullptr;
  engine::Canvas* canvas_Setting = nullptr;
  engine::Canvas* canvas_MemberList = nullptr;
  engine::GameObject* game_object_Collection = nullptr;
  engine::RectTransform* rect_transform_Collection = nullptr;
  engine::Button* button_Setting = nullptr;
  engine::Button* button_MemberList = nullptr;
  engine::GameObject* game_object_Canvas_Setting = nullptr;
  engine::RectTransform* transform_Setting = nullptr;
  engine::GameObject* game_object_Canvas_MemberList = nullptr;
  engine::GameObject* game_object_MemberList = nullptr;
  engine::RectTransform* rect_transform_MemberList = nullptr;
  // Holds the member-list panel, scaled and placed so that all of it shows below the header.
  engine::RectTransform* rect_transform_MemberListFit = nullptr;
  engine::Dropdown* dropdown_Order = nullptr;
  engine::Button* button_Remove1 = nullptr;
  engine::Button* button_Remove2 = nullptr;
  engine::Button* button_Remove3 = nullptr;
  std::array<engine::Button*, 3> button_RemoveMember{};  // the three above, in slot order
  engine::Button* button_StartBattle = nullptr;
  engine::Button* button_CloseMemberList = nullptr;
  // Below the start button while the party is short: how many members are still missing.
  engine::Text* text_StartBattleHint = nullptr;
  // Per slot: the hint of a free slot, and the tag of a friend's monster (who cannot be removed)
  // in the place of the slot's remove button.
  std::array<engine::GameObject*, 3> game_object_EmptySlot{};
  std::array<engine::GameObject*, 3> game_object_FriendTag{};
  engine::Image *image_Wood = nullptr, *image_Fire = nullptr, *image_Earth = nullptr,
                *image_Metal = nullptr, *image_Water = nullptr;
  engine::Image *image_Rarity1 = nullptr, *image_Rarity2 = nullptr, *image_Rarity3 = nullptr,
                *image_Rarity4 = nullptr, *image_Rarity5 = nullptr;
  engine::Image *image_Collected = nullptr, *image_NotCollected = nullptr;
  // The twelve filter pictures above: Wood ... Water, rarity 1 ... 5, collected, not collected.
  std::array<engine::Image*, 12> image_Filter{};
  engine::GameObject* game_object_Text_Opponents = nullptr;
  engine::RectTransform* rect_transform_Title = nullptr;
  engine::RectTransform* rect_transform_TextMembers = nullptr;
  engine::RectTransform* rect_transform_Recommend = nullptr;
  engine::RectTransform* rect_transform_Cards = nullptr;
  OrientationLayout layout_;
  int32_t columns_ = 2;  // cards in a row of the grid, as its width holds

  // The filters: elements, rarities, collected state.
  CollectionRules::Filters filters;
  std::shared_ptr<Monster> monster;  // the monster being placed by UpdateMemberList

  static constexpr float HEADER_HEIGHT = 270;    // the status header's band at the top
  static constexpr float kWideListWidth = 2060;  // the member list with opponents beside

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- CollectionScreen ----
  void Fade(bool is_active) override;
  void UpdateCollection() override;
  void UpdateMemberList() override;
  void BannerKeepClear(std::vector<engine::Rect>& out) const override;
  // The banner of a battle met (on the map, in a quest) over the member list that opens for it,
  // rising through the band the list leaves free.
  static void ShowEncounterBanner(const std::string& text);
  static constexpr float ENCOUNTER_BANNER_SECONDS = 3;

  // ---- Handlers ----
  void Show();
  void Hide();
  void OpenSetting();
  void CloseSetting();
  void OpenMemberList();
  void CloseMemberList();
  void FilterWood_OnClick();
  void FilterFire_OnClick();
  void FilterEarth_OnClick();
  void FilterMetal_OnClick();
  void FilterWater_OnClick();
  void FilterRarity1_OnClick();
  void FilterRarity2_OnClick();
  void FilterRarity3_OnClick();
  void FilterRarity4_OnClick();
  void FilterRarity5_OnClick();
  void FilterCollected_OnClick();
  void FilterNotCollected_OnClick();
  void FilterAllElement_OnClick();
  void RemoveMember1();
  void RemoveMember2();
  void RemoveMember3();
  void RecommendedMember();
  void StartBattle();

  // True while the screen is shown (its layers drawn).
  bool shown() const;
  // True while a battle met on the map waits for its party.
  static bool BattlePending();
  // Collected own monsters plus the friends already in the party: fewer than three can never
  // make a party, so a pending battle can only be left.
  static int32_t PossibleMembers();

 private:
  void FilterElement(size_t i);
  void FilterRarity(size_t i);
  void FilterCollected(size_t i);
  void RemoveMember(size_t slot);
  void OpenPanel(engine::Canvas* layer, engine::Button* button, engine::RectTransform* panel);
  void ClosePanel(engine::Canvas* layer, engine::Button* button, engine::RectTransform* panel);
  // Fade(false) and, while the screen is covered, the map comes back: the player leaves an
  // encounter no party can be formed for.
  void Retreat();
  void Fade1(bool is_active, std::function<void()> while_covered);
  void Hidden();
  // Scales the member list down where the screen is too short for it (landscape with opponents).
  // The list's panel, its titles, buttons and battle panels at their places for the screen's
  // shape, then fitted.
  void PlaceMemberList();
  bool MemberListIsWide() const;  // opponents waiting and a wide screen: they stand beside
  void FitMemberList();
  float fitted_height_ = -1;

  std::vector<CollectionRules::Card> cards_;  // reused by every layout
  bool question_pending_ = false;
};

}  // namespace jewelkin
