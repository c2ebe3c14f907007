#pragma once

#include <filesystem>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;
class GameObject;

// Ties the UI kit to the frame loop: the input phase feeds window events to the event system,
// the layout phase sizes and scales the root canvases, the draw phase walks the canvases by sort
// order, each tree in sibling order, into one draw list and hands it to the backend.
class UISystem {
 public:
  // Installs the engine hooks. The backend may be a window, offscreen or none; it must outlive
  // the installation.
  static void Install(RenderBackend* backend);
  static void Uninstall();
  static RenderBackend* backend();

  // Screen size in pixels the UI is laid out for (the window's drawable size, or App's).
  static Vec2 screenSize();
  // Layout phase: root canvas sizes and scales.
  static void Layout();
  // Builds the frame's draw list (layout included) at the screen size.
  static DrawList& BuildDrawList();
  static DrawList& drawList();
  // Draws the last built list to the backend; returns the number of draw calls.
  static int Present();
  // PNG of the current frame, software rendered at the screen size (works headless too).
  static bool Screenshot(const std::filesystem::path& file);

  // The topmost raycast target under a screen point, in drawing order; null when none.
  static Graphic* Raycast(Vec2 screen);
  // Root canvases in drawing order.
  static const std::vector<Canvas*>& canvasesInOrder();
  // Matrix from an element's local space to screen pixels; false when it is not under an
  // active root canvas.
  static bool LocalToScreen(const RectTransform& t, Mat4& out);
  static bool ScreenToLocal(const RectTransform& t, Vec2 screen, Vec2& local);
  // Centre of an element's rectangle in screen pixels.
  static bool ScreenCenterOf(const RectTransform& t, Vec2& screen);
  // Scale of the root canvas above t (1 when none).
  static float CanvasScaleOf(const RectTransform& t);
  // A point of the reference area (x right, y down from its top-left corner; the area of the
  // first scaled root canvas, centred on the screen) in screen pixels, for scripted taps.
  // Without a scaled canvas reference pixels are screen pixels.
  static Vec2 ReferenceToScreen(Vec2 reference);

  static Color background;
};

}  // namespace engine
