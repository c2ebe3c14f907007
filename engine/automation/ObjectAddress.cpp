/*
 * Turns a written object address into the game object it names. Parse splits the text into path
 * parts and an optional index without looking at the scenes, Matches walks the loaded scenes and
 * gathers the active objects that fit the path, and Find picks one by index or says why it cannot.
 * Nothing is cached: each search reads the scene tree as it stands, so a result holds for the
 * present frame and should be looked up again after frames have run.
 */
#include "engine/automation/ObjectAddress.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Whether t's ancestors, nearest first, carry the path's inner parts in reverse order.
bool AncestorsMatch(const RectTransform& t, const std::vector<std::string>& parts) {
  // The own name, parts.back(), is the caller's to check, so the walk starts one part before it:
  // for A/B/C it compares the parent with B, then the grandparent with A. What stands above A is
  // not looked at. parts must not be empty, or size() - 1 would wrap round.
  const RectTransform* at = &t;
  for (size_t i = parts.size() - 1; i-- > 0;) {
    at = at->parent();
    if (!at || at->gameObject()->name != parts[i]) return false;
  }
  return true;
}

// Visits a parent before its children and siblings in order, and this order is what #N counts. An
// inactive or destroyed object ends the walk there, which drops its whole subtree.
void Collect(RectTransform& t, const std::vector<std::string>& parts,
             std::vector<GameObject*>& out) {
  GameObject* o = t.gameObject();
  if (o->isDestroyed() || !o->activeInHierarchy()) return;
  if (o->name == parts.back() && AncestorsMatch(t, parts)) out.push_back(o);
  for (RectTransform* child : t.children()) Collect(*child, parts, out);
}

}  // namespace

bool ObjectAddress::Parse(std::string_view text, ObjectAddress& out, std::string& error) {
  // Clears what an earlier parse left; on failure out may hold some of the parts, so callers go by
  // the return value.
  out = ObjectAddress{};
  out.text = std::string(text);
  std::string_view path = text;
  const size_t hash = text.rfind('#');
  if (hash != std::string_view::npos) {
    const std::string_view count = text.substr(hash + 1);
    // In A#2/B the text after the last # is 2/B, and the slash shows that the index sits on an
    // inner part.
    if (count.find('/') != std::string_view::npos) {
      error = "\"" + out.text + "\": an index #N goes on the last part of a path only";
      return false;
    }
    int n = 0;
    const auto r = std::from_chars(count.data(), count.data() + count.size(), n);
    // The number must fill the rest of the text: #2x, #0, a bare # and a count too large for int
    // are all refused.
    if (count.empty() || r.ec != std::errc() || r.ptr != count.data() + count.size() || n < 1) {
      error = "\"" + out.text + "\": an index is #N with N a whole number from 1";
      return false;
    }
    out.index = n;
    out.indexed = true;
    path = text.substr(0, hash);
  }
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    // On the last part slash is npos, and substr cuts the huge length down to the end of the path.
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty()) {
      error = "\"" + out.text + "\": " +
              (path.empty() ? std::string("no name before the index")
                            : std::string("a path has an empty part"));
      return false;
    }
    // The last # is already cut off, so one found here is a second: A#1#2 leaves A#1 as the last
    // part, A#1/B#2 leaves it as an inner one.
    if (part.find('#') != std::string_view::npos) {
      error = "\"" + out.text + "\": " +
              (slash == std::string_view::npos
                   ? std::string("an index #N is written once, at the end")
                   : std::string("an index #N goes on the last part of a path only"));
      return false;
    }
    out.parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::vector<GameObject*> ObjectAddress::Matches() const {
  std::vector<GameObject*> out;
  // Collect calls parts.back(), which needs at least one part.
  if (parts.empty()) return out;
  for (Scene* scene : World::scenes()) {
    if (!scene->isLoaded()) continue;
    for (RectTransform* root : scene->roots()) Collect(*root, parts, out);
  }
  return out;
}

GameObject* ObjectAddress::Find(std::string& why) const {
  const std::vector<GameObject*> found = Matches();
  std::string path;
  for (const std::string& p : parts) path += (path.empty() ? "" : "/") + p;
  const std::string where = (parts.size() > 1 ? " at path " : " named ") + path;
  if (found.empty()) {
    why = "no active object" + where;
    return nullptr;
  }
  // Card#5 with three matches reads "Card#5: there are only 3 active objects named Card".
  if (static_cast<size_t>(index) > found.size()) {
    why = text + ": there " +
          (found.size() == 1 ? std::string("is only 1 active object")
                             : "are only " + std::to_string(found.size()) + " active objects") +
          where;
    return nullptr;
  }
  return found[static_cast<size_t>(index - 1)];
}

GameObject* FindAddressed(std::string_view text, std::string& why) {
  ObjectAddress a;
  if (!ObjectAddress::Parse(text, a, why)) return nullptr;
  return a.Find(why);
}

}  // namespace engine
