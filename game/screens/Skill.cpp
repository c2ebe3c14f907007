/*
 * Shows the player's record and lets XP be spent on the ranks of the five elements. UpdateStatus
 * redraws the whole screen from the record, and decides which Rank Up buttons can be pressed and
 * flash. A press goes to ConfirmRankUp, which raises the rank at once when the element's own XP is
 * enough and otherwise asks first; ExecuteRankUp then checks the price again, pays, redraws and
 * saves. The element's number, 0 to 4, indexes the widgets, the ranks and the XP, while the XP
 * entry after those five is the shared pool.
 */
#include "game/screens/Skill.h"

#include <string>

#include "engine/core/Bind.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/Sounds.h"
#include "game/base/SceneNames.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/screens/BoxRoomRules.h"
#include "game/screens/SkillRules.h"
#include "game/state/GameStatus.h"
#include "game/state/NumberFormat.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

// The five elements are bound in the order Wood, Fire, Earth, Metal, Water, which the code relies
// on when it casts between an index and an Element. Each Rank Up button is bound twice, as an
// image for its flashing colour and as a button to enable or disable it.
const auto kRegistration =
    engine::ScriptClass<Skill>("Skill")
        .Reference("Panel_Skill", &Skill::rect_transform_Skill)
        .Reference("Image_SkillBackground", &Skill::rect_transform_SkillBackground)
        .Reference("Text_StatusDetail_Name", &Skill::text_Name)
        .Reference("Text_StatusDetail_XP", &Skill::text_XP)
        .Reference("Text_StatusDetail_Rate", &Skill::text_Rate)
        .Reference("Text_StatusDetail_BattleCount", &Skill::text_BattleCount)
        .Reference("Text_StatusDetail_BoxCount", &Skill::text_BoxCount)
        .Reference("Text_StatusDetail_Days", &Skill::text_Days)
        .Reference("Text_StatusDetail_TotalAssets", &Skill::text_TotalAssets)
        .Reference("Text_StatusDetail_QuestsCleared", &Skill::text_QuestsCleared)
        .Reference("Text_StatusDetail_BossRushRecord", &Skill::text_BossRushRecord)
        .Reference("Button_RankUpWood", &Skill::image_SkillRank, 0)
        .Reference("Button_RankUpFire", &Skill::image_SkillRank, 1)
        .Reference("Button_RankUpEarth", &Skill::image_SkillRank, 2)
        .Reference("Button_RankUpMetal", &Skill::image_SkillRank, 3)
        .Reference("Button_RankUpWater", &Skill::image_SkillRank, 4)
        .Reference("Button_RankUpWood", &Skill::button_SkillRank, 0)
        .Reference("Button_RankUpFire", &Skill::button_SkillRank, 1)
        .Reference("Button_RankUpEarth", &Skill::button_SkillRank, 2)
        .Reference("Button_RankUpMetal", &Skill::button_SkillRank, 3)
        .Reference("Button_RankUpWater", &Skill::button_SkillRank, 4)
        .Reference("Text_Rank_Wood", &Skill::text_SkillRank, 0)
        .Reference("Text_Rank_Fire", &Skill::text_SkillRank, 1)
        .Reference("Text_Rank_Earth", &Skill::text_SkillRank, 2)
        .Reference("Text_Rank_Metal", &Skill::text_SkillRank, 3)
        .Reference("Text_Rank_Water", &Skill::text_SkillRank, 4)
        .Reference("Text_XP_Wood", &Skill::text_SkillXP, 0)
        .Reference("Text_XP_Fire", &Skill::text_SkillXP, 1)
        .Reference("Text_XP_Earth", &Skill::text_SkillXP, 2)
        .Reference("Text_XP_Metal", &Skill::text_SkillXP, 3)
        .Reference("Text_XP_Water", &Skill::text_SkillXP, 4)
        .Reference("Slider_XP_Wood", &Skill::slider_SkillXP, 0)
        .Reference("Slider_XP_Fire", &Skill::slider_SkillXP, 1)
        .Reference("Slider_XP_Earth", &Skill::slider_SkillXP, 2)
        .Reference("Slider_XP_Metal", &Skill::slider_SkillXP, 3)
        .Reference("Slider_XP_Water", &Skill::slider_SkillXP, 4)
        .Handler("RankUpWood", &Skill::RankUpWood)
        .Handler("RankUpFire", &Skill::RankUpFire)
        .Handler("RankUpEarth", &Skill::RankUpEarth)
        .Handler("RankUpMetal", &Skill::RankUpMetal)
        .Handler("RankUpWater", &Skill::RankUpWater)
        .Handler("Back_OnClick", &Skill::Back_OnClick);

// The pool's place in experience_point, right after the elements' 0 to 4, so that list must hold
// at least six entries.
constexpr size_t kPool = 5;
// The tutorial step that ends by leaving this screen. Back_OnClick moves it from 3 to 4, the step
// the quest board waits for.
constexpr int32_t kTutorialSkill = 3;

// Counts of the record are never negative in play; an edited one shows 0 rather than a wrapped
// number.
std::string Count(int32_t v) {
  // Count(-1) gives 0, where the cast alone would give 18446744073709551615.
  return FormatNumber(v < 0 ? 0 : static_cast<uint64_t>(v));
}

}  // namespace

std::string Skill::ElementName(Element element) {
  static const char* kNames[5] = {"Wood", "Fire", "Earth", "Metal", "Water"};
  const auto e = static_cast<size_t>(element);
  // One comparison is enough for both ends, since a negative value turns into a huge size_t.
  // Anything outside the five gets an empty name instead of a read past the table.
  return e < 5 ? kNames[e] : "";
}

std::string Skill::QuestionMessage(Element element, int64_t cost) {
  // A negative cost is shown as 0, as the cast to unsigned would turn it into a huge amount.
  const std::string amount = FormatNumber(static_cast<uint64_t>(cost < 0 ? 0 : cost));
  return "To upgrade the " + ElementToEnglish(element) + " skill rank,\nyou need to allocate\n" +
         amount + " more XP\n\n" + ElementToJapanese(element) + "スキルのランクアップには\nあと" +
         amount + "のXPを\n割り振る必要があります";
}

void Skill::AddLandscapePlaces() {
  layout_.Cover(rect_transform_SkillBackground);
  // Landscape, at full size: the record's details in a column at the left (the name and the
  // battles across it, the other counts in two columns), the five rank rows in a column at the
  // right, Back beside the title. The screen leaves the icon ad's corner at the right free; its
  // title goes back inside it.
  static const OrientationLayout::Row kLandscape[] = {
      {"", {-107, -123}, {1626, 786}, 1.f},
      {"Panel_Title", {0, 343}, {790, 150}, 0.f},
      {"Text_Title", {0, 343}, {920, 90}, 1.f},
      {"Button_Back", {-640, 345}, {300, 86}, 1.f},
      {"Button_Back/Text_Back", {0, 0}, {300, 86}, 1.f},
      {"Panel_StatusDetail", {-409, -35}, {744, 630}, 1.f},
      {"Panel_StatusDetail/Text_Label_Name", {0, 254}, {664, 36}, 1.f},
      {"Panel_StatusDetail/Text_StatusDetail_Name", {0, 217}, {664, 38}, 1.f},
      {"Panel_StatusDetail/Text_Label_XP", {-170, 174}, {324, 36}, 1.f},
      {"Panel_StatusDetail/Text_StatusDetail_XP", {-170, 137}, {324, 38}, 1.f},
      {"Panel_StatusDetail/Text_Label_Rate", {170, 174}, {324, 36}, 1.f},
      {"Panel_StatusDetail/Text_StatusDetail_Rate", {170, 137}, {324, 38}, 1.f},
      {"Panel_StatusDetail/Text_Label_Days", {-170, 94}, {324, 36}, 1.f},
      {"Panel_StatusDetail/Text_StatusDetail_Days", {-170, 57}, {324, 38}, 1.f},
      {"Panel_StatusDetail/Text_Label_TotalAssets", {170, 94}, {324, 36}, 1.f},
      {"Panel_StatusDetail/Text_StatusDetail_TotalAssets", {170, 57}, {324, 38}, 1.f},
      // The longest label gets the whole line, its count after it.
      {"Panel_StatusDetail/Text_Label_QuestsCleared", {-110, 14}, {444, 40}, 1.f},
      {"Panel_StatusDetail/Text_StatusDetail_QuestsCleared", {222, 14}, {220, 40}, 1.f},
      {"Panel_StatusDetail/Text_Label_BossRushRecord", {-170, -28}, {324, 36}, 1.f},
      {"Panel_StatusDetail/Text_StatusDetail_BossRushRecord", {-170, -65}, {324, 38}, 1.f},
      {"Panel_StatusDetail/Text_Label_BattleCount", {170, -28}, {324, 36}, 1.f},
      {"Panel_StatusDetail/Text_StatusDetail_BattleCount", {170, -89}, {324, 86}, 1.f},
      {"Panel_StatusDetail/Text_Label_BoxCount", {-170, -178}, {324, 90}, 1.f},
      {"Panel_StatusDetail/Image_CountBronze", {40, -158}, {40, 40}, 1.f},
      {"Panel_StatusDetail/Image_CountSilver", {40, -201}, {40, 40}, 1.f},
      {"Panel_StatusDetail/Image_CountGold", {40, -244}, {40, 40}, 1.f},
      {"Panel_StatusDetail/Text_StatusDetail_BoxCount", {200, -201}, {260, 132}, 1.f},
  };
  layout_.AddTable(rect_transform_Skill, kLandscape);
  // The rank rows, each at the column's width: the element, the rank, the XP bar and Rank Up.
  static const char* const kElements[] = {"Wood", "Fire", "Earth", "Metal", "Water"};
  for (size_t e = 0; e < 5; ++e) {
    const std::string row = std::string("Panel_Skill") + kElements[e] + "/";
    const std::string element = kElements[e];
    // Paths from the panel down to each part of the element's row, in the order the table below
    // uses them. The first is the row itself, so its trailing slash is cut off: "Panel_SkillWood/"
    // gives "Panel_SkillWood".
    const std::string paths[] = {
        row.substr(0, row.size() - 1),
        row + "Image_Element" + element,
        row + "Text_Rank_" + element,
        row + "Slider_XP_" + element,
        row + "Text_XP_" + element,
        row + "Button_RankUp" + element,
        row + "Button_RankUp" + element + "/Text_RankUp" + element,
    };
    // The rows' centres step down from 240 through 114, -12 and -138 to -264; at 116 high, that
    // leaves 10 units between them.
    const float y = 240 - 126 * static_cast<float>(e);
    const OrientationLayout::Row parts[] = {
        {paths[0].c_str(), {384, y}, {794, 116}, 1.f},
        {paths[1].c_str(), {-337, 0}, {56, 56}, 1.f},
        {paths[2].c_str(), {-245, 0}, {116, 116}, 1.f},
        {paths[3].c_str(), {-3, 36}, {354, 28}, 1.f},
        {paths[4].c_str(), {-3, -16}, {354, 76}, 1.f},
        {paths[5].c_str(), {272, 0}, {184, 100}, 1.f},
        {paths[6].c_str(), {0, 4}, {176, 96}, 1.f},
    };
    layout_.AddTable(rect_transform_Skill, parts);
  }
}

void Skill::Update() {
  layout_.Follow();
}

void Skill::Start() {
  AddLandscapePlaces();
  // Made before the record is checked, because Back_OnClick uses it even when Start gives up
  // below.
  animation_manager = std::make_unique<AnimationManager>();
  // The screen is only reached from a running game, with its record loaded.
  if (!GameStatus::user_status) {
    engine::Log::Error("Skill: no game is running; no rank can be raised");
    for (engine::Button* b : button_SkillRank) b->interactable = false;
    return;
  }
  // Borrowed: GameStatus keeps the record, which must stay in place while this screen is open. The
  // pointer is set only here, so ConfirmRankUp and Back_OnClick test it to learn whether a game is
  // running.
  user_status = GameStatus::user_status.get();
  UpdateStatus();
}

// Redraws everything and starts a flash for each rank that can be raised. Callers that redraw stop
// the running animations first, or the old flashes would go on beside the new ones, even on a rank
// that can no longer be paid for.
void Skill::UpdateStatus() {
  GameStatus::UpdateUserStatus();
  const UserStatus& r = *user_status;
  const std::vector<uint64_t>& xp = r.experience_point();
  text_Name->set_text(r.user_name());
  text_XP->set_text(FormatNumber(xp[kPool]));
  text_BattleCount->set_text("Wins:" + Count(r.win_count()) + " / Loses:" + Count(r.lose_count()));
  const std::vector<int32_t>& boxes = r.boxes();
  // One text with three lines, in the order in which the landscape places stack the box images:
  // bronze at the top, then silver, then gold.
  text_BoxCount->set_text(Count(boxes[static_cast<size_t>(BoxRank::Bronze)]) + "\n" +
                          Count(boxes[static_cast<size_t>(BoxRank::Silver)]) + "\n" +
                          Count(boxes[static_cast<size_t>(BoxRank::Gold)]));
  text_Days->set_text(Count(r.days_count()));
  text_TotalAssets->set_text(FormatNumber(GameStatus::TotalAssets()));
  text_QuestsCleared->set_text(Count(r.quests_cleared()));
  text_BossRushRecord->set_text(Count(r.boss_rush_record()));

  size_t owned = 0;
  for (const auto& m : GameStatus::monsters()) owned += m->exists() ? 1 : 0;
  const size_t n = ResourceManager::base_monsters.size();
  // The share is rounded down: 7 owned of 30 gives 700 / 30, shown as 23%. With no base monsters
  // loaded it is 0%, which also avoids dividing by zero.
  text_Rate->set_text(std::to_string(owned) + " / " + std::to_string(n) + " (" +
                      std::to_string(n == 0 ? 0 : owned * 100 / n) + "%)");

  for (size_t e = 0; e < 5; ++e) {
    const auto element = static_cast<Element>(e);
    const int32_t rank = r.rank()[e];
    // Back to white first, so that a rank which no longer qualifies keeps no tint from an earlier
    // flash.
    image_SkillRank[e]->color = engine::Color::White();
    // At the highest rank there is no next price to show, so XPForNextRank is not asked and the
    // bar is simply filled, 1 of 1.
    if (SkillRules::IsMax(rank)) {
      button_SkillRank[e]->interactable = false;
      text_SkillRank[e]->set_text(std::to_string(rank) + "\nMAX!!");
      text_SkillXP[e]->set_text("");
      slider_SkillXP[e]->set_maxValue(1);
      slider_SkillXP[e]->set_value(1);
      continue;
    }
    const uint64_t next = GameStatus::XPForNextRank(element);
    text_SkillRank[e]->set_text(std::to_string(rank) + " ⇒ " + std::to_string(rank + 1));
    // The pool counts as well as the element's own XP, so a button can be live while its bar is
    // not yet full.
    if (!SkillRules::Affordable(next, xp[e], xp[kPool])) {
      button_SkillRank[e]->interactable = false;
    } else {
      button_SkillRank[e]->interactable = true;
      // The two cases flash differently: 0.5 when the element's own XP covers the next rank, 1.0
      // when the pool has to help.
      animation_manager->PaletteAnimation(image_SkillRank[e], AnimationPattern::colors_FeebleFlash,
                                          xp[e] < next ? 1.0f : 0.5f, -1);
    }
    text_SkillXP[e]->set_text("XP: " + FormatNumber(xp[e]) + "\nNext: " + FormatNumber(next));
    // The maximum goes in before the value, so that the value is set against the new price and not
    // the previous rank's.
    slider_SkillXP[e]->set_maxValue(static_cast<float>(next));
    slider_SkillXP[e]->set_value(static_cast<float>(xp[e]));
  }
}

void Skill::RankUpWood() {
  ConfirmRankUp(Element::Wood);
}
void Skill::RankUpFire() {
  ConfirmRankUp(Element::Fire);
}
void Skill::RankUpEarth() {
  ConfirmRankUp(Element::Earth);
}
void Skill::RankUpMetal() {
  ConfirmRankUp(Element::Metal);
}
void Skill::RankUpWater() {
  ConfirmRankUp(Element::Water);
}

// Decides between raising the rank at once and asking first. Nothing is paid here; both ways end
// in ExecuteRankUp.
void Skill::ConfirmRankUp(Element element) {
  // Input is only locked once the question opens; a press before that is ignored.
  if (question_pending || !user_status) return;
  const auto e = static_cast<size_t>(element);
  const uint64_t next = GameStatus::XPForNextRank(element);
  const uint64_t own = user_status->experience_point()[e];
  // Checked again although UpdateStatus disables the button at the highest rank, so that a press
  // which still arrives opens no question.
  if (SkillRules::IsMax(user_status->rank()[e])) return;
  const int64_t cost = SkillRules::Cost(next, own);
  // Below 1, nothing is missing from the element's own XP. The pool is then not needed and there
  // is nothing to ask.
  if (cost < 1) {
    ExecuteRankUp(element);
    return;
  }
  // Set before the dialog opens and cleared by either answer. If one of them left it set, every
  // later press on this screen would be ignored.
  question_pending = true;
  DialogManager::OpenDialogOKCancel(
      ResourceManager::sprite_Element[e], ElementName(element), QuestionMessage(element, cost),
      engine::Bind(this,
                   [element](Skill& skill) {
                     skill.question_pending = false;
                     skill.ExecuteRankUp(element);
                   }),
      engine::Bind(this, [](Skill& skill) { skill.question_pending = false; }));
}

// Expects a loaded record, which ConfirmRankUp has tested. It works out the payment in full before
// it writes anything, so a refusal leaves the rank and the XP as they were.
void Skill::ExecuteRankUp(Element element) {
  const auto e = static_cast<size_t>(element);
  UserStatus& r = *user_status;
  std::vector<uint64_t>& xp = r.experience_point();
  const int32_t rank = r.rank()[e];
  // Paid as it stands now, not as it stood when the question was asked.
  const uint64_t need = GameStatus::XPForNextRank(element);
  const SkillRules::Payment payment = SkillRules::Pay(need, xp[e], xp[kPool]);
  // The highest rank is refused silently, while a payment that falls short opens a dialog naming
  // the XP still missing. Both redraw the screen, as what it shows may be out of date.
  if (SkillRules::IsMax(rank) || !payment.paid) {
    if (!SkillRules::IsMax(rank))
      DialogManager::OpenDialog(ResourceManager::sprite_Element[e], ElementName(element),
                                QuestionMessage(element, SkillRules::Cost(need, xp[e])));
    animation_manager->StopAllAnimations();
    UpdateStatus();
    return;
  }
  const std::string english = ElementToEnglish(element);
  const std::string japanese = ElementToJapanese(element);
  Sound::Play(Sound::RankUp);
  // The text is built from the old rank read above, so rank 3 reads "3 ⇒ 4". The record itself is
  // changed only after this call.
  DialogManager::OpenDialog(
      ResourceManager::sprite_Element[e], ElementName(element),
      "Your " + english + " skill rank\nhas upgraded!\n" + japanese + "スキルがランクアップ！\n\n" +
          std::to_string(rank) + " ⇒ " + std::to_string(rank + 1) + "\n\nYour " + english +
          " color ability\nhas reinforced!\nあなたの " + japanese + "カラーの能力が強化！");
  // The rank and both XP balances change together: r and xp refer to the record itself, so these
  // lines already spend the XP, and Pay has worked out both remainders.
  r.rank()[e] = rank + 1;
  xp[e] = payment.own;
  xp[kPool] = payment.pool;
  // Comes after the new rank is in the record, so that a card which depends on it is updated with
  // the new value.
  for (const auto& m : GameStatus::monsters()) m->card().Update();
  animation_manager->StopAllAnimations();
  UpdateStatus();
  // Saved last, so that the new rank and what was paid for it are stored together.
  r.Save();
}

void Skill::Back_OnClick() {
  // The pointer is null when Start found no game, and leaving must still work then. The flag moves
  // only from its matching step, so later visits do not change it.
  if (user_status && user_status->tutorial_flag() == kTutorialSkill) {
    user_status->set_tutorial_flag(kTutorialSkill + 1);
    user_status->Save();
  }
  // Stopped before the scene is left, as the flashes work on this screen's images.
  animation_manager->StopAllAnimations();
  SceneController::ChangeScene(SceneName::MainMenu, SceneName::Skill);
}

}  // namespace jewelkin
