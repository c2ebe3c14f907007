#include "game/screens/Narration.h"

#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Log.h"
#include "engine/text/Utf.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/base/SceneNames.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

const auto kRegistration =
    engine::ScriptClass<Narration>("Narration")
        .Reference("Text_Narration", &Narration::text_Narration)
        .Reference("Text_Narration", &Narration::rect_transform_TextNarration)
        .Reference("Image_NarrationBackground", &Narration::rect_transform_NarrationBackground)
        .Reference("Panel_NarrationView", &Narration::rect_transform_NarrationView)
        .Handler("OnDown", &Narration::OnDown)
        .Handler("OnUp", &Narration::OnUp);

// A table of one frame whose position is relative, so playing it again moves the text on from
// where it stands.
FrameTable Rise(float units) {
  Frame f;
  f.set_position({0, units, 0});
  f.position_style = AnimationStyle::Relative;
  return MakeFrameTable({f});
}

}  // namespace

Narration::Narration() : frames_ScrollTextSlow(Rise(10)), frames_ScrollTextFast(Rise(100)) {}

void Narration::Awake() {
  layout_.Cover(rect_transform_NarrationBackground);
  layout_.Add(rect_transform_NarrationView, {{0, -45}, {1920, 670}});
}

// Leaving the screen (its scene unloaded) ends its flashes and steps with it, whichever way
// the player left.
void Narration::OnDisable() {
  if (animation_manager) animation_manager->StopAllAnimations();
}

void Narration::Update() {
  layout_.Follow();
}

void Narration::Start() {
  animation_manager = std::make_unique<AnimationManager>();
  rect_transform_TextNarration->set_localPosition({0, START_Y, 0});
  const bool opening = !GameStatus::user_status || GameStatus::user_status->tutorial_flag() == 0;
  text_Narration->set_text(opening ? ResourceManager::opening : ResourceManager::ending);
  // The story's lines come into view one after another: the frame's draw list has room for all
  // of them at once besides what the screen draws already, so no step of the scroll grows it.
  engine::DrawList& list = engine::UISystem::drawList();
  list.Reserve(list.quadCount() + engine::Utf::CountUtf16(text_Narration->text()));
  ScrollText();
}

// At 10 units a step from -2000 the text stands at 2000 after 400 steps, which is not yet past
// END_Y, so step 401 is the last. With the screen held throughout, it takes 41 steps of 100.
void Narration::ScrollText() {
  if (finished_) return;
  if (rect_transform_TextNarration->localPosition().y > END_Y) {
    finished_ = true;
    SceneController::ChangeScene(SceneName::MainMenu, SceneName::Narration);
    return;
  }
  // The screen owns the manager, so the completion never outlives the screen: a plain pointer
  // does, and fits the action's own storage (a step every third frame allocates nothing).
  animation_manager->Animation(rect_transform_TextNarration,
                               is_fast ? frames_ScrollTextFast : frames_ScrollTextSlow,
                               STEP_SECONDS, 1, [this] {
                                 if (!isDestroyed()) ScrollText();
                               });
}

void Narration::OnDown() {
  is_fast = true;
}

void Narration::OnUp() {
  is_fast = false;
}

}  // namespace jewelkin
