/*
 * Runs the change from one screen to another and the effects drawn over the screens. A change
 * fades to dark with input locked, waits there for the next scene's files and preparation, swaps
 * the scenes, then fades in and unlocks. Input locks are counted, so a fade and a holding light
 * can overlap, and each lock needs its own unlock. The state is static, and the waiting is done by
 * routines on one host object made in Initialize. The same class sets canvas resolutions for the
 * orientation and decides when the ad icon may show beside the banner and other covers.
 */
#include "game/presentation/SceneController.h"

#include <algorithm>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/automation/AutomationHooks.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/App.h"
#include "engine/platform/AssetPacks.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "game/audio/Sounds.h"
#include "game/presentation/Actor.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/FloatingBanner.h"
#include "game/presentation/Options.h"
#include "game/presentation/SharedResources.h"
#include "game/presentation/WaitFor.h"

namespace jewelkin {

namespace {

// A square screen counts as landscape.
bool ScreenIsPortrait() {
  const engine::Vec2 s = engine::UISystem::screenSize();
  return s.x < s.y;
}

// The ad view drawn by a component of the dispatcher's child `name`: usable while it lives.
engine::Registration<engine::AdView> FindAdView(engine::GameObject& dispatcher, const char* name) {
  engine::Registration<engine::AdView> view;
  engine::RectTransform* child = dispatcher.transform().Find(name);
  if (!child) return view;
  for (engine::Component* c : child->gameObject()->components())
    if (auto* ad = dynamic_cast<engine::AdView*>(c)) {
      view.Register(c, ad);
      break;
    }
  return view;
}

}  // namespace

// Missing objects are tolerated: a part that is null stays null here, and the methods that use it
// check for it. The order matters, because the animation manager must exist before the opening
// screen starts its fades, and the host before a routine is started on it.
void SceneController::Initialize(engine::GameObject* game_object_CanvasFader,
                                 engine::GameObject* game_object_CanvasEffect,
                                 engine::GameObject* game_object_ImageLight,
                                 engine::Text* text_Tips_, const std::string& starting_scene_name,
                                 const std::string& dialog_scene_name) {
  animation_manager = std::make_unique<AnimationManager>();
  SharedResources::text_damage_animation_manager = animation_manager.get();
  engine::EventSystem::lockedPress = [] { SkipHoldingLight(); };
  engine::AutomationHooks::dialogState = [] { return DialogManager::State(); };
  engine::AutomationHooks::lockCount = [] { return static_cast<int>(lock_count); };
  engine::GameObject* dispatcher = engine::GameObject::Find(kInputDispatcherName);
  event_system = dispatcher ? dispatcher->GetComponent<engine::EventSystem>() : nullptr;
  image_Fader =
      game_object_CanvasFader ? game_object_CanvasFader->GetComponent<engine::Image>() : nullptr;
  rect_transform_CanvasEffect =
      game_object_CanvasEffect ? &game_object_CanvasEffect->transform() : nullptr;
  rect_transform_Light = game_object_ImageLight ? &game_object_ImageLight->transform() : nullptr;
  image_Light =
      game_object_ImageLight ? game_object_ImageLight->GetComponent<engine::Image>() : nullptr;
  text_Tips = text_Tips_;

  LoadSceneBackground(dialog_scene_name);

  // The routines need a live object to run on; without this host the waiting steps elsewhere are
  // skipped and their actions run directly.
  engine::GameObject* host = engine::GameObject::Create("");
  orientation_host_ = host->AddComponent<Actor>();
  orientation_host_->StartRoutine(UpdateAspectRatio1());

  OpenStartingScreen(starting_scene_name);

  if (dispatcher) {
    ad_icon = FindAdView(*dispatcher, kAdIconName);
    ad_banner = FindAdView(*dispatcher, kAdBannerName);
  }
  // PlaceAdIcon reads this flag, so it is brought up to date first.
  is_portrait = ScreenIsPortrait();
  PlaceAdIcon();
  if (ad_icon) ad_icon->onClick += [] { Advertisement(); };
  if (ad_banner) ad_banner->onClick += [] { Advertisement(); };
}

void SceneController::LoadSceneBackground(const std::string& scene_name) {
  const auto it = scenes_exist.find(scene_name);
  if (it != scenes_exist.end() && it->second) return;
  // Marked before the loading starts, so a second request for the same scene while it loads does
  // nothing. UnloadScene clears the mark, after which the scene can be loaded again.
  scenes_exist[scene_name] = true;
  // Every screen passes here, its music with it (already cross-fading when the fade that led
  // here was told the screen).
  Sound::PlaySceneMusic(scene_name);
  // The new scene's canvases exist only once it has loaded, so their reference resolution is set
  // in the completion.
  engine::SceneManager::LoadSceneAsync(
      scene_name, [scene_name] { UpdateAspectRatio(engine::SceneManager::GetScene(scene_name)); });
}

// Adds a scene in the dark without unloading another; ChangeScene is the one that replaces. The
// lock taken by FadeOut is given back at the end of FadeIn.
void SceneController::LoadScene(const std::string& scene_name) {
  FadeOut(
      [scene_name] {
        LoadSceneBackground(scene_name);
        FadeIn();
      },
      scene_name);
}

void SceneController::OpenStartingScreen(const std::string& scene_name) {
  LockInput();
  TipsAtRandom();
  // A fade of 0 seconds to full alpha covers the screen from the start, with no visible darkening.
  if (text_Tips) animation_manager->AlphaAnimation(text_Tips.get(), 1.f, 0.f);
  if (image_Fader) animation_manager->AlphaAnimation(image_Fader.get(), 1.f, 0.f);
  if (orientation_host_) {
    orientation_host_->StartRoutine(OpenWhenStarted(scene_name));
    return;
  }
  LoadSceneBackground(scene_name);
  FadeIn();
}

// The name is taken by value because the routine goes on running after its caller has returned,
// when a reference could dangle.
engine::Routine SceneController::OpenWhenStarted(std::string scene_name) {
  // (The starting screen's files come with the first download: main() waits for them.)
  while ((start_ready && !start_ready()) || !ScreenReady(scene_name)) co_await engine::NextFrame{};
  LoadSceneBackground(scene_name);
  // It fades in as every screen does, and takes taps from the frame it is built (or has failed
  // to be): nothing was on the screen before it for a tap to reach by mistake.
  if (text_Tips) animation_manager->AlphaAnimation(text_Tips.get(), 0.f, TIPS_FADING_SECONDS);
  if (image_Fader) animation_manager->AlphaAnimation(image_Fader.get(), 0.f, FADING_SECONDS);
  while (engine::SceneManager::IsLoading(scene_name)) co_await engine::NextFrame{};
  // Gives back the lock taken in OpenStartingScreen. It waits for the loading and not for the
  // fade, so taps may work while the fader is still clearing.
  UnlockInput();
}

// The old scene is unloaded and the new one requested inside the fade's completion, where the
// fader hides both steps.
void SceneController::ChangeScene(const std::string& new_scene_name,
                                  const std::string& old_scene_name) {
  FadeOut(
      [new_scene_name, old_scene_name] {
        UnloadScene(old_scene_name);
        LoadSceneBackground(new_scene_name);
        FadeIn();
      },
      new_scene_name);
}

void SceneController::UnloadScene(const std::string& scene_name) {
  const auto it = scenes_exist.find(scene_name);
  if (it == scenes_exist.end() || !it->second) return;
  // Cleared before the unload, so a load requested afterwards is not mistaken for a duplicate.
  it->second = false;
  engine::SceneManager::UnloadScene(scene_name);
}

// Leaves the screen dark and input locked. The action must lead to FadeIn, or otherwise to
// UnlockInput, or taps stay blocked.
void SceneController::FadeOut(Action action_PostProcess) {
  // At the dark middle of every change the whole faces take over from the title's cut of them
  // once they have landed: texts lay out again where nothing shows.
  action_PostProcess = [action = std::move(action_PostProcess)] {
    engine::FontLibrary::SwapInArrivedFaces();
    if (action) action();
  };
  LockInput();
  Light(engine::Color{1, 1, 1, 1}, 1.f, nullptr);
  TipsAtRandom();
  if (text_Tips) animation_manager->AlphaAnimation(text_Tips.get(), 1.f, TIPS_FADING_SECONDS);
  if (image_Fader)
    animation_manager->AlphaAnimation(image_Fader.get(), 1.f, FADING_SECONDS,
                                      std::move(action_PostProcess));
  else if (action_PostProcess)
    action_PostProcess();
}

// When the files are there, the music starts to change with the fade itself. When they are not,
// the screen goes dark first and WaitForScreenFiles holds it there, changing the music only once
// the files have come.
void SceneController::FadeOut(Action action_PostProcess, const std::string& next_scene) {
  if (ScreenReady(next_scene)) {
    // Over the fade out and the fade in, so that the two loops are equal in the dark middle.
    Sound::PlaySceneMusic(next_scene, 2 * FADING_SECONDS);
    FadeOut([action = std::move(action_PostProcess)] { WhenPrepared(action); });
    return;
  }
  FadeOut([next_scene, action = std::move(action_PostProcess)] {
    if (orientation_host_)
      orientation_host_->StartRoutine(WaitForScreenFiles(next_scene, action));
    else if (action)
      action();
  });
}

bool SceneController::ScreenReady(const std::string& scene_name) {
  // The scene's own file stands for what it needs: a scene named Battle asks about
  // Scenes/Battle.json.
  return engine::AssetPacks::ReadyFor("Scenes/" + scene_name + ".json");
}

// Both parameters are held by value, since the wait can last many frames beyond the fade that
// started it. It has no time limit: after a failed download the panel shows the message and the
// loop keeps checking.
engine::Routine SceneController::WaitForScreenFiles(std::string scene_name, Action then) {
  while (!ScreenReady(scene_name)) {
    ShowLoading(true);
    co_await engine::NextFrame{};
  }
  ShowLoading(false);
  // FadeOut already did this when the screen went dark, but more faces may have landed during the
  // wait, and the screen is still covered now.
  engine::FontLibrary::SwapInArrivedFaces();
  Sound::PlaySceneMusic(scene_name, FADING_SECONDS);
  WhenPrepared(std::move(then));
}

void SceneController::WhenPrepared(Action then) {
  // A first call that returns true lets the action run in this same frame, with no routine
  // started. Without a host there is nothing to wait on, so the action runs whether or not the
  // preparation is done.
  if (!prepare_screen || prepare_screen() || !orientation_host_) {
    if (then) then();
    return;
  }
  orientation_host_->StartRoutine(WaitForPreparation(std::move(then)));
}

engine::Routine SceneController::WaitForPreparation(Action then) {
  do {
    // WhenPrepared has already called prepare_screen in this frame, so the next call belongs to
    // the next one.
    co_await engine::NextFrame{};
  } while (!prepare_screen());
  if (then) then();
}

// Called again on each frame of the wait, which is what moves the bar and the percentage. Hiding
// returns early and leaves the bar as it was, since the next showing sets it again.
void SceneController::ShowLoading(bool shown) {
  if (!image_Fader) return;
  engine::RectTransform* panel = image_Fader->transform().Find("Panel_Loading");
  if (!panel) return;
  panel->gameObject()->SetActive(shown);
  if (!shown) return;
  // Clamped because the value is used as the fill's right anchor, where more than 1 would run past
  // the track.
  const float done = std::clamp(engine::AssetPacks::Fraction(), 0.f, 1.f);
  if (engine::RectTransform* fill = panel->Find("Image_LoadingTrack/Image_LoadingFill"))
    fill->set_anchorMax({done, 1});
  engine::RectTransform* label = panel->Find("Text_Loading");
  auto* text = label ? label->gameObject()->GetComponent<engine::Text>() : nullptr;
  if (!text) return;
  if (!engine::AssetPacks::failure().empty()) {
    text->set_text("No connection: reload to try again\n接続できません。再読み込みしてください");
    return;
  }
  // The cast drops the fraction, so 0.999 reads 99% and 100% appears only when the fraction is
  // full.
  const std::string percent = std::to_string(static_cast<int>(done * 100)) + "%";
  text->set_text("Loading… " + percent + " / 読み込み中… " + percent);
}

// The second half of a change, to be called while the screen is dark. It gives back the lock that
// FadeOut took, after the fader has cleared, or at once when there is no fader.
void SceneController::FadeIn() {
  // The old scene's objects are freed at the end of this frame: one pass now for what is already
  // unreferenced, a second one once that destruction has run, while the fader still covers all.
  engine::App::ReclaimMemory();
  if (orientation_host_) orientation_host_->StartRoutine(SecondReclaimPass());
  if (text_Tips) animation_manager->AlphaAnimation(text_Tips.get(), 0.f, TIPS_FADING_SECONDS);
  if (image_Fader)
    animation_manager->AlphaAnimation(image_Fader.get(), 0.f, FADING_SECONDS,
                                      [] { UnlockInput(); });
  else
    UnlockInput();
}

engine::Routine SceneController::SecondReclaimPass() {
  co_await engine::NextFrame{};
  engine::App::ReclaimMemory();
}

void SceneController::LockInput() {
  // Counted rather than switched: if a fade and a holding light both lock, the count is 2, and the
  // first unlock leaves it at 1 with the event system still disabled.
  lock_count += 1;
  if (lock_count == 1 && event_system) event_system->enabled = false;
}

void SceneController::UnlockInput() {
  lock_count -= 1;
  if (lock_count == 0 && event_system) event_system->enabled = true;
  // The first screen takes taps: the rest of the game's files may come now (web version), and
  // the sound effects decode in the frames that follow.
  if (lock_count == 0) {
    // This is reached each time the count comes back to zero, not only after the first screen.
    engine::AssetPacks::FetchPending();
    engine::Audio::DecodeEffectsAhead();
  }
}

// The scene passed in is not used: the canvases of the loaded scenes are done together, so a turn
// of the screen and a newly loaded scene take the same path.
void SceneController::UpdateAspectRatio(const engine::Scene*) {
  is_portrait = ScreenIsPortrait();
  std::vector<engine::Canvas*> canvases;
  for (engine::Scene* scene : engine::World::scenes()) {
    // Scenes still loading are skipped, as they come through here when their own loading
    // completes. The runtime scene is taken whatever its loaded state.
    if (!scene->isLoaded() && scene != &engine::World::runtimeScene()) continue;
    for (engine::RectTransform* root : scene->roots())
      if (!root->isDestroyed()) root->gameObject()->GetComponentsInChildren(canvases, true);
  }
  for (engine::Canvas* canvas : canvases) {
    engine::CanvasScaler* scaler = canvas->gameObject()->GetComponent<engine::CanvasScaler>();
    // A canvas without a scaler is given one, so that its reference resolution follows the
    // orientation too.
    if (!scaler) scaler = canvas->gameObject()->AddComponent<engine::CanvasScaler>();
    canvas_scaler = scaler;
    scaler->referenceResolution = is_portrait ? resolution_portrait : resolution_landscape;
  }
  PlaceAdIcon();
}

void SceneController::PlaceAdIcon() {
  if (!ad_icon) return;
  const AdPlace& place = is_portrait ? kAdIconPortrait : kAdIconLandscape;
  ad_icon->Place(place.corner, place.offset);
}

engine::Routine SceneController::UpdateAspectRatio1() {
  for (;;) {
    co_await WaitFor::a_second;
    // Only a change of orientation is acted on; a resize that stays portrait or stays landscape
    // needs no new reference resolution. A turn is noticed at the next check, not at once.
    if (is_portrait != ScreenIsPortrait()) UpdateAspectRatio(nullptr);
  }
}

void SceneController::TipsAtRandom() {
  if (text_Tips) text_Tips->set_text(SharedResources::TipsAtRandom());
}

void SceneController::Light(engine::Color color_Light, float seconds, Action action_PostProcess) {
  // With nothing to animate, the action runs straight away, so a caller waiting for the burst is
  // not left hanging.
  if (!image_Light || !rect_transform_Light) {
    if (action_PostProcess) action_PostProcess();
    return;
  }
  // With reduced flashing the burst is a faint glow: the same growth and length, far less light.
  if (Options::current().reduced_flashing) color_Light.a = std::min(color_Light.a, 0.2f);
  // Set before the animation starts, after the cap above: an alpha of 1 becomes 0.2 with reduced
  // flashing, while 0.1 stays as it is.
  image_Light->color = color_Light;
  animation_manager->Animation(rect_transform_Light.get(), AnimationPattern::frames_BigBang,
                               seconds, 1, std::move(action_PostProcess));
}

// Locks input for the length of the burst. The unlock and the caller's action are stored together
// in holding_light_end_, so that the burst's end, a skip or a newer light can finish it, whichever
// comes first.
void SceneController::HoldingLight(engine::Color color_Light, float seconds,
                                   Action action_PostProcess) {
  // One holding light at a time: a new one first ends the one still playing.
  if (holding_light_end_) EndHoldingLight(holding_light_serial_);
  LockInput();
  // The number tells this burst's completion from a later one's. If light 4 is replaced by light
  // 5, a completion that still carries 4 no longer matches and is ignored.
  const uint64_t serial = ++holding_light_serial_;
  holding_light_end_ = [action = std::move(action_PostProcess)] {
    // Unlocked before the action, so that the action starts with this light's lock already
    // returned and may take a lock of its own.
    UnlockInput();
    if (action) action();
  };
  Light(color_Light, seconds, [serial] { EndHoldingLight(serial); });
}

// Returns true only when a light was playing and has been ended; otherwise nothing is touched.
bool SceneController::SkipHoldingLight() {
  if (!holding_light_end_) return false;
  if (animation_manager) animation_manager->StopAnimationsOf(rect_transform_Light.get());
  // Where the burst ends by itself: folded to nothing.
  if (rect_transform_Light) rect_transform_Light->set_localScale({0, 0, 0});
  // Called directly so that the lock is returned in any case. If stopping the animation has
  // already run its completion, the stored end is empty and this does nothing.
  EndHoldingLight(holding_light_serial_);
  return true;
}

void SceneController::EndHoldingLight(uint64_t serial) {
  if (serial != holding_light_serial_ || !holding_light_end_) return;
  // Moved out and cleared before it runs, because the action may start another holding light.
  // Clearing afterwards would wipe the new light's end and leave its lock in place.
  Action end = std::move(holding_light_end_);
  holding_light_end_ = nullptr;
  end();
}

void SceneController::Light() {
  Light(engine::Color{1, 1, 1, 0.5f}, 1.f, nullptr);
}

engine::Text* SceneController::TextEffect(float seconds, const std::string& text,
                                          engine::Color color_text, int32_t font_size,
                                          Action action_PostProcess) {
  // Without the effect canvas no text is made and the action is not run, so a caller that depends
  // on it has to look at the returned pointer.
  if (!rect_transform_CanvasEffect) return nullptr;
  engine::GameObject* o = SharedResources::CreateNewTextDamage(
      rect_transform_CanvasEffect.get(), 0, 0, seconds, text, std::move(action_PostProcess));
  engine::Text* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
  if (t) {
    // The looks are set after the text is handed out, since a pooled copy is given the template's
    // looks again on each showing.
    t->color = color_text;
    t->fontSize = font_size;
  }
  return t;
}

engine::Text* SceneController::BannerEffect(
    float seconds, const std::string& text, engine::Color color_text, int32_t font_size,
    std::function<void(std::vector<engine::Rect>&)> keep_clear, Action action_PostProcess) {
  if (!rect_transform_CanvasEffect) return nullptr;
  engine::GameObject* o =
      SharedResources::CreateNewTextBanner(rect_transform_CanvasEffect.get(), text);
  // The text is looked for on the object itself, not among its children, because the
  // FloatingBanner added below works on the text of its own object.
  auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
  if (!t) return nullptr;
  t->color = color_text;
  t->fontSize = font_size;
  o->AddComponent<FloatingBanner>()->Begin(seconds, std::move(keep_clear),
                                           std::move(action_PostProcess));
  return t;
}

void SceneController::ShowAdIcon() {
  // The wish is recorded even when something covers the icon, so that it can appear later when the
  // cover goes.
  icon_visible = true;
  if (!banner_visible && !icon_covered && icon_covered_by.empty() && ad_icon) ad_icon->Show();
}

void SceneController::HideAdIcon() {
  icon_visible = false;
  if (ad_icon) ad_icon->Hide();
}

void SceneController::ShowAdBanner() {
  banner_visible = true;
  // Hides the icon without clearing icon_visible, which lets HideAdBanner bring it back.
  if (ad_icon) ad_icon->Hide();
  if (ad_banner) ad_banner->Show();
}

void SceneController::CoverAdIcon() {
  // This cover has no release of its own: in play it lasts until HideAdBanner clears it.
  icon_covered = true;
  if (ad_icon) ad_icon->Hide();
}

// Owners are kept in a set, with the pointer used only as a key. If two owners cover the icon and
// one lets go, the other still keeps it hidden.
void SceneController::CoverAdIconBy(const void* owner, bool covered) {
  // A repeated cover or release by the same owner changes nothing, so owners may call this on
  // every frame.
  if (covered == (icon_covered_by.count(owner) > 0)) return;
  if (covered) {
    icon_covered_by.insert(owner);
    if (ad_icon) ad_icon->Hide();
    return;
  }
  icon_covered_by.erase(owner);
  if (icon_visible && !banner_visible && !icon_covered && icon_covered_by.empty() && ad_icon)
    ad_icon->Show();
}

void SceneController::HideAdBanner() {
  banner_visible = false;
  // Ends the cover made by CoverAdIcon as well; owners registered through CoverAdIconBy still hold
  // the icon back.
  icon_covered = false;
  if (ad_banner) ad_banner->Hide();
  if (icon_visible && icon_covered_by.empty() && ad_icon) ad_icon->Show();
}

void SceneController::Advertisement() {
  DialogManager::OpenDialog(SharedResources::sprite_Information, "from Creator\n制作者より",
                            "Thank you for viewing advertisement!\n広告閲覧ありがとうございます！",
                            nullptr, nullptr);
  // The reward runs as soon as OpenDialog returns and is not tied to the dialog's buttons.
  if (advertisement_reward) advertisement_reward();
}

void SceneController::ResetForTests() {
  if (animation_manager) animation_manager->StopAllAnimations();
  // The shared pointer does not own the manager, so it is cleared before the manager is destroyed,
  // and only if it still points to this one.
  if (SharedResources::text_damage_animation_manager == animation_manager.get())
    SharedResources::text_damage_animation_manager = nullptr;
  animation_manager.reset();
  // The pending end is dropped without being run, so its unlock never happens; lock_count is set
  // to 0 directly below.
  holding_light_end_ = nullptr;
  if (engine::EventSystem::lockedPress) engine::EventSystem::lockedPress = nullptr;
  event_system = nullptr;
  rect_transform_CanvasEffect = nullptr;
  image_Fader = nullptr;
  rect_transform_Light = nullptr;
  image_Light = nullptr;
  text_Tips = nullptr;
  scenes_exist.clear();
  ad_icon = nullptr;
  ad_banner = nullptr;
  advertisement_reward = nullptr;
  start_ready = nullptr;
  prepare_screen = nullptr;
  canvas_scaler = nullptr;
  is_portrait = false;
  lock_count = 0;
  icon_visible = false;
  banner_visible = false;
  icon_covered = false;
  icon_covered_by.clear();
  // Destroying the host also ends the use of its routines, among them the endless orientation
  // check.
  if (orientation_host_) engine::GameObject::Destroy(orientation_host_->gameObject());
  orientation_host_ = nullptr;
}

}  // namespace jewelkin
