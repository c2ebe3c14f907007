/*
 * Runs one battle from the line-up to the result as a chain of routines that share this
 * component's fields. Start places the panels and starts one ability routine per monster plus
 * ProgressBattle, which waits for ability_number to reach zero and then calls FrameStep once a
 * frame until a side has nobody left. Taps only leave a request in monster_NextAllyFighter, and
 * FrameStep carries it out once the present fighter is not busy. Win and Lose write the outcome
 * into the record and both lead to Result, which clears the guests and opponents, saves and sets
 * the next scene. The line-ups themselves live in BattleStatus, not here.
 */
#include "game/battle/Battle.h"

#include "game/audio/Sounds.h"
#include "game/battle/BattleRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/core/Templates.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/base/SceneNames.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/presentation/WaitFor.h"
#include "game/state/DateTimeManager.h"
#include "game/state/GameStatus.h"
#include "game/state/QuestData.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

const auto kRegistration =
    engine::ScriptClass<Battle>("Battle")
        .Reference("Panel_BattleTips", &Battle::game_object_Panel_Tips)
        .Reference("Panel_AbilityBand", &Battle::rect_transform_AbilityBand)
        .Reference("Canvas_BattleBackground", &Battle::image_Background)
        .Reference("Panel_BattleField", &Battle::rect_transform_BattleField)
        .Reference("Panel_BattleStatus", &Battle::rect_transform_BattleStatus)
        .Reference("Panel_AbilityEffect", &Battle::rect_transform_AbilityEffect)
        .Reference("Panel_AbilityEffect", &Battle::image_AbilityEffect)
        .Reference("Image_AbilityUser", &Battle::image_AbilityUser)
        .Reference("Text_AbilityEffect", &Battle::text_AbilityEffect)
        .Reference("Slider_Ally", &Battle::slider_ActionBar_Ally)
        .Reference("Slider_Enemy", &Battle::slider_ActionBar_Enemy)
        .Reference("Handle_Ally", &Battle::image_ActionBar_Ally)
        .Reference("Handle_Enemy", &Battle::image_ActionBar_Enemy);

Frame AbsolutePosition(engine::Vec3 v) {
  Frame f;
  f.set_position(v);
  f.position_style = AnimationStyle::Absolute;
  return f;
}

// Alpha is scaled along with the colours: with k at 0.7 an opaque colour also drops to an alpha of
// 0.7.
engine::Color Scaled(engine::Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a * k};
}

}  // namespace

// ShowAbility1 sets the band at x 2000 first, so these two tables bring it in from the right to
// the middle and then take it out to the left.
const FrameTable Battle::frames_AbilityPanelIn = MakeFrameTable({AbsolutePosition({0, 0, 0})});
const FrameTable Battle::frames_AbilityPanelOut = MakeFrameTable({AbsolutePosition({-2000, 0, 0})});

// An empty party counts as annihilated too, since all_of is true for an empty list.
bool Battle::CheckAnnihilation() {
  return std::all_of(BattleStatus::allies.begin(), BattleStatus::allies.end(),
                     [](const auto& m) { return m->is_dead(); });
}

// ---- The scene ----

void Battle::Start() {
  // The battle screen is only reached from a running game, with its record loaded.
  if (!GameStatus::user_status) {
    // Leaving here also means that ProgressBattle is not started, so Win, Lose and Result can use
    // user_status without a check of their own.
    engine::Log::Error("Battle: no game is running; the battle screen stays empty");
    return;
  }
  BattleStatus::SeedRolls();
  image_Background->sprite = GameStatus::BattleBackground();
  game_object_Panel_Tips->SetActive(false);
  SetActionBars();

  for (const std::shared_ptr<Monster>& m : BattleStatus::allies) {
    m->panel().rect_transform()->SetParent(rect_transform_BattleStatus.get(), false);
    engine::Button* button = m->panel().button();
    // Own members stay in the party after a battle, so their buttons may still carry a listener
    // from an earlier one; a second listener would set the choice on a battle that is over.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(
        engine::Bind(this, [tapped = engine::Ref<Monster>(m.get())](Battle& battle) {
          // Tapping the member already on the field is ignored, otherwise it would be called back
          // and sent in again. A later tap overwrites an earlier one that has not been served yet.
          if (tapped && tapped.get() != battle.monster_AllyFighter.get())
            battle.monster_NextAllyFighter = tapped->shared_from_this();
        }));
  }
  for (const std::shared_ptr<Monster>& m : BattleStatus::enemies)
    m->panel().rect_transform()->SetParent(rect_transform_BattleStatus.get(), false);
  PlaceLineUps();
  // Landscape: the action bars, the ability band and the tips in the middle, between the
  // line-ups' blocks.
  layout_.Add(&slider_ActionBar_Enemy->transform(), {{0, BattleRules::kWideEnemyBarY}, {560, 30}});
  layout_.Add(&slider_ActionBar_Ally->transform(), {{0, -490}, {560, 30}});
  layout_.Add(rect_transform_AbilityBand.get(), {{0, -320}, {0, 0}, engine::Vec3{0.8f, 0.8f, 1}});
  layout_.Add(&game_object_Panel_Tips->transform(), {{0, -440}, {860, 150}});
  layout_.Follow();
  // The reset has to come before the ability routines, because their ApplyAbility calls act on the
  // fighters and must not be followed by a reset.
  BattleStatus::ResetAllMonstersBattleData();
  // All these routines are started together, but the waiting flag lets them use the single ability
  // band one at a time.
  for (const auto& m : BattleStatus::allies) StartRoutine(ShowAbility1(m));
  for (const auto& m : BattleStatus::enemies) StartRoutine(ShowAbility1(m));

  if (const std::shared_ptr<QuestData>& quest = GameStatus::current_quest) {
    // The friend's number is the index into the tables of pictures, colours, names and levels;
    // at() throws if it lies outside them.
    const auto f = static_cast<size_t>(quest->friend_id);
    engine::GameObject* image =
        ResourceManager::CreateNewCharacterImage(rect_transform_BattleField.get());
    if (auto* picture = image->GetComponent<engine::Image>()) {
      picture->sprite = ResourceManager::sprite_Friend.at(f);
      picture->color = QuestData::colors_friend.at(f);
    }
    friend_image_ = image;
    // The earlier call ran before the friend's picture existed; this one gives the picture its
    // place before its hopping starts.
    PlaceLineUps();
    BattleStatus::animation_manager.Animation(&image->transform(), QuestData::frames_Jumping, 0.5f,
                                              -1);
  }
  StartRoutine(ProgressBattle());
  BattleStatus::WarmTexts(*this, rect_transform_BattleField.get());  // behind the fade
  // Each fighter's ability banner laid out now, at every size the band fits it to, so that
  // the banners' frames render no new glyph.
  const std::string shown = text_AbilityEffect->text();
  for (const BattleStatus::MonsterList* side : {&BattleStatus::allies, &BattleStatus::enemies})
    for (const auto& m : *side) {
      ComposeBanner(*m);
      text_AbilityEffect->set_text(banner_);
      BattleStatus::PrepareTexts(*this, text_AbilityEffect->gameObject());
    }
  // The loop leaves the last opponent's banner in the text, so what stood there before is put
  // back.
  text_AbilityEffect->set_text(shown);
}

void Battle::ComposeBanner(const Monster& m) {
  // The buffer keeps the longest banner's room, so a banner shown again allocates nothing.
  banner_.assign(m.e_ability_name());
  banner_ += '\n';
  banner_ += m.j_ability_name();
}

void Battle::Update() {
  layout_.Follow();
  const engine::Vec2 area = rect_transform_BattleStatus->size();
  // placed_for_ is written by PlaceLineUps itself, so this compares with the size last used for
  // placing, not with the size of the previous frame.
  if (area.x != placed_for_.x || area.y != placed_for_.y) {
    PlaceLineUps();
    replace_in_ = REPLACE_FRAMES;
  } else if (replace_in_ > 0 && --replace_in_ == 0) {
    // Reached after REPLACE_FRAMES further frames without a change of size; another change in
    // between places the panels at once and starts the count again.
    PlaceLineUps();
  }
}

// Each place is worked out from the area's size and the steps taken, not from where the panel is
// now, so calling this repeatedly adds up no error. The price is that both fighters and
// ability_user_ must be kept in step with the panels' Forward and Backward calls, or a turn of the
// screen would put a panel a step off.
void Battle::PlaceLineUps() {
  const engine::Vec2 area = rect_transform_BattleStatus->size();
  placed_for_ = area;
  const float s = BattleRules::LineUpScale(area);
  // The scale sits on the parent, so the positions below are given in units before scaling.
  rect_transform_BattleStatus->set_localScale({s, s, 1});
  const int32_t w = ResourceManager::battle_status.width;
  const int32_t h = ResourceManager::battle_status.height;
  const auto step = static_cast<float>(BattlePanel::forward_pixels);
  const auto place = [&](const BattleStatus::MonsterList& line_up, bool opponent,
                         const Monster* fighter) {
    for (size_t i = 0; i < line_up.size(); ++i) {
      Monster& m = *line_up[i];
      engine::Vec3 p =
          BattleRules::LineUpPlace(opponent, static_cast<int32_t>(i), area, w, h, PADDING);
      // Steps forward taken: as the fighter, and while showing its ability.
      const int forward = (&m == fighter ? 1 : 0) + (&m == ability_user_ ? 1 : 0);
      // Forward means towards the other side: up for the members at the bottom, down for the
      // opponents at the top. A fighter that is also showing its ability would stand two steps
      // out.
      p.y += static_cast<float>(forward) * (opponent ? -step : step);
      m.panel().rect_transform()->set_localPosition(p);
    }
  };
  place(BattleStatus::allies, false, monster_AllyFighter.get());
  place(BattleStatus::enemies, true, monster_EnemyFighter.get());
  // The friend cheers beside the field, clear of the opponents' panels (its hops are a few
  // units and may go on from here).
  if (friend_image_)
    friend_image_->transform().set_localPosition(area.x > area.y ? engine::Vec3{150, -140, 0}
                                                                 : engine::Vec3{436, -200, 0});
}

// Asked when a fighter enters, and the answer is stored in its home_offset, so the shape of the
// field at that moment decides. A square field counts as tall.
engine::Vec3 Battle::MemberHome() const {
  const engine::Vec2 f = rect_transform_BattleField->size();
  return f.x > f.y ? kMemberHomeWide : kMemberHome;
}

engine::Vec3 Battle::EnemyHome() const {
  const engine::Vec2 f = rect_transform_BattleField->size();
  return f.x > f.y ? kEnemyHomeWide : kEnemyHome;
}

// The bars receive the raw points, not a share of FULL_ACTION, and they do not follow the fields
// by themselves: every change of the points needs a call.
void Battle::SetActionBars() {
  if (slider_ActionBar_Ally)
    slider_ActionBar_Ally->set_value(static_cast<float>(action_point_ally));
  if (slider_ActionBar_Enemy)
    slider_ActionBar_Enemy->set_value(static_cast<float>(action_point_enemy));
}

void Battle::ShowAbility(const std::shared_ptr<Monster>& monster) {
  StartRoutine(ShowAbility1(monster));
}

// The monster is taken by value so that the routine owns it across its waits; a reference could
// outlive the caller's pointer. Waiting works as a lock: nothing suspends between seeing it false
// and setting it true, so only one of the queued routines gets through. HideAbility1 releases it
// at the end of the chain.
engine::Routine Battle::ShowAbility1(std::shared_ptr<Monster> m) {
  while (waiting) co_await WaitFor::split_second;
  waiting = true;
  m->panel().Forward();
  // Set along with the panel's step so that PlaceLineUps, if the screen turns now, keeps this
  // panel forward.
  ability_user_ = m.get();
  ComposeBanner(*m);
  text_AbilityEffect->set_text(banner_);
  image_AbilityEffect->color = m->color_camp();
  image_AbilityUser->sprite = m->sprite();
  image_AbilityUser->color = Scaled(m->color_element(), 0.7f);
  // The panel is white while its banner slides in; WaitAbility1 gives it back its camp's colour.
  m->panel().image()->color = engine::Color::White();
  rect_transform_AbilityEffect->set_localPosition({2000, 0, 0});
  co_await engine::NextFrame{};
  // The chain goes on from the end of the slide: the callback holds the monster and starts
  // WaitAbility1, so the ability takes effect only once the banner is in place.
  BattleStatus::animation_manager.Animation(
      rect_transform_AbilityEffect.get(), frames_AbilityPanelIn, 0.1f, 1,
      engine::Bind(this, [m](Battle& battle) { battle.StartRoutine(battle.WaitAbility1(m)); }));
}

engine::Routine Battle::WaitAbility1(std::shared_ptr<Monster> m) {
  m->panel().image()->color = m->color_camp();
  m->ApplyAbility(true);
  // All panels are refreshed, not just this one, since an ability may have changed the values of
  // other monsters.
  BattleStatus::UpdateAllMonstersBattleStatus();
  co_await WaitFor::half_a_second;
  m->panel().Backward();
  // The mark is taken away only if it is still this monster's, so a later one is not lost.
  if (ability_user_ == m.get()) ability_user_ = nullptr;
  HideAbility1();
}

void Battle::HideAbility1() {
  BattleStatus::animation_manager.Animation(rect_transform_AbilityEffect.get(),
                                            frames_AbilityPanelOut, 0.1f, 1,
                                            engine::Bind(this, [](Battle& battle) {
                                              // Both changes wait for the slide out to finish.
                                              // Freed earlier, the band would be taken by the next
                                              // monster while still moving, and the fight could
                                              // begin under the last banner.
                                              battle.waiting = false;
                                              --battle.ability_number;
                                            }));
}

// Only leaves the request, as a tap on a panel does; the change itself happens in FrameStep.
void Battle::AllyChange(const std::shared_ptr<Monster>& monster) {
  if (monster != monster_AllyFighter) monster_NextAllyFighter = monster;
}

// Sends in the first living opponent in list order. When none is left the fighter becomes null,
// which is the sign ProgressBattle takes for a victory.
void Battle::EnemyChange() {
  std::shared_ptr<Monster> next;
  for (const auto& m : BattleStatus::enemies)
    if (!m->is_dead()) {
      next = m;
      break;
    }
  if (!next) {
    monster_EnemyFighter = nullptr;
    return;
  }
  if (monster_EnemyFighter) monster_EnemyFighter->panel().Backward();
  monster_EnemyFighter = next;
  next->panel().Forward();
  // The spot is drawn up to 100 units from home on each axis: with home at 160, 150 and draws of
  // -40 and 25 the opponent appears at 120, 175.
  const int32_t x = engine::Random::Range(-100, 100);
  const int32_t y = engine::Random::Range(-100, 100);
  const engine::Vec3 home = EnemyHome();
  next->entity().home_offset = home;
  next->entity().PutToBattleField(
      rect_transform_BattleField.get(),
      {static_cast<float>(x) + home.x, static_cast<float>(y) + home.y, 0});
  image_ActionBar_Enemy->sprite = next->sprite();
  image_ActionBar_Enemy->color = next->color_element();
}

engine::Routine Battle::ProgressBattle() {
  while (ability_number > 0) co_await WaitFor::a_second;
  EnemyChange();
  for (;;) {
    // The opponents are checked first, so if the last fighters of both sides fall in the same
    // frame the battle is won. Each branch ends the routine, so just one outcome is started.
    if (!monster_EnemyFighter) {
      StartRoutine(Win());
      co_return;
    }
    if (CheckAnnihilation()) {
      StartRoutine(Lose());
      co_return;
    }
    co_await engine::NextFrame{};
    FrameStep();
  }
}

// The order matters: the fallen are cleared first, then a requested change is made, and only then
// are points counted. An early return leaves the points as they are, so the bars stand still while
// somebody acts or the field lacks a fighter.
void Battle::FrameStep() {
  if (monster_EnemyFighter && monster_EnemyFighter->is_dead()) {
    // Both sides start from zero after a fall, so the survivor carries no charge over to the next
    // opponent.
    action_point_ally = action_point_enemy = 0;
    SetActionBars();
    EnemyChange();
  }
  if (monster_AllyFighter && monster_AllyFighter->is_dead()) {
    action_point_ally = action_point_enemy = 0;
    SetActionBars();
    monster_AllyFighter->panel().Backward();
    monster_AllyFighter = nullptr;
  }
  if (monster_AllyFighter) {
    game_object_Panel_Tips->SetActive(false);
    // A request made while the member is busy is not lost; it stays stored until its action is
    // over.
    if (monster_AllyFighter->action > 0) return;
  } else {
    game_object_Panel_Tips->SetActive(true);
  }
  // Changing members leaves action_point_ally alone: the newcomer takes over the charge that the
  // one before it had gathered.
  if (monster_NextAllyFighter) {
    if (monster_AllyFighter) {
      monster_AllyFighter->entity().ReturnFromBattleField();
      monster_AllyFighter->panel().Backward();
    }
    monster_AllyFighter = std::move(monster_NextAllyFighter);
    monster_NextAllyFighter = nullptr;
    monster_AllyFighter->panel().Forward();
    const int32_t x = engine::Random::Range(-100, 100);
    const int32_t y = engine::Random::Range(-100, 100);
    const engine::Vec3 home = MemberHome();
    monster_AllyFighter->entity().home_offset = home;
    monster_AllyFighter->entity().PutToBattleField(
        rect_transform_BattleField.get(),
        {static_cast<float>(x) + home.x, static_cast<float>(y) + home.y, 0});
    image_ActionBar_Ally->sprite = monster_AllyFighter->sprite();
    image_ActionBar_Ally->color = monster_AllyFighter->color_element();
  }
  if (!monster_AllyFighter || !monster_EnemyFighter) return;
  // The member is asked again because it may have entered just above, after the first check.
  if (monster_AllyFighter->action > 0 || monster_EnemyFighter->action > 0) return;

  // The fighter lower on the field is drawn in front; at equal height the opponent is.
  engine::RectTransform* ally_anchor = monster_AllyFighter->entity().rect_transform_Anchor();
  engine::RectTransform* enemy_anchor = monster_EnemyFighter->entity().rect_transform_Anchor();
  // Only the two change places: floating numbers on the field stay above both.
  engine::RectTransform* front =
      ally_anchor->localPosition().y < enemy_anchor->localPosition().y ? ally_anchor : enemy_anchor;
  engine::RectTransform* back = front == ally_anchor ? enemy_anchor : ally_anchor;
  if (front->GetSiblingIndex() < back->GetSiblingIndex())
    front->SetSiblingIndex(back->GetSiblingIndex());

  // With speeds 50 and 100 the gains are 100 and 200 a frame, so the faster fighter fills its
  // 10000 points in 50 counted frames, when the slower one has 5000.
  const BattleRules::Gains gains = BattleRules::ScaleSpeeds(monster_AllyFighter->current_speed,
                                                            monster_EnemyFighter->current_speed);
  speed_ally = gains.ally;
  speed_enemy = gains.enemy;
  action_point_ally += speed_ally;
  action_point_enemy += speed_enemy;
  // Shown before an attack is paid for, so the attacker's bar stays full until the next frame that
  // counts points.
  SetActionBars();
  // At most one attack starts per frame, and the member goes first if both bars are full; the
  // opponent keeps its points for a later frame. Subtracting instead of zeroing saves the excess:
  // at 199 a frame the 51st gain makes 10149, and 149 remain.
  if (action_point_ally >= BattleRules::FULL_ACTION) {
    action_point_ally -= BattleRules::FULL_ACTION;
    monster_AllyFighter->entity().AttackTo(monster_EnemyFighter.get());
  } else if (action_point_enemy >= BattleRules::FULL_ACTION) {
    action_point_enemy -= BattleRules::FULL_ACTION;
    monster_EnemyFighter->entity().AttackTo(monster_AllyFighter.get());
  }
}

// ---- The outcome ----

engine::Routine Battle::Win() {
  co_await WaitFor::a_second;
  SceneController::Light();
  UserStatus& record = *GameStatus::user_status;
  // The pointer is copied, so the quest lives on here even when Result clears
  // GameStatus::current_quest.
  if (const std::shared_ptr<QuestData> quest = GameStatus::current_quest) {
    const auto f = static_cast<size_t>(quest->friend_id);
    std::vector<int32_t>& levels = record.friend_level();
    const int32_t old_level = levels.at(f);
    const int32_t new_level = BattleRules::RaisedFriendLevel(record.chapter_number(), old_level);
    levels[f] = new_level;
    record.last_date().at(f) = DateTimeManager::NowHourToInt();
    record.set_quests_cleared(record.quests_cleared() + 1);
    quest->cleared = true;
    SceneController::Light();
    DialogManager::OpenDialog(
        ResourceManager::sprite_Friend.at(f), ResourceManager::friend_name.at(f),
        ResourceManager::friend_gratitude.at(f) + "\n\nRank " + std::to_string(old_level) + " ⇒ " +
            std::to_string(new_level),
        nullptr, [] {
          SceneController::TextEffect(1, "♥", {1, 0.8f, 0.9f, 1}, 128, nullptr);
        });
    GameStatus::GetSilverKey();
  } else {
    // Only a battle outside a quest moves the chapter on; a quest raises the friend's level
    // instead.
    record.set_chapter_number(record.chapter_number() + 1);
  }
  // This reads the levels of the opponents, so it has to run before Result disposes of them and
  // empties the list.
  const std::string message =
      BattleRules::EarnExperience(record, BattleStatus::allies, BattleStatus::enemies);
  Sound::Play(Sound::Victory);
  DialogManager::OpenDialog(ResourceManager::sprite_Gold, "You Won!", message);
  record.set_win_count(record.win_count() + 1);
  // Copied: the rewards may change the line-ups' owners' state, never the list being walked.
  const BattleStatus::MonsterList beaten = BattleStatus::enemies;
  for (const auto& m : beaten) GameStatus::GetJewel(m->id());
  Result();
}

engine::Routine Battle::Lose() {
  co_await WaitFor::a_second;
  // Nobody is to be sent in any more.
  game_object_Panel_Tips->SetActive(false);
  UserStatus& record = *GameStatus::user_status;
  engine::SpriteRef picture = ResourceManager::sprite_Information;
  if (const std::shared_ptr<QuestData> quest = GameStatus::current_quest) {
    picture = ResourceManager::sprite_Friend.at(static_cast<size_t>(quest->friend_id));
  } else {
    record.set_chapter_number(record.chapter_number() - 1);  // never below 1
  }
  record.set_lose_count(record.lose_count() + 1);
  // Kept before the dialog: closing the game over it must not undo the loss.
  record.Save();
  Sound::Play(Sound::Defeat);
  // Result is bound to this dialog instead of being called here, so the line-ups stay as they are
  // until the player has closed it.
  DialogManager::OpenDialog(picture, "You Lost...",
                            "You managed to escape...\n\nなんとか逃げ切った...",
                            engine::Bind(this, &Battle::Result));
}

void Battle::Result() {
  DialogManager::OpenDialog(ResourceManager::sprite_Information, "",
                            "Your battle members growed up...\n\n戦闘メンバーの成長...");
  // Animations are stopped before the disposal, so that none goes on moving a panel that has been
  // taken away.
  BattleStatus::animation_manager.StopAllAnimations();
  BattleStatus::DisposeAllEnemiesAndFriends();
  const BattleStatus::MonsterList members = BattleStatus::allies;
  for (const auto& m : members) {
    if (m->camp != Camp::Self) continue;
    m->card().SetInteractable(true);
    // Own members bring a jewel of their own kind after a defeat as well, since both outcomes pass
    // through here.
    GameStatus::GetJewel(m->id());
  }
  // The battle's outcome is kept at once: closing the game on the next screen loses nothing.
  GameStatus::user_status->Save();
  // Replaces whatever was waiting for the queue to empty.
  if (GameStatus::current_quest) {
    // Cleared once it has chosen the branch, so that the next battle is not taken for part of this
    // quest. The callback captures nothing and therefore does not depend on this component still
    // existing.
    GameStatus::current_quest = nullptr;
    DialogManager::action_AllDialogClosed = [] {
      SceneController::ChangeScene(SceneName::Quest, SceneName::Battle);
    };
  } else {
    DialogManager::action_AllDialogClosed = [] {
      SceneController::ChangeScene(SceneName::Adventure, SceneName::Battle);
    };
  }
}

}  // namespace jewelkin
