#pragma once

#include <string>

namespace jewelkin {

// What the shared game state needs of the open status header: the header's script implements
// it and registers itself in GameStatus::status when its scene starts (a registration that empties
// itself when the header is destroyed).
class StatusHeader {
 public:
  virtual ~StatusHeader() = default;
  virtual void UpdateUserStatus() = 0;
  virtual void ShowMessage(const std::string& message) = 0;
  virtual void AddMessage(const std::string& message) = 0;
};

}  // namespace jewelkin
