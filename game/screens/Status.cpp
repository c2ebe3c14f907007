#include "game/screens/Status.h"

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/monsters/Element.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/EmojiText.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "game/state/NumberFormat.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

const auto kRegistration = engine::ScriptClass<Status>("Status")
                               .Reference("Text_UserName", &Status::text_UserName)
                               .Reference("Text_TotalAssets", &Status::text_TotalAssets)
                               .Reference("Text_SilverKey", &Status::text_SilverKey)
                               .Reference("Text_GoldKey", &Status::text_GoldKey)
                               .Reference("Panel_SkillRank", &Status::image_SkillPanel)
                               .Reference("Image_Wood", &Status::image_Wood)
                               .Reference("Image_Fire", &Status::image_Fire)
                               .Reference("Image_Earth", &Status::image_Earth)
                               .Reference("Image_Metal", &Status::image_Metal)
                               .Reference("Image_Water", &Status::image_Water)
                               .Reference("Text_RankWood", &Status::text_RankWood)
                               .Reference("Text_RankFire", &Status::text_RankFire)
                               .Reference("Text_RankEarth", &Status::text_RankEarth)
                               .Reference("Text_RankMetal", &Status::text_RankMetal)
                               .Reference("Text_RankWater", &Status::text_RankWater)
                               .Reference("Panel_Notice", &Status::transform_Message)
                               .Reference("EmojiText_Notice", &Status::emoji_text_Message);

constexpr engine::Color kCyan{0, 1, 1, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};

}  // namespace

// The header registers itself and draws the record as soon as its scene is built, so a screen
// loaded in the same frame already finds it when that screen starts.
void Status::Awake() {
  GameStatus::status.Register(this);
  animation_manager = std::make_unique<AnimationManager>();
  animation_manager_Message = std::make_unique<AnimationManager>();
  animation_manager_Close = std::make_unique<AnimationManager>();
  // A notice opens and closes long after the screen loaded: their hosts and lists are made now.
  animation_manager_Message->Reserve(1);
  animation_manager_Close->Reserve(1);
  image_Element = {image_Wood, image_Fire, image_Earth, image_Metal, image_Water};
  text_ElementRank = {text_RankWood, text_RankFire, text_RankEarth, text_RankMetal, text_RankWater};
  // Names are the player's words, never markup.
  text_UserName->supportRichText = false;
  transform_Message->set_localScale({1, 0, 1});
  emoji_text_Message->set_text("");
  // Landscape: the notices open beside the band rather than over the screen below it, their text
  // nearer the border so that a line of either language mostly fits across, above the icon ad.
  layout_.Add(transform_Message, {{735, -24}, {420, 246}});
  layout_.Add(&emoji_text_Message->transform(), {{0, 0}, {-40, -36}});
  if (!GameStatus::user_status) {
    engine::Log::Error("Status: no game is running; the header stays empty");
    return;
  }
  user_status = GameStatus::user_status.get();
  set_up_ = true;
  UpdateUserStatus();
}

void Status::Start() {
  // A refresh requested before the record existed is made good now.
  if (!set_up_ && GameStatus::user_status) {
    user_status = GameStatus::user_status.get();
    set_up_ = true;
    UpdateUserStatus();
  }
}

// Unloaded (a reset), the header's pulses and panel animations end with it.
void Status::OnDisable() {
  Dispose();
}

void Status::Update() {
  layout_.Follow();
  if (notice_portrait_ != SceneController::is_portrait) FitNotice();
}

void Status::FitNotice() {
  notice_portrait_ = SceneController::is_portrait;
  layout_.Apply(SceneController::is_portrait);
  engine::Text& text = *emoji_text_Message;
  const engine::Vec2 size = transform_Message->sizeDelta();
  const float margin = transform_Message->rect().height - text.transform().rect().height;
  // The height the text needs at its own size.
  const int floor = text.minFontSize;
  text.minFontSize = text.fontSize;
  const float need = text.preferredHeight() + margin;
  text.minFontSize = floor;
  if (need > size.y) transform_Message->set_sizeDelta({size.x, std::min(need, NOTICE_MAX_HEIGHT)});
}

void Status::OnDestroy() {
  Dispose();
  GameStatus::status.Unregister(this);
}

void Status::UpdateUserStatus() {
  animation_manager->StopAllAnimations();
  if (!user_status) return;
  text_UserName->set_text(user_status->user_name());
  image_SkillPanel->color = kCyan;
  const auto& keys = user_status->keys();
  text_SilverKey->set_text(std::to_string(keys.size() > 1 ? keys[1] : 0));
  text_GoldKey->set_text(std::to_string(keys.empty() ? 0 : keys[0]));
  text_TotalAssets->set_text(FormatNumber(GameStatus::TotalAssets()));

  const auto& xp = user_status->experience_point();
  const auto& rank = user_status->rank();
  const auto pool = static_cast<int64_t>(xp.size() > 5 ? xp[5] : 0);
  bool pulsing = false;
  for (size_t e = 0; e < 5; ++e) {
    engine::Image* icon = image_Element[e];
    icon->color = kWhite;
    text_ElementRank[e]->set_text(std::to_string(e < rank.size() ? rank[e] : 0));
    // The skill screen's rank-up test, read as signed numbers: an element at the top rank has
    // the largest requirement, read as -1, and always passes.
    const auto next = static_cast<int64_t>(GameStatus::XPForNextRank(static_cast<Element>(e)));
    const auto own = static_cast<int64_t>(e < xp.size() ? xp[e] : 0);
    if (pool >= next - own) {
      animation_manager->PaletteAnimation(icon, AnimationPattern::colors_FeebleFlash,
                                          own < next ? 2.0f : 1.0f, -1);
      pulsing = true;
    }
  }
  if (pulsing)
    animation_manager->PaletteAnimation(image_SkillPanel, MakeColorTable({kCyan, kWhite}), 1.0f,
                                        -1);
}

void Status::AddMessage(const std::string& message) {
  if (message_count == 0) emoji_text_Message->set_text("");
  message_count += 1;
  notice_.assign(emoji_text_Message->text());
  notice_ += '\n';
  notice_ += message;
  emoji_text_Message->set_text(notice_);
  FitNotice();
  animation_manager_Close->StopAllAnimations();
  transform_Message->set_localScale({1, 0, 1});
  animation_manager_Message->Animation(
      transform_Message, AnimationPattern::frames_Revert, PANEL_SECONDS, 1,
      engine::Bind(this, [](Status& status) { status.StartRoutine(status.ShowMessage1()); }));
}

void Status::PrepareMessages(std::string_view messages) {
  emoji_text_Message->KeepReady(messages);
  // Laid out now at the scale the header is drawn at, the glyphs with it.
  engine::RectTransform* root = &transform();
  while (root->parent()) root = root->parent();
  const auto* scaler = root->gameObject()->GetComponent<engine::CanvasScaler>();
  emoji_text_Message->Prepare(
      scaler && scaler->enabled ? scaler->ScaleFor(engine::UISystem::screenSize()) : 1.f);
}

void Status::ShowMessage(const std::string& message) {
  emoji_text_Message->set_text("");
  AddMessage(message);
}

engine::Routine Status::ShowMessage1() {
  co_await engine::Seconds{MESSAGE_SECONDS};
  message_count -= 1;
  if (message_count <= 0) {
    message_count = 0;
    animation_manager_Close->Animation(transform_Message, AnimationPattern::frames_CloseVertical,
                                       PANEL_SECONDS, 1);
  }
}

void Status::Dispose() {
  if (animation_manager) animation_manager->StopAllAnimations();
  if (animation_manager_Message) animation_manager_Message->StopAllAnimations();
  if (animation_manager_Close) animation_manager_Close->StopAllAnimations();
}

}  // namespace jewelkin
