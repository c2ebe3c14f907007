#pragma once

#include <memory>
#include <vector>

#include "engine/core/Registration.h"
#include "engine/platform/Random.h"
#include "game/battle/CollectionScreen.h"
#include "game/presentation/AnimationManager.h"

namespace jewelkin {

class Monster;

// The two line-ups of the next or current battle: the player's members (slot order, at most three
// when filled through AddAlly) and their opponents (three while a battle is pending). The party
// outlives scenes; the animation runner is shared by the battle screens so that the end of a
// battle can stop all of their animations at once.
class BattleStatus {
 public:
  using MonsterList = std::vector<std::shared_ptr<Monster>>;
  static constexpr size_t MEMBER_LIMIT = 3;

  static inline AnimationManager animation_manager;
  // The collection screen's script; none until that screen has started or after it is gone.
  static inline engine::Registration<CollectionScreen> collection;
  static inline MonsterList allies;
  static inline MonsterList enemies;
  // The battle's rolls (damage). Seeded from the game's generator when a battle scene starts,
  // so that how many animation draws happen between two hits (which depends on the battle
  // speed and on when the player taps) never changes a roll.
  static inline engine::RandomStream rolls;
  static void SeedRolls();

  static void ShowCollectionWindow();

  // The press on an own monster's status card (the pointer form finds the roster's monster).
  static void AddAlly(const std::shared_ptr<Monster>& monster);
  static void AddAlly(Monster* monster);
  static void AddAllyNoMessage(const std::shared_ptr<Monster>& monster);
  static void RemoveAlly(const std::shared_ptr<Monster>& monster);
  static void RemoveAllyNoMessage(const std::shared_ptr<Monster>& monster);
  static void RemoveAllAlly();
  // The three most recently used monsters of the roster, the most recent in the last slot.
  static void SetRecentMonsters();
  static void ResetAllMonstersBattleData();
  // Renders, while the fade still covers a fighting screen that has just loaded, the glyphs its
  // frames will draw: every text of the screen as it stands (the tips, the members' panels) and
  // the floating numbers' digits at each of their sizes. Without it the frame that first shows
  // them renders them, several milliseconds long. It also makes the screen's floating texts
  // (kFloatingTexts copies, game/presentation/FloatingTexts.h), so that no number is built in
  // the middle of the fight.
  static constexpr size_t kFloatingTexts = 32;
  // One-keyframe tables made at the load for the fighters' moves (OneKeyframeTable).
  static constexpr size_t kKeyframeTables = 32;
  static void WarmTexts(engine::Component& screen);
  // Builds each fighter's picture on the field now, hidden under `under` (an object of the
  // fight's scene, so that the pictures go with it), so that a fighter entering the field in the
  // middle of the fight only moves and shows it.
  static void BuildEntities(const std::vector<std::shared_ptr<Monster>>& fighters,
                            engine::RectTransform* under);
  static void UpdateAllMonstersBattleStatus();
  // Friends' monsters and opponents lose their panels and leave; own members stay in order.
  static void DisposeAllEnemiesAndFriends();
  static void UpdateMemberList();

  static bool IsMember(const Monster* monster);

  // Empty line-ups, no collection screen, no animations.
  static void ResetForTests();
};

}  // namespace jewelkin
