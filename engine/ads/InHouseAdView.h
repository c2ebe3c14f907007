#pragma once

#include "engine/ads/AdView.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

// Our own stand-in for an advertising view: a canvas of its own, drawn above the screens
// (sort order 35 unless the scene file says otherwise), hidden until shown, reporting a click
// when the player taps it while it is shown. The canvas is a root of the runtime scene and goes
// away with the view.
class InHouseAdView : public Component, public AdView {
 public:
  int sortOrder = 35;

  void Show() override;
  void Hide() override;
  bool isShown() const override;
  GameObject* root() const { return root_.get(); }
  void Awake() override;
  void OnDestroy() override;

 protected:
  // Builds the view's pieces under the canvas root (reference 1080 x 1920).
  virtual void Build(GameObject& canvas) = 0;
  void OnTapped() { ReportClick(); }
  Ref<GameObject> root_;
};

// A square icon, in the upper right corner below the status header until the game places it.
class InHouseIconView : public InHouseAdView {
 public:
  void Place(Vec2 corner, Vec2 offset) override;

 protected:
  void Build(GameObject& canvas) override;

 private:
  Ref<RectTransform> icon_;
};

// A full-width banner along the bottom edge.
class InHouseBannerView : public InHouseAdView {
 public:
  void Place(Vec2, Vec2) override {}

 protected:
  void Build(GameObject& canvas) override;
};

}  // namespace engine
