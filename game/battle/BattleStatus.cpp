#include "game/battle/BattleStatus.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/routine/RoutineFrames.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/audio/Sounds.h"
#include "game/battle/CollectionScreen.h"
#include "game/monsters/DamageRules.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/monsters/StatusCard.h"
#include "game/presentation/FloatingTexts.h"
#include "game/state/GameStatus.h"

namespace jewelkin {
namespace {

constexpr const char* kPartyFull =
    "Can't add battle member any more.\nこれ以上戦闘メンバーを追加できません。";
constexpr const char* kFriendStays =
    "Friends' monsters can't be removed from your battle members!\n"
    "フレンドのモンスターは戦闘メンバーから外せない！";

std::string AboutMonster(const Monster& m, const char* english, const char* japanese) {
  return m.emoji_element() + "<i>" + m.e_name_short() + english + m.emoji_element() + "<i>" +
         m.j_name_short() + japanese;
}

// Until the collection screen has started there is no member list to refresh.
void RefreshMemberList() {
  BattleStatus::collection.Call(&CollectionScreen::UpdateMemberList);
}

// A press on an own monster's status card puts it into the party, from the start of the game.
const struct CardPress {
  CardPress() {
    StatusCard::on_press = [](Monster* monster) { BattleStatus::AddAlly(monster); };
  }
} kCardPress;

}  // namespace

void BattleStatus::ShowCollectionWindow() {
  CollectionScreen* screen = collection.get();
  if (!screen) return;
  screen->Fade(true);
  screen->UpdateCollection();
}

bool BattleStatus::IsMember(const Monster* monster) {
  return std::any_of(allies.begin(), allies.end(),
                     [monster](const auto& m) { return m.get() == monster; });
}

void BattleStatus::AddAlly(Monster* monster) {
  for (const auto& m : GameStatus::monsters())
    if (m.get() == monster) return AddAlly(m);
}

void BattleStatus::AddAlly(const std::shared_ptr<Monster>& monster) {
  if (allies.size() >= MEMBER_LIMIT) {
    GameStatus::ShowMessage(kPartyFull);
    return;
  }
  if (!monster || monster->level() == 0 || IsMember(monster.get())) return;
  GameStatus::ShowMessage(AboutMonster(*monster, "</i> was added to your battle member.\n",
                                       "</i> を戦闘メンバーに追加しました"));
  Sound::Play(Sound::CardAdd);
  AddAllyNoMessage(monster);
}

void BattleStatus::AddAllyNoMessage(const std::shared_ptr<Monster>& monster) {
  if (allies.size() >= MEMBER_LIMIT || !monster || monster->level() == 0 || IsMember(monster.get()))
    return;
  monster->card().SetInteractable(false);
  monster->panel().button()->interactable = true;
  allies.push_back(monster);
  // The collection screen is the only caller in play; without it there is nothing to refresh.
  if (collection) {
    collection->UpdateMemberList();
    collection->UpdateCollection();
  }
}

void BattleStatus::RemoveAlly(const std::shared_ptr<Monster>& monster) {
  if (!monster) return;
  if (monster->camp != Camp::Self) {
    GameStatus::ShowMessage(kFriendStays);
    return;
  }
  GameStatus::ShowMessage(AboutMonster(*monster, "</i> was removed from your battle member.\n",
                                       "</i> を戦闘メンバーから外しました"));
  Sound::Play(Sound::CardRemove);
  RemoveAllyNoMessage(monster);
}

void BattleStatus::RemoveAllyNoMessage(const std::shared_ptr<Monster>& monster) {
  if (!monster) return;
  // Keep the monster alive while it leaves the list it may only be held by.
  const std::shared_ptr<Monster> keep = monster;
  // A panel that is gone (disposed, or left with its scene) is not built again just to hide it
  // or to switch its button off: a new one would stay behind, active and outside any screen.
  engine::GameObject* panel = keep->panel().existing_game_object();
  if (panel) panel->SetActive(false);
  if (keep->camp == Camp::Self) {
    keep->card().SetInteractable(true);
    if (panel) keep->panel().button()->interactable = false;
  }
  const auto at = std::find(allies.begin(), allies.end(), keep);
  if (at != allies.end()) allies.erase(at);
  RefreshMemberList();
}

void BattleStatus::RemoveAllAlly() {
  while (!allies.empty()) {
    const std::shared_ptr<Monster> first = allies.front();
    RemoveAllyNoMessage(first);
  }
}

void BattleStatus::SetRecentMonsters() {
  GameStatus::MonsterList order = GameStatus::monsters();
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a->recent > b->recent; });
  if (order.size() > MEMBER_LIMIT) order.resize(MEMBER_LIMIT);
  std::reverse(order.begin(), order.end());
  for (const auto& m : order) AddAllyNoMessage(m);
}

void BattleStatus::ResetAllMonstersBattleData() {
  for (const auto& m : allies) m->ResetBattleData();
  for (const auto& m : enemies) m->ResetBattleData();
}

namespace {

// The root of the screen's canvas, and the scale its texts are drawn at.
engine::RectTransform* CanvasRoot(engine::Component& screen, float& scale) {
  engine::RectTransform* root = &screen.transform();
  while (root->parent()) root = root->parent();
  const auto* scaler = root->gameObject()->GetComponent<engine::CanvasScaler>();
  scale = scaler && scaler->enabled ? scaler->ScaleFor(engine::UISystem::screenSize()) : 1.f;
  return root;
}

}  // namespace

float BattleStatus::CanvasScale(engine::Component& screen) {
  float scale = 1;
  CanvasRoot(screen, scale);
  return scale;
}

void BattleStatus::PrepareTexts(engine::Component& screen, engine::GameObject* parts) {
  float scale = 1;
  CanvasRoot(screen, scale);
  std::vector<engine::Text*> texts;
  parts->GetComponentsInChildren<engine::Text>(texts, true);
  for (engine::Text* t : texts) t->Prepare(scale);
}

void BattleStatus::WarmTexts(engine::Component& screen, engine::RectTransform* field) {
  float scale = 1;
  engine::RectTransform* root = CanvasRoot(screen, scale);
  // The floating texts of the fight, made now and used again for every number, word and call.
  engine::GameObject* holder = engine::GameObject::Create("FloatingTexts");
  holder->transform().SetParent(root, false);
  holder->SetActive(false);
  ResourceManager::ReserveTextDamage(&holder->transform(), kFloatingTexts);
  // The fighters' lunges, knock-backs and drifts home, a few of each at once.
  ReserveKeyframeTables(kKeyframeTables);
  // And the animations that play them, the flashes and the fades.
  animation_manager.Reserve(kAnimations);
  Monster::animation_manager.Reserve(kAnimations);
  if (AnimationManager* rising = ResourceManager::text_damage_animation_manager)
    rising->Reserve(kAnimations);
  // And the routines' frames: the fight's steps, abilities and waits.
  engine::RoutineFrames::Reserve(kRoutineFrameBytes, kRoutineFrames);
  BuildEntities(allies, &holder->transform());
  BuildEntities(enemies, &holder->transform());
  // Room in the lists of children that numbers and fighters join: the field, the panels and the
  // status panel under them.
  if (field) {
    field->ReserveChildren(allies.size() + enemies.size());
    FloatingTexts::MakeRoomUnder(field);
  }
  for (const MonsterList* side : {&allies, &enemies})
    for (const auto& m : *side) {
      engine::RectTransform* panel = m->panel().rect_transform();
      FloatingTexts::MakeRoomUnder(panel);
      FloatingTexts::MakeRoomUnder(panel->parent());
    }
  std::vector<engine::Text*> texts;
  root->gameObject()->GetComponentsInChildren<engine::Text>(texts, true);
  for (const MonsterList* side : {&allies, &enemies})
    for (const auto& m : *side)
      m->panel().rect_transform()->gameObject()->GetComponentsInChildren<engine::Text>(texts, true);
  for (engine::Text* t : texts) t->Prepare(scale);
  for (const MonsterList* side : {&allies, &enemies})
    for (const auto& m : *side) m->panel().PrepareRoom(scale);
  // The floating numbers: the hit on the panel at the template's size, the damage on the field
  // at each size it can grow to, and the boss's call.
  const int32_t base = ResourceManager::damage_text_font_size;
  if (base > 0) {
    // A number too wide for its box is fitted to a smaller size (down to the copies' least
    // size), trying sizes between: the digits measured at every size from that least one up to
    // the largest a hit grows to, and rendered at the size each is drawn at.
    std::vector<engine::Text*> copies;
    holder->GetComponentsInChildren<engine::Text>(copies, true);
    const int32_t least = copies.empty() ? base : std::clamp(copies.front()->minFontSize, 1, base);
    const int32_t most = DamageRules::DamageFontSize(16, 16, base);
    for (int32_t size = least; size <= most; ++size) WarmGlyphs(size, scale, "0123456789");
    WarmGlyphs(base, scale, "Go!");
  }
  WarmGlyphs(BattlePanel::PANEL_EFFECT_FONT_SIZE, scale, "AtkDefSpd +-x0123456789");
}

void BattleStatus::WarmGlyphs(int32_t font_size, float scale, std::string_view chars) {
  // Laid out at the font size, drawn at the canvas's.
  engine::GlyphAtlas::For(true, font_size).WarmAdvances(chars);
  engine::GlyphAtlas::For(true, engine::Text::RasterSize(font_size, scale)).Warm(chars);
}

void BattleStatus::BuildEntities(const std::vector<std::shared_ptr<Monster>>& fighters,
                                 engine::RectTransform* under) {
  for (const auto& m : fighters) {
    engine::GameObject* anchor = m->entity().game_object_Anchor();
    if (anchor->transform().parent()) continue;  // on a field already
    anchor->SetActive(false);
    anchor->transform().SetParent(under, false);
  }
}

void BattleStatus::UpdateAllMonstersBattleStatus() {
  for (const auto& m : allies) m->panel().Update();
  for (const auto& m : enemies) m->panel().Update();
}

void BattleStatus::DisposeAllEnemiesAndFriends() {
  // From the last slot down, so that the slots still to be visited keep their indices.
  for (size_t i = MEMBER_LIMIT; i-- > 0;) {
    if (i >= allies.size()) continue;
    const std::shared_ptr<Monster> m = allies[i];
    if (m->camp == Camp::Self) continue;
    m->Dispose();
    RemoveAllyNoMessage(m);
  }
  for (const auto& m : enemies) m->Dispose();
  enemies.clear();
  RefreshMemberList();
}

void BattleStatus::UpdateMemberList() {
  RefreshMemberList();
}

void BattleStatus::ResetForTests() {
  animation_manager.StopAllAnimations();
  collection = nullptr;
  allies.clear();
  enemies.clear();
}

void BattleStatus::SeedRolls() {
  rolls.Seed(static_cast<int32_t>(engine::Random::NextUInt32()));
}

}  // namespace jewelkin
