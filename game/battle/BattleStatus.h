#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Registration.h"
#include "game/battle/CollectionScreen.h"
#include "game/monsters/LineUps.h"

namespace jewelkin {

class Monster;

// The party's operations on the line-ups of the next or current battle (LineUps,
// game/monsters/LineUps.h: the members, their opponents, the shared animation runner and the
// battle's rolls), and the collection screen they refresh.
class BattleStatus : public LineUps {
 public:
  static constexpr size_t MEMBER_LIMIT = 3;

  // The collection screen's script; none until that screen has started or after it is gone.
  static inline engine::Registration<CollectionScreen> collection;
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
  // Animations of each kind the fight's managers make room for at the load.
  static constexpr size_t kAnimations = 128;
  // Routine frames of each size up to kRoutineFrameBytes kept free at the load (a fight's
  // routines take 100 to 250 bytes each).
  static constexpr size_t kRoutineFrames = 32;
  static constexpr size_t kRoutineFrameBytes = 512;
  // `field`: where the fighters stand (room made there for them and the numbers over them).
  static void WarmTexts(engine::Component& screen, engine::RectTransform* field);
  // The bold glyphs of `chars` for a text of this font size on a canvas of this scale: their
  // advances measured at the font size, their bitmaps rendered at the size drawn.
  static void WarmGlyphs(int32_t font_size, float scale, std::string_view chars);
  // The scale the screen's canvas draws at (1 without a canvas scaler).
  static float CanvasScale(engine::Component& screen);
  // Lays out now, at the screen's scale, every text under `parts` (a picture or panel built
  // ahead and hidden), so that the frame that shows it lays out and renders nothing new.
  static void PrepareTexts(engine::Component& screen, engine::GameObject* parts);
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
