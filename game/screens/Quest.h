#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/platform/Clock.h"
#include "engine/routine/Routine.h"
#include "game/presentation/OrientationLayout.h"
#include "game/screens/QuestRules.h"

namespace engine {
class RectTransform;
class GameObject;
class Text;
}  // namespace engine

namespace jewelkin {

class EmojiText;

// The script of the scene "Quest": the three friends' quests with their target monsters and the
// friend's rank, a countdown to the next whole hour (when cleared quests come back), and the start
// of a chosen quest: its targets and the friend's two monsters go to the battle members and the
// collection window opens for the player's own third member.
class Quest : public engine::Component {
 public:
  engine::RectTransform* rect_transform_QuestBoard = nullptr;
  engine::RectTransform* rect_transform_QuestBackground = nullptr;
  std::array<engine::GameObject*, 3> game_objects_Button_Quest{};
  std::array<EmojiText*, 3> emoji_texts_EnemiesList{};
  std::array<engine::Text*, 3> texts_FriendLevel{};
  std::array<engine::Text*, 3> texts_QuestTimer{};
  engine::LocalDateTime date_time_next_hour;
  int64_t time_span_to_next_hour = 0;  // milliseconds, at the last tick

  void Start() override;
  void Update() override;

  void Quest1_OnClick();
  void Quest2_OnClick();
  void Quest3_OnClick();
  void Back_OnClick();

  void UpdateQuestList();
  void SetupQuest();
  engine::Routine CountDown();

 private:
  // On a landscape screen (1920 x 1080 units, the header at the top middle) the panels stand in two
  // columns.
  void AddLandscapePlaces();
  OrientationLayout layout_;
  void Choose(size_t slot);
  // The timers' line of the last tick (each timer copies it into its own text).
  QuestRules::TimerTextBuffer timer_text_{};
};

}  // namespace jewelkin
