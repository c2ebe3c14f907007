#pragma once

#include "engine/core/Component.h"

namespace jewelkin {

// Script of the "Dialog" scene: hands the scene's dialog elements to DialogManager and carries
// the handlers of its OK and Cancel buttons (the close button of plain dialogs is bound to OK).
class Dialog : public engine::Component {
 public:
  void Start() override;
  void OK_OnClick();
  void Cancel_OnClick();
};

}  // namespace jewelkin
