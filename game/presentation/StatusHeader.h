#pragma once

#include <string>

#include "engine/core/Registration.h"

namespace jewelkin {

// What the shared game state and the dialogs need of the open status header: the header's script
// implements it and registers itself in open_status_header (GameStatus::status) when its scene
// starts (a registration that empties itself when the header is destroyed).
class StatusHeader {
 public:
  virtual ~StatusHeader() = default;
  virtual void UpdateUserStatus() = 0;
  virtual void ShowMessage(const std::string& message) = 0;
  virtual void AddMessage(const std::string& message) = 0;
};

// The open status header; none until a header has started or after it is gone.
inline engine::Registration<StatusHeader> open_status_header;

}  // namespace jewelkin
