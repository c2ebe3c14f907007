#pragma once

#include <string>
#include <string_view>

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
  // Messages the open screen may show later (joined): the notice makes their glyphs ready now,
  // and again with every later layout, so that showing one renders and measures nothing new.
  // A header that draws no text of its own (a test's) has nothing to make ready.
  virtual void PrepareMessages(std::string_view /*messages*/) {}
};

// The open status header; none until a header has started or after it is gone.
inline engine::Registration<StatusHeader> open_status_header;

}  // namespace jewelkin
