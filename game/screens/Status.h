#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/OrientationLayout.h"
#include "game/presentation/StatusHeader.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace jewelkin {

class EmojiText;
class UserStatus;

// The script of the overlay "Status": the header band above every screen after login. It shows
// the player's name, total assets, both key counts and the five element ranks (pulsing the ones
// that can be raised), and short notices in a panel under the band that opens for every new
// message and closes five seconds after the last one. Other code reaches it through
// GameStatus::status.
class Status : public engine::Component, public StatusHeader {
 public:
  static constexpr float MESSAGE_SECONDS = 5.0f;
  static constexpr float PANEL_SECONDS = 0.1f;
  // The notice panel grows downward for a text taller than the scene made it (a new jewel in
  // both languages), up to this height, so that the text keeps its size; a text taller still is
  // set smaller.
  static constexpr float NOTICE_MAX_HEIGHT = 560;

  // The pulses of the ranks and the skill panel.
  std::unique_ptr<AnimationManager> animation_manager;
  // The message panel's opening and closing, apart from the pulses: a refresh of the header
  // stops every pulse but never an opening, so each message's time always starts and the panel
  // always closes.
  std::unique_ptr<AnimationManager> animation_manager_Message;
  // The panel's closing, stopped when a new message arrives while it closes.
  std::unique_ptr<AnimationManager> animation_manager_Close;
  UserStatus* user_status = nullptr;

  engine::Text* text_UserName = nullptr;
  engine::Text* text_TotalAssets = nullptr;
  engine::Text* text_SilverKey = nullptr;
  engine::Text* text_GoldKey = nullptr;
  engine::Image* image_SkillPanel = nullptr;
  std::array<engine::Image*, 5> image_Element{};
  std::array<engine::Text*, 5> text_ElementRank{};
  engine::RectTransform* transform_Message = nullptr;
  EmojiText* emoji_text_Message = nullptr;
  int32_t message_count = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void UpdateUserStatus() override;
  void AddMessage(const std::string& message) override;
  void ShowMessage(const std::string& message) override;
  void PrepareMessages(std::string_view messages) override;
  void Dispose();
  engine::Routine ShowMessage1();
  // Sizes the notice panel for its text in the current orientation.
  void FitNotice();

  // Bound from the scene (the arrays are filled from them in Awake).
  engine::Image* image_Wood = nullptr;
  engine::Image* image_Fire = nullptr;
  engine::Image* image_Earth = nullptr;
  engine::Image* image_Metal = nullptr;
  engine::Image* image_Water = nullptr;
  engine::Text* text_RankWood = nullptr;
  engine::Text* text_RankFire = nullptr;
  engine::Text* text_RankEarth = nullptr;
  engine::Text* text_RankMetal = nullptr;
  engine::Text* text_RankWater = nullptr;

 private:
  bool set_up_ = false;
  OrientationLayout layout_;
  std::optional<bool> notice_portrait_;  // the orientation the notice was sized in
  std::string notice_;                   // the notice's text, composed in place as messages come
};

}  // namespace jewelkin
