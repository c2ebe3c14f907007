#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// How a script names an object. "NAME" is the first active object of that name; "A/B/C" is an
// active C whose parent is B whose parent is A, A standing anywhere (as GameObject::Find reads a
// path); either may end in "#N", the N-th (counted from 1) of the active objects that match, in
// scene load order, then depth-first in sibling order. "Card_12/Text_Level" and "Text_Level#2"
// both pick out one text among the cards' many.
struct ObjectAddress {
  std::string text;                // as written
  std::vector<std::string> parts;  // path parts, the object's own name last
  int index = 1;                   // 1-based
  bool indexed = false;            // written with "#N"

  // Reads an address; false with a reason when it is malformed (an empty part, a "#" not
  // followed by a count from 1, an index on an inner part).
  static bool Parse(std::string_view text, ObjectAddress& out, std::string& error);

  // Every active object the path matches (the index aside), in search order.
  std::vector<GameObject*> Matches() const;
  // The addressed object, or null with why it is not there.
  GameObject* Find(std::string& why) const;
};

// Parses and finds in one go; a malformed address is a reason too.
GameObject* FindAddressed(std::string_view text, std::string& why);

}  // namespace engine
