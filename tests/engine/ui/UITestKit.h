#pragma once

#include <SDL.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/App.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/EngineFixture.h"

// A headless engine drawing into an offscreen 540 x 960 surface, with an event system.
struct UITest : EngineTest {
  engine::RenderBackend backend;
  engine::GameObject* eventSystem = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    engine::App::SetScreenSize({540, 960});
    backend.Open(engine::RenderBackend::Mode::Offscreen, 540, 960);
    engine::UISystem::Install(&backend);
    eventSystem = engine::GameObject::Create("EventSystem");
    eventSystem->AddComponent<engine::EventSystem>();
  }
  void TearDown() override {
    engine::UISystem::Uninstall();
    EngineTest::TearDown();
    backend.Close();
    engine::App::SetScreenSize({540, 960});
  }

  // A root canvas, optionally scaled to a reference resolution.
  static engine::GameObject* Canvas(int sortOrder = 0, engine::Vec2 reference = {0, 0}) {
    auto* go = engine::GameObject::Create("Canvas");
    go->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
    if (reference.x > 0) go->AddComponent<engine::CanvasScaler>()->referenceResolution = reference;
    return go;
  }
  // A centred child at a local position and size.
  static engine::GameObject* Box(engine::GameObject* parent, std::string name, engine::Vec2 pos,
                                 engine::Vec2 size) {
    auto* go = engine::GameObject::Create(std::move(name), parent);
    go->transform().set_anchoredPosition(pos);
    go->transform().set_sizeDelta(size);
    return go;
  }
  static engine::Image* Panel(engine::GameObject* parent, std::string name, engine::Vec2 pos,
                              engine::Vec2 size, engine::Color c) {
    auto* img = Box(parent, std::move(name), pos, size)->AddComponent<engine::Image>();
    img->color = c;
    return img;
  }
  // Pixel of the last drawn frame.
  SDL_Color Pixel(int x, int y) {
    SDL_Surface* s = backend.surface();
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  }
  // A tap at a screen point, pressed and released over two frames.
  static void Tap(engine::Vec2 screen) {
    engine::EventSystem::PointerDown(0, screen);
    Frames(1);
    engine::EventSystem::PointerUp(0, screen);
    Frames(1);
  }
  static engine::Vec2 CenterOf(engine::GameObject* go) {
    engine::Vec2 c;
    engine::UISystem::ScreenCenterOf(go->transform(), c);
    return c;
  }
};
