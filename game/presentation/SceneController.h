#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ads/AdView.h"
#include "engine/base/Math.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registration.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/AnimationManager.h"

namespace engine {
class Scene;
}

namespace jewelkin {

// Every screen change goes through here: scenes are loaded additively over the first scene and
// unloaded again, each change covered by a fade to an opaque layer showing a random tip while
// input is locked. Also keeps every canvas scaled for the orientation, plays the light burst and
// the floating texts, and decides when the icon and banner ads show.
class SceneController {
 public:
  static constexpr float FADING_SECONDS = 0.5f;
  static constexpr float TIPS_FADING_SECONDS = 0.25f;

  static inline std::unique_ptr<AnimationManager> animation_manager;
  static inline engine::Ref<engine::EventSystem> event_system;
  static inline engine::Ref<engine::RectTransform> rect_transform_CanvasEffect;
  static inline engine::Ref<engine::Image> image_Fader;
  static inline engine::Ref<engine::RectTransform> rect_transform_Light;
  static inline engine::Ref<engine::Image> image_Light;
  static inline engine::Ref<engine::Text> text_Tips;
  static inline std::map<std::string, bool> scenes_exist;
  static inline engine::Registration<engine::AdView> ad_icon;
  static inline engine::Registration<engine::AdView> ad_banner;
  static inline engine::Ref<engine::CanvasScaler> canvas_scaler;
  static inline bool is_portrait = false;
  static inline engine::Vec2 resolution_portrait{1080, 1920};
  static inline engine::Vec2 resolution_landscape{1920, 1080};
  static inline int32_t lock_count = 0;
  static inline bool icon_visible = false;
  static inline bool icon_covered = false;
  static inline bool banner_visible = false;

  // The first scene's input dispatcher: the object with the event system, whose children of
  // these names carry the icon and the banner ad views.
  static constexpr const char* kInputDispatcherName = "EventSystem";
  static constexpr const char* kAdIconName = "AdView_Icon";
  static constexpr const char* kAdBannerName = "AdView_Banner";

  static void Initialize(engine::GameObject* game_object_CanvasFader,
                         engine::GameObject* game_object_CanvasEffect,
                         engine::GameObject* game_object_ImageLight, engine::Text* text_Tips,
                         const std::string& starting_scene_name,
                         const std::string& dialog_scene_name);

  static void LoadScene(const std::string& scene_name);
  // The game's start: true once the record the first screen reads is there (set by the game's
  // state; none counts as ready). The starting screen opens at the first frame it holds.
  static inline std::function<bool()> start_ready;
  // The game's own preparation for the screens after the first (set by the game's state): one
  // step of it each time it is called, true once done. A change of screen calls it at the dark
  // middle of its fade and every frame after until it holds, then opens the screen; none: no
  // wait.
  static inline std::function<bool()> prepare_screen;
  static void LoadSceneBackground(const std::string& scene_name);
  static void ChangeScene(const std::string& new_scene_name, const std::string& old_scene_name);
  static void UnloadScene(const std::string& scene_name);

  static void FadeOut(Action action_PostProcess = nullptr);
  // The same for a fade that leads to the screen next_scene: its music cross-fades in with the
  // picture, the old loop falling as the screen darkens and the new one rising as it appears.
  // A screen whose files are still on their way (the web version downloads most of them after
  // the title, engine AssetPacks) waits at the dark middle of the change, a bar under the tip
  // showing the download, and its music starts when it opens.
  static void FadeOut(Action action_PostProcess, const std::string& next_scene);
  // Every file the screen may read is here (always on the desktop).
  static bool ScreenReady(const std::string& scene_name);
  static void FadeIn();

  // Counted: input is off from the first lock until as many unlocks. The count is not guarded
  // (an extra unlock makes it negative and input stays on until it is back above zero).
  static void LockInput();
  static void UnlockInput();

  // Every canvas of every loaded scene gets the reference resolution of the orientation
  // (a square screen counts as landscape). The argument is the finished load, unused.
  static void UpdateAspectRatio(const engine::Scene* async_operation = nullptr);
  static engine::Routine UpdateAspectRatio1();

  static void TipsAtRandom();
  static void Light(engine::Color color_Light, float seconds, Action action_PostProcess);
  static void Light();
  // A light that holds the input while it plays (a new jewel's). A press during it, anywhere,
  // ends it at once, as if it had played out: the input is free again and action_PostProcess
  // runs then; the press itself reaches nothing, so it never answers what the light covers.
  static void HoldingLight(engine::Color color_Light, float seconds, Action action_PostProcess);
  // Ends the holding light now; false when none plays.
  static bool SkipHoldingLight();
  // A floating text in the middle of the effect canvas; returns it (null before Initialize).
  static engine::Text* TextEffect(float seconds, const std::string& text, engine::Color color_text,
                                  int32_t font_size, Action action_PostProcess);

  // A banner in the effect canvas that rises through the band `keep_clear` leaves free (screen
  // rectangles it must not cross, asked every frame; see FloatingBanner) for `seconds`; returns
  // its text (null before Initialize).
  static engine::Text* BannerEffect(float seconds, const std::string& text,
                                    engine::Color color_text, int32_t font_size,
                                    std::function<void(std::vector<engine::Rect>&)> keep_clear,
                                    Action action_PostProcess = nullptr);

  // Where the icon ad sits: its corner and that corner's offset from the screen's (reference
  // units). Portrait: at the upper right right under the status header; landscape: at the right
  // below the notices that open beside the header. Every screen that shows the icon keeps that
  // square free of its panels and controls.
  struct AdPlace {
    engine::Vec2 corner, offset;
  };
  static constexpr AdPlace kAdIconPortrait{{1, 1}, {-40, -270}};
  static constexpr AdPlace kAdIconLandscape{{1, 1}, {-40, -300}};
  static constexpr engine::Vec2 kAdIconSize{190, 190};
  // Puts the icon at its place for the current orientation.
  static void PlaceAdIcon();

  static void ShowAdIcon();
  static void HideAdIcon();
  static void ShowAdBanner();
  static void HideAdBanner();
  // An OK / Cancel question hides the icon (no banner comes with it) until the next close
  // (HideAdBanner): the icon would cover the question's corner and take taps over it.
  static void CoverAdIcon();
  // A panel over a whole screen (the options, the collection's filters or party list) hides the
  // icon while it is open, for the same reason: its owner says so, once or every frame, and
  // again when it closes or goes away.
  static void CoverAdIconBy(const void* owner, bool covered);
  static inline std::set<const void*> icon_covered_by;
  // The reward for a click on either ad view: a thank-you dialog, then advertisement_reward (one
  // gold key, saved at once), which the game state sets once the player's record is loaded.
  static void Advertisement();
  static inline std::function<void()> advertisement_reward;

  // Back to the state before Initialize, for the next test.
  static void ResetForTests();

 private:
  static engine::Routine SecondReclaimPass();
  // The starting screen: nothing is on the screen yet, so there is nothing to fade out of: the
  // fader is dark at once, and the screen loads as soon as start_ready holds, then fades in,
  // taking taps from the frame it is built.
  static void OpenStartingScreen(const std::string& scene_name);
  static engine::Routine OpenWhenStarted(std::string scene_name);
  static engine::Routine WaitForScreenFiles(std::string scene_name, Action then);
  static void WhenPrepared(Action then);
  static engine::Routine WaitForPreparation(Action then);
  // The bar of the download under the fader's tip: shown with its share done, or hidden.
  static void ShowLoading(bool shown);
  static inline engine::Ref<engine::Component> orientation_host_;
  // The end of the holding light now playing (its unlock and action), and which one it is: the
  // animation of one ended early must not end a later one.
  static void EndHoldingLight(uint64_t serial);
  static inline Action holding_light_end_;
  static inline uint64_t holding_light_serial_ = 0;
};

}  // namespace jewelkin
