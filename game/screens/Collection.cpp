/*
 * Runs the screen where the player browses monster cards, picks a party and starts a battle. Show
 * and Hide both go through Fade1, which switches the canvases while the screen is covered, and
 * Hidden then saves the record. The party and its opponents live in BattleStatus, not here, and a
 * full set of opponents makes a battle pending, which changes the ways out and the buttons
 * offered. UpdateCollection lays the card grid from the roster and the filters; UpdateMemberList
 * fills the party list, then PlaceMemberList positions it and FitMemberList scales it. Update lays
 * either one again when the screen's shape changes.
 */
#include "game/screens/Collection.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/audio/Sounds.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "game/state/QuestData.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

// One scene name may feed several fields of different types, as Canvas_Setting gives a canvas, a
// button and a game object. The trailing number on some references is the place in an array field,
// so slot 1 in the scene is index 0 here.
const auto kRegistration =
    engine::ScriptClass<Collection>("Collection")
        .Reference("Canvas_Background", &Collection::canvas_Background)
        .Reference("Canvas_Collection", &Collection::canvas_Collection)
        .Reference("Canvas_Setting", &Collection::canvas_Setting)
        .Reference("Canvas_MemberList", &Collection::canvas_MemberList)
        .Reference("Content_Collection", &Collection::game_object_Collection)
        .Reference("Content_Collection", &Collection::rect_transform_Collection)
        .Reference("Canvas_Setting", &Collection::button_Setting)
        .Reference("Canvas_MemberList", &Collection::button_MemberList)
        .Reference("Canvas_Setting", &Collection::game_object_Canvas_Setting)
        .Reference("Panel_Setting", &Collection::transform_Setting)
        .Reference("Canvas_MemberList", &Collection::game_object_Canvas_MemberList)
        .Reference("Panel_MemberList", &Collection::game_object_MemberList)
        .Reference("Panel_MemberList", &Collection::rect_transform_MemberList)
        .Reference("Panel_MemberListFit", &Collection::rect_transform_MemberListFit)
        .Reference("Dropdown_Order", &Collection::dropdown_Order)
        .Reference("Button_Remove1", &Collection::button_Remove1)
        .Reference("Button_Remove2", &Collection::button_Remove2)
        .Reference("Button_Remove3", &Collection::button_Remove3)
        .Reference("Button_StartBattle", &Collection::button_StartBattle)
        .Reference("Button_CloseMemberList", &Collection::button_CloseMemberList)
        .Reference("Text_StartBattleHint", &Collection::text_StartBattleHint)
        .Reference("Panel_EmptySlot1", &Collection::game_object_EmptySlot, 0)
        .Reference("Panel_EmptySlot2", &Collection::game_object_EmptySlot, 1)
        .Reference("Panel_EmptySlot3", &Collection::game_object_EmptySlot, 2)
        .Reference("Text_Friend1", &Collection::game_object_FriendTag, 0)
        .Reference("Text_Friend2", &Collection::game_object_FriendTag, 1)
        .Reference("Text_Friend3", &Collection::game_object_FriendTag, 2)
        .Reference("Button_Wood", &Collection::image_Wood)
        .Reference("Button_Fire", &Collection::image_Fire)
        .Reference("Button_Earth", &Collection::image_Earth)
        .Reference("Button_Metal", &Collection::image_Metal)
        .Reference("Button_Water", &Collection::image_Water)
        .Reference("Button_Rarity1", &Collection::image_Rarity1)
        .Reference("Button_Rarity2", &Collection::image_Rarity2)
        .Reference("Button_Rarity3", &Collection::image_Rarity3)
        .Reference("Button_Rarity4", &Collection::image_Rarity4)
        .Reference("Button_Rarity5", &Collection::image_Rarity5)
        .Reference("Button_Collected", &Collection::image_Collected)
        .Reference("Button_NotCollected", &Collection::image_NotCollected)
        .Reference("Text_Opponents", &Collection::game_object_Text_Opponents)
        .Reference("Text_Members", &Collection::rect_transform_TextMembers)
        .Reference("Button_Recommend", &Collection::rect_transform_Recommend)
        .Reference("Panel_CollectionTitle", &Collection::rect_transform_Title)
        .Reference("ScrollView_Collection", &Collection::rect_transform_Cards)
        .Handler("Show", &Collection::Show)
        .Handler("Hide", &Collection::Hide)
        .Handler("OpenSetting", &Collection::OpenSetting)
        .Handler("CloseSetting", &Collection::CloseSetting)
        .Handler("OpenMemberList", &Collection::OpenMemberList)
        .Handler("CloseMemberList", &Collection::CloseMemberList)
        .Handler("FilterWood_OnClick", &Collection::FilterWood_OnClick)
        .Handler("FilterFire_OnClick", &Collection::FilterFire_OnClick)
        .Handler("FilterEarth_OnClick", &Collection::FilterEarth_OnClick)
        .Handler("FilterMetal_OnClick", &Collection::FilterMetal_OnClick)
        .Handler("FilterWater_OnClick", &Collection::FilterWater_OnClick)
        .Handler("FilterRarity1_OnClick", &Collection::FilterRarity1_OnClick)
        .Handler("FilterRarity2_OnClick", &Collection::FilterRarity2_OnClick)
        .Handler("FilterRarity3_OnClick", &Collection::FilterRarity3_OnClick)
        .Handler("FilterRarity4_OnClick", &Collection::FilterRarity4_OnClick)
        .Handler("FilterRarity5_OnClick", &Collection::FilterRarity5_OnClick)
        .Handler("FilterCollected_OnClick", &Collection::FilterCollected_OnClick)
        .Handler("FilterNotCollected_OnClick", &Collection::FilterNotCollected_OnClick)
        .Handler("FilterAllElement_OnClick", &Collection::FilterAllElement_OnClick)
        .Handler("UpdateCollection", &Collection::UpdateCollection)
        .Handler("RemoveMember1", &Collection::RemoveMember1)
        .Handler("RemoveMember2", &Collection::RemoveMember2)
        .Handler("RemoveMember3", &Collection::RemoveMember3)
        .Handler("RecommendedMember", &Collection::RecommendedMember)
        .Handler("StartBattle", &Collection::StartBattle);

// Colours given to the filter buttons' images: white while a filter is on, half grey while it is
// off.
constexpr engine::Color kFilterOn{1, 1, 1, 1};
constexpr engine::Color kFilterOff{0.5f, 0.5f, 0.5f, 1};

constexpr const char* kChooseThree =
    "Please choose\nthree battle members!\n\n戦闘メンバーを\n3体選択して下さい！";
constexpr const char* kReadyToFight = "Ready to fight?\n\n戦闘開始？";
constexpr const char* kTutorialTitle = "Tutorial\nチュートリアル";
constexpr const char* kTutorialAdventure = "Let's go on an adventure!\n\n冒険に旅立とう！";
constexpr const char* kRetreat =
    "You have too few monsters to fight, so you got away back to the map.\n"
    "戦えるモンスターが足りないので、マップに逃げ帰った。";

// What the start button waits for, below it while the party is short.
std::string StartBattleHint(size_t missing) {
  const std::string n = std::to_string(missing);
  // With 1 missing the English line reads "needs one more member", with 2 "needs 2 more members";
  // the Japanese line uses the digit in both cases. UpdateMemberList also calls this with 0, but
  // the hint is hidden then.
  return (missing == 1 ? std::string("Battle! needs one more member")
                       : "Battle! needs " + n + " more members") +
         "\n戦闘開始にはあと" + n + "体必要です";
}

engine::Vec3 At(CollectionRules::Point p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), 0};
}

// A battle panel's press shows the monster's ability, as it reads when the list is laid out.
void ShowAbilityOnPress(Monster& m) {
  engine::Button* button = m.panel().button();
  if (!button) return;
  // The list is laid out again and again with the same panels, so the old listener goes first;
  // otherwise one press would show a message for each earlier layout.
  button->onClick.RemoveAllListeners();
  // The text is copied into the listener, which therefore needs no pointer to the monster and
  // keeps the wording of this layout until the next one.
  const std::string text = m.ability_name_and_detail();
  button->onClick.AddListener([text] { GameStatus::ShowMessage(text); });
}

}  // namespace

// ---- The scene ----

void Collection::Start() {
  animation_manager = std::make_unique<AnimationManager>();
  filters = CollectionRules::Filters{};
  // Makes this screen reachable through BattleStatus::collection, which ShowEncounterBanner reads;
  // OnDestroy takes it out again.
  BattleStatus::collection.Register(this);
  // Both arrays must be filled before UpdateCollection and UpdateMemberList run at the end of
  // Start. UpdateMemberList uses the remove buttons without a null test.
  button_RemoveMember = {button_Remove1, button_Remove2, button_Remove3};
  // The order must be that of Filters::InButtonOrder: five elements, five rarities, collected, not
  // collected. UpdateCollection pairs the two lists by index, so a swap here would light the wrong
  // button.
  image_Filter = {image_Wood,    image_Fire,    image_Earth,     image_Metal,
                  image_Water,   image_Rarity1, image_Rarity2,   image_Rarity3,
                  image_Rarity4, image_Rarity5, image_Collected, image_NotCollected};
  // Everything starts hidden; the background and the cards appear through Show, the two panels
  // through OpenPanel.
  canvas_Background->enabled = false;
  canvas_Collection->enabled = false;
  canvas_Setting->enabled = false;
  canvas_MemberList->enabled = false;
  // Portrait: a title beside the icon ad's corner and the cards below both, the title kept at
  // its distance from the top so that a taller window never puts it behind the first cards;
  // landscape: the cards from right under the header, the ad's corner being right of them.
  layout_.Add(rect_transform_Title, {{-105, -365}, {790, 150}, engine::Vec3{0, 0, 1}});
  // Landscape: three columns of whole cards from right under the header to the screen's foot,
  // the bar's buttons stacked at the right below the icon ad's corner.
  layout_.Add(rect_transform_Cards, {{-170, -270}, {1580, -290}});
  static const OrientationLayout::Row kBarLandscape[] = {
      {"Panel_CollectionButtons", {782, 320}, {330, 480}, 1.f},
      {"Panel_CollectionButtons/Button_OpenSetting", {0, 160}, {330, 140}, 1.f},
      {"Panel_CollectionButtons/Button_OpenMemberList", {0, 0}, {330, 140}, 1.f},
      {"Panel_CollectionButtons/Button_CloseCollection", {0, -160}, {330, 140}, 1.f},
  };
  layout_.AddTable(&canvas_Collection->transform(), kBarLandscape);
  // Landscape: the filters in two columns, so that all of the panel shows below the header.
  static const OrientationLayout::Row kSettingLandscape[] = {
      {"", {-97, -120}, {1606, 780}, 1.f},
      {"Text_SettingTitle", {-380, 300}, {700, 100}, 1.f},
      {"Text_Order", {-380, 215}, {700, 60}, 1.f},
      {"Dropdown_Order", {-380, 135}, {700, 110}, 1.f},
      {"Text_ElementFilter", {-380, 40}, {700, 60}, 1.f},
      {"Button_Wood", {-640, -60}, {130, 130}, 1.f},
      {"Button_Fire", {-510, -60}, {130, 130}, 1.f},
      {"Button_Earth", {-380, -60}, {130, 130}, 1.f},
      {"Button_Metal", {-250, -60}, {130, 130}, 1.f},
      {"Button_Water", {-120, -60}, {130, 130}, 1.f},
      {"Button_CloseSetting", {-380, -265}, {400, 110}, 1.f},
      {"Text_RarityFilter", {380, 300}, {700, 60}, 1.f},
      {"Button_Rarity1", {100, 205}, {130, 110}, 1.f},
      {"Button_Rarity2", {240, 205}, {130, 110}, 1.f},
      {"Button_Rarity3", {380, 205}, {130, 110}, 1.f},
      {"Button_Rarity4", {520, 205}, {130, 110}, 1.f},
      {"Button_Rarity5", {660, 205}, {130, 110}, 1.f},
      {"Text_CollectedFilter", {380, 95}, {700, 60}, 1.f},
      {"Button_Collected", {200, 0}, {350, 120}, 1.f},
      {"Button_NotCollected", {560, 0}, {350, 120}, 1.f},
      {"Button_AllFilters", {380, -150}, {710, 120}, 1.f},
  };
  layout_.AddTable(transform_Setting, kSettingLandscape);
  // The screen is only reached from a running game, with its roster made.
  if (!GameStatus::user_status) {
    engine::Log::Error("Collection: no game is running; the collection stays empty");
    return;
  }
  BattleStatus::SetRecentMonsters();
  UpdateCollection();
  UpdateMemberList();
}

void Collection::Update() {
  // Follow comes first, so that the sizes compared below are read after the layout has had its
  // turn in this frame.
  layout_.Follow();
  // A turn changes the grid's width, and with it how many cards stand in a row.
  if (rect_transform_Cards &&
      CollectionRules::Columns(rect_transform_Cards->rect().width, ResourceManager::full_status,
                               PANEL_MARGIN) != columns_)
    UpdateCollection();
  // The filters and the party list take the whole screen: the icon ad keeps away meanwhile.
  SceneController::CoverAdIconBy(this, (canvas_Setting && canvas_Setting->enabled) ||
                                           (canvas_MemberList && canvas_MemberList->enabled));
  // A turn of the device changes the canvas height (and the list's shape with opponents).
  if (canvas_MemberList && canvas_MemberList->enabled &&
      canvas_MemberList->transform().rect().height != fitted_height_)
    PlaceMemberList();
}

// Scales and moves the holder of the party list so that the panel, its titles and its buttons fit
// between the header and the foot of the canvas. PlaceMemberList calls it last, and both use the
// same tests for the list's shape, so a change to the sizes there must be repeated in the numbers
// here.
void Collection::FitMemberList() {
  if (!rect_transform_MemberListFit || !canvas_MemberList) return;
  const engine::Rect r = canvas_MemberList->transform().rect();
  const float h = r.height;
  // Remembered for Update, which places the list again only when the canvas height differs from
  // this value.
  fitted_height_ = h;
  // The list from the buttons below the panel to the title above it, in the holder's units;
  // on a wide screen also from side to side.
  const bool tall = !BattleStatus::enemies.empty() && !MemberListIsWide();
  // A waiting battle adds the line of what the party still lacks below the buttons.
  const float hint = BattlePending() ? 100.f : 0.f;
  // Extent of the list in its own units. Members alone span -500 to 310, which is 810 units; with
  // three opponents stacked above and a battle waiting it is -800 to 590, which is 1390. A wide
  // list keeps the lower top, because its opponents stand beside the members.
  const float bottom = (tall ? -700.f : -500.f) - hint, top = tall ? 590.f : 310.f;
  // The free space measured from the canvas centre: a margin above the foot, and the underside of
  // the header.
  const float low = -h / 2 + PANEL_MARGIN, high = h / 2 - HEADER_HEIGHT;
  // The back of the list reaches 30 units past the panel on each side; it keeps 10 from the
  // screen's edges.
  const float half_width = (MemberListIsWide() ? kWideListWidth : 1000.f) / 2 + 30;
  // The tighter of height and width decides. A narrow list has a half width of 530, so on a canvas
  // 1080 wide the second ratio is (540 - 10) / 530 = 1. The clamp never enlarges the list, and it
  // keeps the scale positive when the canvas is very small or has no size yet.
  const float scale = std::clamp(
      std::min((high - low) / (top - bottom), (r.width / 2 - 10) / half_width), 0.1f, 1.f);
  rect_transform_MemberListFit->set_localScale({scale, scale, 1});
  // Puts the middle of the list on the middle of the free space. The list's own middle is not at
  // zero: for -500 to 310 it is -95, so at scale 1 the holder moves up by 95 to make up for it.
  rect_transform_MemberListFit->set_localPosition(
      {0, (low + high) / 2 - scale * (top + bottom) / 2, 0});
}

// Gives back what the screen holds outside itself: its claim on the icon ad, and its entry in
// BattleStatus::collection, which would otherwise still name a destroyed object.
void Collection::OnDestroy() {
  SceneController::CoverAdIconBy(this, false);
  BattleStatus::collection.Unregister(this);
}

bool Collection::shown() const {
  return canvas_Collection && canvas_Collection->enabled;
}

// True only for exactly MEMBER_LIMIT opponents; an empty or partly filled list is no pending
// battle.
bool Collection::BattlePending() {
  return BattleStatus::enemies.size() == BattleStatus::MEMBER_LIMIT;
}

// Counts who could fight: the player's monsters with a level above zero, and the guests already in
// the party. The player's own party members are left out of the second loop, since they count
// through the roster. Two collected monsters and one guest give 3.
int32_t Collection::PossibleMembers() {
  int32_t n = 0;
  for (const auto& m : GameStatus::monsters())
    if (m && m->level() > 0) ++n;
  for (const auto& m : BattleStatus::allies)
    if (m && m->camp != Camp::Self) ++n;
  return n;
}

// ---- Showing and hiding ----

void Collection::Show() {
  // Fade only starts the cover, and the canvases switch on in its callback. The grid is laid here
  // without waiting for that.
  Fade(true);
  UpdateCollection();
}

void Collection::Fade(bool is_active) {
  Fade1(is_active, nullptr);
}

// Common path of every showing and hiding. The two panels close at once without their animation,
// and the rest is switched in the callback of the fade out. An empty while_covered is allowed and
// skipped.
void Collection::Fade1(bool is_active, std::function<void()> while_covered) {
  canvas_Setting->enabled = false;
  canvas_MemberList->enabled = false;
  UpdateMemberList();
  // Whatever happens meanwhile, the fade ends.
  SceneController::FadeOut(engine::Bind(this, [is_active, while_covered](Collection& collection) {
                             collection.canvas_Background->enabled = is_active;
                             collection.canvas_Collection->enabled = is_active;
                             if (is_active) {
                               // With a battle waiting the player needs the party list first, so
                               // it opens together with the screen.
                               if (BattlePending()) collection.OpenMemberList();
                             } else {
                               collection.Hidden();
                             }
                             // Runs after Hidden, and so after its save, but still before the fade
                             // in uncovers the screen.
                             if (while_covered) while_covered();
                             SceneController::FadeIn();
                           }).OrElse(&SceneController::FadeIn));
}

void Collection::Hidden() {
  // Members are marked in slot order, so that the party comes back as it was closed.
  for (const auto& m : BattleStatus::allies)
    if (m && m->camp == Camp::Self) m->SetRecent();
  // Without a record there is nothing to save and no tutorial to move on.
  if (UserStatus* record = GameStatus::user_status.get()) {
    // The step from 1 to 2 is made before the save below, so the adventure hint does not come back
    // at the next closing.
    if (record->tutorial_flag() == 1) {
      record->set_tutorial_flag(2);
      DialogManager::OpenDialog(ResourceManager::sprite_Information, kTutorialTitle,
                                kTutorialAdventure);
    }
    record->Save();
  }
}

// There are three ways out. Without a pending battle the screen fades away; with one, but too few
// monsters to fill a party, it retreats to the map; otherwise it stays, opens the party list and
// lets StartBattle ask. A running quest is given up before these tests, because its opponents
// would otherwise count as a pending battle.
void Collection::Hide() {
  if (GameStatus::current_quest) {
    // The quest is abandoned: its friends and opponents leave.
    GameStatus::current_quest = nullptr;
    // Animations stop before the monsters are disposed of, so that none is still moving a panel
    // that is about to go. Retreat keeps the same order.
    BattleStatus::animation_manager.StopAllAnimations();
    BattleStatus::DisposeAllEnemiesAndFriends();
  }
  if (!BattlePending()) {
    Fade(false);
    return;
  }
  if (PossibleMembers() < static_cast<int32_t>(BattleStatus::MEMBER_LIMIT)) {
    Retreat();
    return;
  }
  // A battle met on the map cannot be left: choose the party and fight.
  OpenMemberList();
  // With a full party this asks whether to fight; with a shorter one it tells the player to choose
  // three members.
  StartBattle();
}

void Collection::Retreat() {
  BattleStatus::animation_manager.StopAllAnimations();
  BattleStatus::DisposeAllEnemiesAndFriends();
  // The map's loop cross-fades in with the fade, as at every change of screen.
  Sound::PlaySceneMusic(SceneName::Adventure, 2 * SceneController::FADING_SECONDS);
  // Told after the record's "saved." so that the header keeps the reason.
  Fade1(false, [] {
    // The map's background is put in while the screen is covered, so the change is not seen.
    SceneController::LoadSceneBackground(SceneName::Adventure);
    GameStatus::ShowMessage(kRetreat);
  });
}

// ---- Panels ----

void Collection::OpenPanel(engine::Canvas* layer, engine::Button* button,
                           engine::RectTransform* panel) {
  // The layer must be on before the panel can be seen growing. The button passed in belongs to the
  // same layer and is dead during the animation, so a press cannot start a second one halfway.
  layer->enabled = true;
  button->interactable = false;
  // Starts with no width, from which the animation widens the panel.
  panel->set_localScale({0, 1, 1});
  // A checked reference, because the animation may end after the button has been destroyed.
  engine::Ref<engine::Button> b(button);
  animation_manager->Animation(panel, AnimationPattern::frames_Revert, PANEL_SECONDS, 1, [b] {
    if (b) b->interactable = true;
  });
}

// The reverse of OpenPanel. The layer stays on until the animation has ended, since switching it
// off first would make the panel vanish without closing. Both objects are tested in the callback,
// as either may be gone by then.
void Collection::ClosePanel(engine::Canvas* layer, engine::Button* button,
                            engine::RectTransform* panel) {
  button->interactable = false;
  engine::Ref<engine::Canvas> l(layer);
  engine::Ref<engine::Button> b(button);
  animation_manager->Animation(panel, AnimationPattern::frames_CloseHorizontal, PANEL_SECONDS, 1,
                               [l, b] {
                                 if (l) l->enabled = false;
                                 // Ready for the next opening, which makes it busy again.
                                 if (b) b->interactable = true;
                               });
}

void Collection::OpenSetting() {
  OpenPanel(canvas_Setting, button_Setting, transform_Setting);
}
void Collection::CloseSetting() {
  ClosePanel(canvas_Setting, button_Setting, transform_Setting);
}
void Collection::OpenMemberList() {
  OpenPanel(canvas_MemberList, button_MemberList, rect_transform_MemberList);
}
void Collection::CloseMemberList() {
  ClosePanel(canvas_MemberList, button_MemberList, rect_transform_MemberList);
}

// ---- Filters ----

void Collection::FilterElement(size_t i) {
  // Each filter handler changes one group through Press and then lays the whole grid again; the
  // button colours follow there too.
  CollectionRules::Press(filters.element, i);
  UpdateCollection();
}
void Collection::FilterRarity(size_t i) {
  CollectionRules::Press(filters.rarity, i);
  UpdateCollection();
}
void Collection::FilterCollected(size_t i) {
  CollectionRules::Press(filters.collected, i);
  UpdateCollection();
}
// The handlers from here on only translate a button into its index. The element numbers 0 to 4
// follow the order wood, fire, earth, metal, water used in image_Filter.
void Collection::FilterWood_OnClick() {
  FilterElement(0);
}
void Collection::FilterFire_OnClick() {
  FilterElement(1);
}
void Collection::FilterEarth_OnClick() {
  FilterElement(2);
}
void Collection::FilterMetal_OnClick() {
  FilterElement(3);
}
void Collection::FilterWater_OnClick() {
  FilterElement(4);
}
// Rarities start at 1 but their filter group at 0, so the button for rarity 3 passes 2.
void Collection::FilterRarity1_OnClick() {
  FilterRarity(0);
}
void Collection::FilterRarity2_OnClick() {
  FilterRarity(1);
}
void Collection::FilterRarity3_OnClick() {
  FilterRarity(2);
}
void Collection::FilterRarity4_OnClick() {
  FilterRarity(3);
}
void Collection::FilterRarity5_OnClick() {
  FilterRarity(4);
}
// Index 0 is the collected filter and index 1 the not collected one, as in the last two places of
// image_Filter.
void Collection::FilterCollected_OnClick() {
  FilterCollected(0);
}
void Collection::FilterNotCollected_OnClick() {
  FilterCollected(1);
}
void Collection::FilterAllElement_OnClick() {
  filters.ShowAll();
  UpdateCollection();
}

// ---- The grid ----

void Collection::UpdateCollection() {
  // Dialogs, turns and filters can all lead here, so a missing content object ends the layout
  // quietly.
  if (!rect_transform_Collection) return;
  const std::array<bool, 12> on = filters.InButtonOrder();
  for (size_t i = 0; i < image_Filter.size(); ++i)
    if (image_Filter[i]) image_Filter[i]->color = on[i] ? kFilterOn : kFilterOff;

  const GameStatus::MonsterList& roster = GameStatus::monsters();
  // The list is built in roster order, which makes cards_[i] and roster[i] the same monster. The
  // sorting and filtering below rely on that.
  cards_.clear();
  for (const auto& m : roster)
    cards_.push_back({m->index(), m->recent, m->level(), m->max_level(),
                      static_cast<int32_t>(m->rarity()), static_cast<int32_t>(m->element())});
  // Gives roster positions rather than monsters, in the order chosen in the dropdown; without a
  // dropdown the choice is 0.
  const std::vector<size_t> order =
      CollectionRules::Order(cards_, dropdown_Order ? dropdown_Order->value() : 0);

  const Size card = ResourceManager::full_status;
  // Kept in the object so that Update can tell when another width gives another number of columns.
  // Without the card view the grid falls back to two.
  columns_ = rect_transform_Cards
                 ? CollectionRules::Columns(rect_transform_Cards->rect().width, card, PANEL_MARGIN)
                 : 2;
  // The content takes its height first: the cards' places are kept from its top, whatever the
  // anchors of the card template.
  int32_t last = -1;
  // Finds the index of the last card that will be shown: five passing cards give 4, none leaves
  // -1. The test must match the one in the placing loop below, or the content would be too tall or
  // too short for its cards.
  for (size_t at : order)
    if (roster[at]->card().rect_transform && CollectionRules::Passes(filters, cards_[at])) ++last;
  rect_transform_Collection->set_sizeDelta(
      {0, static_cast<float>(CollectionRules::ContentHeight(last, card, PANEL_MARGIN, columns_))});
  int32_t k = -1;
  for (size_t at : order) {
    Monster& m = *roster[at];
    engine::RectTransform* t = m.card().rect_transform.get();
    if (!t) continue;
    // The card an open dialog shows (a new jewel's) stays there: a turn of the screen re-lays
    // the grid, and the next laying after the dialog brings the card back to its place.
    if (t == DialogManager::rect_transform_MessageItem.get()) {
      // The card in the dialog still takes its number, so its place in the grid stays open for its
      // return.
      if (CollectionRules::Passes(filters, cards_[at])) ++k;
      continue;
    }
    t->SetParent(rect_transform_Collection, false);
    // Hidden cards are not removed: they stay under the content at zero scale, and just those that
    // pass the filters get their size back.
    t->set_localScale({0, 0, 0});
    if (!CollectionRules::Passes(filters, cards_[at])) continue;
    ++k;
    t->set_localScale({1, 1, 1});
    // The counter moves on for passing cards only, so the filtered grid has no holes.
    t->set_localPosition(At(CollectionRules::CardPosition(k, card, PANEL_MARGIN, columns_)));
  }
}

// ---- The member list ----

void Collection::UpdateMemberList() {
  // Rebuilds the party list from BattleStatus: what each slot shows, the panels of both sides, and
  // whether the battle can start. Run it after any change to the party or the opponents.
  if (!rect_transform_MemberList) return;
  // The order matters: the battle data is reset, then each monster applies its ability, then the
  // status of all is updated. Without the reset, abilities would be applied again on top of the
  // last layout.
  BattleStatus::ResetAllMonstersBattleData();
  bool full = true;
  // A slot is free, held by a guest or held by the player's own monster. Free shows the empty
  // slot, a guest shows the friend tag, and only an own monster shows a remove button.
  for (size_t i = 0; i < BattleStatus::MEMBER_LIMIT; ++i) {
    const bool free = i >= BattleStatus::allies.size();
    const bool friends = !free && BattleStatus::allies[i]->camp != Camp::Self;
    // A free slot says how to fill it; a friend's monster is marked, having nothing to remove.
    if (game_object_EmptySlot[i]) game_object_EmptySlot[i]->SetActive(free);
    if (game_object_FriendTag[i]) game_object_FriendTag[i]->SetActive(friends);
    button_RemoveMember[i]->gameObject()->SetActive(!free && !friends);
    if (free) {
      button_RemoveMember[i]->interactable = false;
      // One free slot is enough to keep the start button off.
      full = false;
      continue;
    }
    monster = BattleStatus::allies[i];
    button_RemoveMember[i]->interactable = true;
    // The card in the grid takes no presses while its monster is in the party, so it cannot be
    // picked a second time.
    if (monster->camp == Camp::Self) monster->card().SetInteractable(false);
    monster->ApplyAbility(false);
    // The panel may come from elsewhere, hidden or scaled, so it is switched on, set to full size
    // and moved under the list. Its place follows in PlaceMemberList.
    monster->panel().game_object()->SetActive(true);
    monster->panel().button()->interactable = true;
    engine::RectTransform* t = monster->panel().rect_transform();
    t->set_localScale({1, 1, 1});
    t->SetParent(rect_transform_MemberList, false);
    ShowAbilityOnPress(*monster);
  }
  // Opponents get the same treatment without slots or remove buttons. Any beyond MEMBER_LIMIT are
  // left alone.
  for (size_t j = 0; j < BattleStatus::enemies.size() && j < BattleStatus::MEMBER_LIMIT; ++j) {
    monster = BattleStatus::enemies[j];
    monster->ApplyAbility(false);
    monster->panel().game_object()->SetActive(true);
    engine::RectTransform* t = monster->panel().rect_transform();
    t->set_localScale({1, 1, 1});
    t->SetParent(rect_transform_MemberList, false);
    ShowAbilityOnPress(*monster);
  }
  // The field only serves the loops above; clearing it leaves no hold on the last monster.
  monster = nullptr;
  BattleStatus::UpdateAllMonstersBattleStatus();
  // A battle starts only with a full party and its three opponents waiting; without opponents
  // there is nothing to start.
  button_StartBattle->gameObject()->SetActive(BattlePending());
  // With three opponents and two members the button is visible but dead, and the hint below it
  // asks for one more.
  button_StartBattle->interactable = full && BattlePending();
  if (text_StartBattleHint) {
    // The sizes are unsigned, so the party is capped at the limit first; a larger one would turn
    // the difference into a huge number.
    const size_t missing = BattleStatus::MEMBER_LIMIT -
                           std::min(BattleStatus::allies.size(), BattleStatus::MEMBER_LIMIT);
    text_StartBattleHint->gameObject()->SetActive(BattlePending() && !full);
    text_StartBattleHint->set_text(StartBattleHint(missing));
  }
  if (game_object_Text_Opponents)
    game_object_Text_Opponents->SetActive(!BattleStatus::enemies.empty());
  // Comes last, when all panels are under the list and the opponents' title is on or off.
  PlaceMemberList();
}

// Wide means a canvas broader than tall with opponents to show. Members alone keep the narrow list
// even in landscape, as there is no second row to put beside them.
bool Collection::MemberListIsWide() const {
  if (BattleStatus::enemies.empty() || !canvas_MemberList) return false;
  const engine::Rect r = canvas_MemberList->transform().rect();
  return r.width > r.height;
}

void Collection::PlaceMemberList() {
  if (!rect_transform_MemberList) return;
  // The panel takes its final place and size first (taller with opponents, or on a wide screen
  // twice as wide with the opponents beside the members): the battle panels' places are kept
  // from its lower left corner, whatever the anchors of their template.
  const bool opponents = !BattleStatus::enemies.empty();
  const bool wide = MemberListIsWide();
  const auto m = static_cast<float>(PANEL_MARGIN);
  // Half the panel's width. The panel starts at minus this, which centres it in the holder, and
  // the buttons below are arranged around it.
  const float half = wide ? kWideListWidth / 2 : 500.f;
  // Three shapes: 530 high and wide with the opponents beside, 1000 by 1000 with the opponents
  // above, and 1000 by 530 for members alone.
  if (wide) {
    rect_transform_MemberList->set_localPosition({-half, -300, 0});
    rect_transform_MemberList->set_sizeDelta({kWideListWidth, 530});
  } else if (opponents) {
    rect_transform_MemberList->set_localPosition({-500, -500, 0});
    rect_transform_MemberList->set_sizeDelta({1000, 1000});
  } else {
    rect_transform_MemberList->set_localPosition({-500, -300, 0});
    rect_transform_MemberList->set_sizeDelta({1000, 530});
  }
  const float beside = kWideListWidth - 1000.f;  // where the opponents' row starts, wide
  if (rect_transform_TextMembers) rect_transform_TextMembers->set_anchoredPosition({500, 575});
  // The title stands above its own row: at 1055 over the stacked panel, or level with the members'
  // title at 575 when the rows are side by side.
  if (game_object_Text_Opponents)
    game_object_Text_Opponents->transform().set_anchoredPosition(
        wide ? engine::Vec2{beside + 500 - m, 575} : engine::Vec2{500, 1055});
  // Below the panel: Close and Recommend, with a battle waiting Close, Recommend and Battle!.
  const bool pending = BattlePending();
  const bool three_narrow = pending && !wide;
  const float button_width = three_narrow ? 310.f : 470.f, step = three_narrow ? 330.f : 500.f;
  // The row is centred on the panel. Narrow with a battle waiting: 500 - 330 = 170, so the buttons
  // stand at 170, 500 and 830, each 310 wide with 20 between them. Without a battle the two stand
  // at 250 and 750, each 470 wide.
  const float first = half - (pending ? step : step / 2);
  const auto place_button = [&](engine::RectTransform* t, float x) {
    if (!t) return;
    t->set_anchoredPosition({x, -125});
    t->set_sizeDelta({button_width, 140});
  };
  if (button_CloseMemberList) place_button(&button_CloseMemberList->transform(), first);
  place_button(rect_transform_Recommend, first + step);
  // Without a battle this position lies beyond the row, but UpdateMemberList has hidden the button
  // then.
  if (button_StartBattle) place_button(&button_StartBattle->transform(), first + 2 * step);
  // The hint goes under the buttons; this is the line for which FitMemberList adds 100 units while
  // a battle waits.
  if (text_StartBattleHint) text_StartBattleHint->transform().set_anchoredPosition({half, -255});
  for (size_t i = 0; i < BattleStatus::MEMBER_LIMIT; ++i) {
    const engine::Vec3 at = At(CollectionRules::MemberPosition(
        static_cast<int32_t>(i), ResourceManager::battle_status, PANEL_MARGIN));
    // An empty slot gets the same position as the panel that would fill it, so adding a member
    // moves nothing else.
    if (game_object_EmptySlot[i]) game_object_EmptySlot[i]->transform().set_localPosition(at);
  }
  const Size panel = ResourceManager::battle_status;
  for (size_t i = 0; i < BattleStatus::allies.size() && i < BattleStatus::MEMBER_LIMIT; ++i)
    BattleStatus::allies[i]->panel().rect_transform()->set_localPosition(
        At(CollectionRules::MemberPosition(static_cast<int32_t>(i), panel, PANEL_MARGIN)));
  for (size_t j = 0; j < BattleStatus::enemies.size() && j < BattleStatus::MEMBER_LIMIT; ++j) {
    const auto k = static_cast<int32_t>(j);
    // Side by side, the opponents use the members' own row positions and are then shifted right;
    // stacked, they have positions of their own.
    const CollectionRules::Point p = wide ? CollectionRules::MemberPosition(k, panel, PANEL_MARGIN)
                                          : CollectionRules::EnemyPosition(k, panel, PANEL_MARGIN);
    engine::Vec3 at = At(p);
    if (wide) at.x += beside - m;
    BattleStatus::enemies[j]->panel().rect_transform()->set_localPosition(at);
  }
  // The scale comes after the layout, so it also follows each change of shape made here.
  FitMemberList();
}

// Adds to the given list the screen areas that a banner should leave free: the header strip, the
// titles, the monster panels, and the slots and buttons of the party list. Nothing already in the
// list is removed.
void Collection::BannerKeepClear(std::vector<engine::Rect>& out) const {
  if (!canvas_MemberList) return;
  // Where a rectangle of `t`'s own units lands on the screen.
  auto add = [&out](const engine::RectTransform& t, const engine::Rect& r) {
    engine::Mat4 m;
    // An element that cannot be mapped to the screen is skipped.
    if (!engine::UISystem::LocalToScreen(t, m)) return;
    const engine::Vec3 a = m.MultiplyPoint({r.xMin(), r.yMin(), 0});
    const engine::Vec3 b = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
    // Two opposite corners are converted and then sorted, so the rectangle keeps a positive size
    // even when an axis runs the other way on the screen.
    out.push_back(
        {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
  };
  auto shown = [&add](const engine::RectTransform* t) {
    // Hidden elements take no room, so a start button without a battle does not push the banner
    // away.
    if (t && t->gameObject()->activeInHierarchy()) add(*t, t->rect());
  };
  const engine::RectTransform& canvas = canvas_MemberList->transform();
  const engine::Rect c = canvas.rect();
  // The strip is measured down from the top edge of the canvas, over its full width.
  add(canvas, {c.xMin(), c.yMax() - HEADER_HEIGHT, c.width, HEADER_HEIGHT});
  shown(rect_transform_TextMembers);
  if (game_object_Text_Opponents) shown(&game_object_Text_Opponents->transform());
  // A monster counts only while its panel hangs under this list; one shown elsewhere does not
  // matter here.
  for (const BattleStatus::MonsterList* list : {&BattleStatus::allies, &BattleStatus::enemies})
    for (const auto& m : *list)
      if (m && m->panel().rect_transform() &&
          m->panel().rect_transform()->IsChildOf(rect_transform_MemberList))
        shown(m->panel().rect_transform());
  for (size_t i = 0; i < BattleStatus::MEMBER_LIMIT; ++i) {
    if (game_object_EmptySlot[i]) shown(&game_object_EmptySlot[i]->transform());
    if (game_object_FriendTag[i]) shown(&game_object_FriendTag[i]->transform());
    if (button_RemoveMember[i]) shown(&button_RemoveMember[i]->transform());
  }
  if (button_CloseMemberList) shown(&button_CloseMemberList->transform());
  shown(rect_transform_Recommend);
  if (button_StartBattle) shown(&button_StartBattle->transform());
  if (text_StartBattleHint) shown(&text_StartBattleHint->transform());
}

void Collection::ShowEncounterBanner(const std::string& text) {
  SceneController::BannerEffect(ENCOUNTER_BANNER_SECONDS, text, engine::Color::White(), 64,
                                [](std::vector<engine::Rect>& out) {
                                  // The screen is looked up when the banner asks, not captured
                                  // beforehand, so the banner can outlive it; without a screen no
                                  // area is kept free.
                                  if (const CollectionScreen* list = BattleStatus::collection.get())
                                    list->BannerKeepClear(out);
                                });
}

void Collection::RemoveMember(size_t slot) {
  // A press for a slot that has become empty does nothing.
  if (slot >= BattleStatus::allies.size()) return;
  // A copy of the pointer, since removing the ally changes the list that a reference would point
  // into.
  const std::shared_ptr<Monster> m = BattleStatus::allies[slot];
  BattleStatus::RemoveAlly(m);
}
void Collection::RemoveMember1() {
  RemoveMember(0);
}
void Collection::RemoveMember2() {
  RemoveMember(1);
}
void Collection::RemoveMember3() {
  RemoveMember(2);
}

// Replaces the player's own members with the recommended ones and leaves guests in place. With one
// guest in the party, two slots are filled.
void Collection::RecommendedMember() {
  // Runs from the last slot to the first, because a removal moves the later members down and a
  // forward loop would skip one. The test below passes over slots the party does not fill.
  for (size_t i = BattleStatus::MEMBER_LIMIT; i-- > 0;) {
    if (i >= BattleStatus::allies.size()) continue;
    const std::shared_ptr<Monster> m = BattleStatus::allies[i];
    if (m->camp == Camp::Self) BattleStatus::RemoveAllyNoMessage(m);
  }
  const GameStatus::MonsterList& roster = GameStatus::monsters();
  // cards_ is shared with UpdateCollection, so it is filled afresh in roster order, after the
  // removals, before the ranking uses it.
  cards_.clear();
  for (const auto& m : roster)
    cards_.push_back({m->index(), m->recent, m->level(), m->max_level(),
                      static_cast<int32_t>(m->rarity()), static_cast<int32_t>(m->element())});
  const std::vector<size_t> order = CollectionRules::RecommendOrder(cards_);
  // Guests still in the party reduce the number of picks; the cap avoids unsigned wrap-around when
  // the party is larger than the limit.
  const size_t free = BattleStatus::MEMBER_LIMIT -
                      std::min(BattleStatus::allies.size(), BattleStatus::MEMBER_LIMIT);
  // The picks are taken before any is added: an uncollected pick leaves its slot free.
  std::vector<std::shared_ptr<Monster>> picks;
  // Ends early when the ranking offers fewer monsters than there are free slots.
  for (size_t i = 0; i < free && i < order.size(); ++i) picks.push_back(roster[order[i]]);
  for (const auto& m : picks) BattleStatus::AddAllyNoMessage(m);
}

void Collection::StartBattle() {
  // One question at a time: a second press while the dialog is open is ignored, as is a press
  // without waiting opponents.
  if (question_pending_ || !BattlePending()) return;
  if (BattleStatus::allies.size() != BattleStatus::MEMBER_LIMIT) {
    DialogManager::OpenDialog(ResourceManager::sprite_Battle, "", kChooseThree);
    return;
  }
  // Set before the dialog opens and cleared by either answer. If one of them left it set, the
  // start button would do nothing from then on.
  question_pending_ = true;
  DialogManager::OpenDialogOKCancel(
      ResourceManager::sprite_Battle, "", kReadyToFight,
      engine::Bind(this,
                   [](Collection& collection) {
                     collection.question_pending_ = false;
                     // The party or the opponents may have gone while the question was open.
                     if (!BattlePending() ||
                         BattleStatus::allies.size() != BattleStatus::MEMBER_LIMIT)
                       return;
                     SceneController::ChangeScene(SceneName::Battle, SceneName::Quest);
                     // Hides this screen as well; on that path Hidden marks the party as recent
                     // and saves the record.
                     collection.Fade(false);
                   }),
      engine::Bind(this, [](Collection& collection) { collection.question_pending_ = false; }));
}

}  // namespace jewelkin
