#pragma once

#include "engine/base/Math.h"
#include "engine/core/Event.h"

namespace engine {

// An advertising view (icon or banner). Implementations draw it and report clicks; the game
// decides when it is shown. Show and Hide are idempotent.
class AdView {
 public:
  virtual ~AdView() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool isShown() const = 0;
  // Puts the view's corner `corner` (0 or 1 on each axis: (1, 1) is the top right) at `offset`
  // reference units from the same corner of the screen. A view that spans an edge (a banner)
  // keeps to its edge and takes no place.
  virtual void Place(Vec2 corner, Vec2 offset) = 0;

  // Raised once per click on the shown view; subscribers add handlers (multicast).
  Event<> onClick;

 protected:
  // Implementations call this for a click; a hidden view reports none.
  void ReportClick() {
    if (isShown()) onClick.Invoke();
  }
};

}  // namespace engine
