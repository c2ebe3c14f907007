#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/AdView.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/presentation/Dialog.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/EmojiText.h"
#include "game/presentation/SceneController.h"
#include "game/presentation/StatusHeader.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin::testing {

// An ad view that records what scene control asks of it; Click() is a player's tap on it.
class TestAdView : public engine::Component, public engine::AdView {
 public:
  void Show() override { shown_ = true; }
  void Hide() override { shown_ = false; }
  bool isShown() const override { return shown_; }
  void Place(engine::Vec2 c, engine::Vec2 o) override {
    corner = c;
    offset = o;
  }
  void Click() { ReportClick(); }
  engine::Vec2 corner{-1, -1}, offset;

 private:
  bool shown_ = false;
};

// The status header as the dialogs reach it: records the ticker messages and refreshes.
class RecordingHeader : public engine::Object, public StatusHeader {
 public:
  void UpdateUserStatus() override { ++updates; }
  void ShowMessage(const std::string& message) override { messages.push_back(message); }
  void AddMessage(const std::string& message) override { messages.push_back(message); }
  int updates = 0;
  std::vector<std::string> messages;
};

// A game run with the UI kit laid out for a 540 x 960 screen: the first scene's objects and the
// dialog are built in code, so a test sees scene control and the queue without the scene files.
class PresentationFixture : public GameStateFixture {
 protected:
  engine::RenderBackend backend;
  RecordingHeader header;

  engine::GameObject* fader = nullptr;
  engine::GameObject* effect = nullptr;
  engine::GameObject* light = nullptr;
  engine::Text* tips = nullptr;
  engine::GameObject* dispatcher = nullptr;
  TestAdView* ad_icon = nullptr;
  TestAdView* ad_banner = nullptr;

  engine::GameObject* dialog_canvas = nullptr;
  engine::GameObject* button_ok = nullptr;
  engine::GameObject* button_cancel = nullptr;
  engine::GameObject* button_close = nullptr;

  static constexpr float kDt = engine::Engine::kFixedStep;

  void SetUp() override {
    GameStateFixture::SetUp();
    // Only the overlay's files exist, and the build's fonts through it.
    std::filesystem::create_directory_symlink(
        std::filesystem::path(JEWELKIN_BUILD_ASSETS) / "Fonts", assets.path / "Fonts");
    engine::App::SetScreenSize({540, 960});
    backend.Open(engine::RenderBackend::Mode::None, 540, 960);  // screenshots render on their own
    engine::UISystem::Install(&backend);
  }

  void TearDown() override {
    engine::UISystem::Uninstall();
    engine::ResetAllForTests();  // before the backend closes: the scenes' textures go first
    backend.Close();
    GameStateFixture::TearDown();
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(kDt);
  }
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

  static engine::GameObject* Node(const std::string& name, engine::GameObject* parent,
                                  engine::Vec2 pos, engine::Vec2 size) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->transform().set_anchoredPosition(pos);
    o->transform().set_sizeDelta(size);
    return o;
  }
  static engine::GameObject* RootCanvas(const std::string& name, int sort) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->AddComponent<engine::Canvas>()->sortOrder = sort;
    o->AddComponent<engine::CanvasScaler>();
    return o;
  }

  // The objects of the first scene, laid out as in the packaged first scene.
  void BuildFirstScene() {
    effect = RootCanvas("Canvas_Effect", 40);
    light = Node("Image_Light", effect, {0, 0}, {1600, 1600});
    light->AddComponent<engine::Image>()->raycastTarget = false;
    light->transform().set_localScale({0, 0, 0});
    fader = RootCanvas("Canvas_Fader", 50);
    auto* fader_image = fader->AddComponent<engine::Image>();
    fader_image->color = engine::Color{0, 0, 0, 0};
    fader_image->raycastTarget = false;
    engine::GameObject* t = Node("Text_Tips", fader, {0, 0}, {960, 800});
    tips = t->AddComponent<engine::Text>();
    tips->fontSize = 48;
    tips->color = engine::Color{1, 1, 1, 0};
    tips->alignment = engine::TextAnchor::MiddleCenter;
    dispatcher = engine::GameObject::Create(SceneController::kInputDispatcherName);
    dispatcher->AddComponent<engine::EventSystem>();
    ad_icon = engine::GameObject::Create(SceneController::kAdIconName, dispatcher)
                  ->AddComponent<TestAdView>();
    ad_banner = engine::GameObject::Create(SceneController::kAdBannerName, dispatcher)
                    ->AddComponent<TestAdView>();
  }

  // The dialog overlay as the "Dialog" scene lays it out; its script wires it at its Start.
  void BuildDialog() {
    dialog_canvas = RootCanvas("Canvas_Dialog", 30);
    dialog_canvas->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.6f};
    engine::GameObject* panel = Node("Panel_Dialog", dialog_canvas, {0, 0}, {960, 1000});
    panel->AddComponent<engine::Image>();
    Node("Image_DialogTitle", panel, {-330, 400}, {160, 160})->AddComponent<engine::Image>();
    auto* title =
        Node("Text_DialogTitle", panel, {90, 400}, {640, 160})->AddComponent<engine::Text>();
    title->fontSize = 56;
    engine::GameObject* box = Node("Panel_MessageBox", panel, {0, 20}, {896, 440});
    box->AddComponent<engine::Image>();
    auto* message =
        Node("EmojiText_DialogMessage", box, {0, 0}, {856, 400})->AddComponent<EmojiText>();
    message->fontSize = 30;
    button_ok = Button("Button_OK", panel, {-200, -380}, [] { DialogManager::CloseDialog(true); });
    button_cancel =
        Button("Button_Cancel", panel, {200, -380}, [] { DialogManager::CloseDialog(false); });
    button_close =
        Button("Button_Close", panel, {0, -380}, [] { DialogManager::CloseDialog(true); });
    button_close->transform().set_sizeDelta({760, 160});
    engine::SceneLoader::BindReferences(*dialog_canvas->AddComponent<Dialog>(), "Dialog");
  }

  static engine::GameObject* Button(const std::string& name, engine::GameObject* parent,
                                    engine::Vec2 pos, std::function<void()> click) {
    engine::GameObject* o = Node(name, parent, pos, {340, 160});
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Button>()->onClick.AddListener(std::move(click));
    return o;
  }

  // Scene control over the first scene, with "Dialog" and the starting scene as fixture scenes.
  void StartPresentation(const std::string& starting = "Start") {
    BuildFirstScene();
    BuildDialog();
    WriteScene(starting);
    WriteScene("Dialog");
    SceneController::Initialize(fader, effect, light, tips, starting, "Dialog");
  }

  // A fixture scene of one canvas root named after it.
  void WriteScene(const std::string& name) const {
    assets.Write("Scenes/" + name + ".json",
                 "{\"name\":\"Root_" + name + "\",\"rect\":{\"size\":[100,100]}}");
  }

  // A tap on the centre of an element, pressed and released over two frames, as a finger would.
  static void Tap(engine::GameObject* o) {
    engine::Vec2 c;
    engine::UISystem::ScreenCenterOf(o->transform(), c);
    engine::EventSystem::PointerDown(0, c);
    Frames(1);
    engine::EventSystem::PointerUp(0, c);
    Frames(1);
  }

  // Runs frames until the queue has no dialog open or waiting and every animation has ended.
  static void SettleDialogs(float limit_seconds = 20) {
    for (int i = 0; i < static_cast<int>(limit_seconds / kDt); ++i) {
      if (!DialogManager::dialog_waiting && DialogManager::dialogs.empty()) break;
      if (DialogManager::dialog_waiting && !DialogManager::closing() &&
          SceneController::lock_count == 0)
        DialogManager::CloseDialog(true);
      Frames(1);
    }
  }
};

}  // namespace jewelkin::testing
