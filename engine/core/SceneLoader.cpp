/*
 * Builds live objects from JSON: a whole scene from its document, or a single tree placed under a
 * parent or at the root of a scene. Both ways go through one recursive node builder, which first
 * turns a template node into plain JSON with its overrides applied, then creates the object,
 * places it, adds its components and descends into the children. The load context collects scripts
 * and handler names along the way, and they are resolved after the tree is complete, references
 * before handlers, because a target may be built later than the node that names it. Format errors
 * surface as LoadError with file and node path, and a failed build destroys what it had created
 * before the exception goes on.
 */
#include "engine/core/SceneLoader.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/LoadError.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/platform/Assets.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Produces "file: where: what". Being noreturn, it lets callers use a checked value right after
// the check without an else branch.
[[noreturn]] void Fail(const LoadContext& ctx, const std::string& where, const std::string& what) {
  throw LoadError(ctx.file() + ": " + where + ": " + what);
}

std::string NodeWhere(const std::string& path) {
  return "node \"" + path + "\"";
}

// Fields left out of anchorMin, anchorMax, pivot and size keep the transform's present values,
// while a missing pos or rot becomes zero and a missing scale becomes one.
void ApplyRect(RectTransform& t, const Json& rect) {
  FieldReader f(rect);
  t.set_anchorMin(f.Vector2("anchorMin", t.anchorMin()));
  t.set_anchorMax(f.Vector2("anchorMax", t.anchorMax()));
  t.set_pivot(f.Vector2("pivot", t.pivot()));
  t.set_sizeDelta(f.Vector2("size", t.sizeDelta()));
  const Vec3 pos = f.Vector3("pos", {0, 0, 0});
  t.set_anchoredPosition({pos.x, pos.y});
  // Writes x and y back as they were just read, so that z alone changes. With pos (10, 20, 5),
  // anchoredPosition is already (10, 20) and stays so, and the local z becomes 5. This has to come
  // after the anchors and pivot are set, since localPosition is computed from them.
  t.set_localPosition({t.localPosition().x, t.localPosition().y, pos.z});
  t.set_localScale(f.Vector3("scale", {1, 1, 1}));
  t.set_localEulerAngles(f.Vector3("rot", {0, 0, 0}));
  f.Finish();
}

// Creates the components in the order the file lists them, as ordered_json keeps key order. Keys
// are unique within an object, so a node has at most one entry of a kind, "Script" included.
void AddComponents(GameObject& object, const Json& components, LoadContext& ctx) {
  const std::string where = NodeWhere(ctx.nodePath());
  if (!components.is_object()) Fail(ctx, where, "\"components\" must be a JSON object");
  for (const auto& [kind, fields] : components.items()) {
    const std::string at = where + ": component \"" + kind + "\"";
    try {
      if (kind == "Script") {
        FieldReader f(fields);
        if (!f.Has("class")) throw LoadError("a script needs its \"class\"");
        const std::string className = f.String("class");
        f.Finish();
        const ScriptRegistry::ClassInfo* info = ScriptRegistry::Find(className);
        if (!info) throw LoadError("unknown script class \"" + className + "\"");
        // Recorded under the context's current node path, so that references can be bound and
        // errors located once the tree is finished.
        ctx.AddScript(className, info->create(object));
        continue;
      }
      const ComponentRegistry::Factory* factory = ComponentRegistry::Find(kind);
      if (!factory) throw LoadError("unknown component");
      if (!(*factory)(object, fields, ctx)) throw LoadError("the factory made no component");
    } catch (const LoadError& e) {
      // The handlers run from specific to general: LoadError and Json::exception both derive from
      // std::exception and would be swallowed by the last one if it stood first. Inside the try
      // block errors are thrown bare, and the file and node prefix is added here once.
      Fail(ctx, at, e.what());
    } catch (const Json::exception& e) {
      Fail(ctx, at, std::string("bad field: ") + e.what());
    } catch (const std::exception& e) {
      Fail(ctx, at, e.what());
    }
  }
}

// Stops a template that contains itself from recursing without end. An outermost instance expands
// at depth 0 and nested ones at depths 1 to 8; one more level fails.
constexpr int kMaxTemplateDepth = 8;

// The node of a template's tree at `path` ("" is the root; "Panel_A/Text_B" walks children by
// name), or null.
Json* NodeAt(Json& root, const std::string& path) {
  Json* node = &root;
  size_t start = 0;
  while (start < path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // For "Panel_A/Text_B" the first part ends at the slash at 7 and start becomes 8; the second
    // finds no slash, so start becomes 14, the length, and the loop ends.
    start = slash == std::string::npos ? path.size() : slash + 1;
    // Empty parts are skipped, so "A//B" and "A/B/" lead to the same node as "A/B".
    if (part.empty()) continue;
    Json* next = nullptr;
    if (const auto children = node->find("children");
        children != node->end() && children->is_array())
      for (Json& child : *children)
        if (child.is_object() && child.value("name", std::string()) == part) {
          // Among children of the same name the first in file order is taken.
          next = &child;
          break;
        }
    if (!next) return nullptr;
    node = next;
  }
  return node;
}

// A node {"template": "Name", ...} placed in a file: the template's tree with the instance's
// overrides applied. Overrides: "name", "active", "rect" (the fields given replace the root's),
// "rects" (node path -> rect fields, the same for an inner node), "texts" (node path -> text of
// its Text, EmojiText or InputField), "fields" (node path -> {"Component.field": value}, which
// is how a copy gets handlers of its own scene:
// {"Button_OK": {"Button.onClick": "Boss.OK_OnClick"}}), "names" (node path -> the name the
// copy's node takes, so that the objects of each copy keep names of their own) and
// "components" (components the template lacks, added to the copy's root after its own: the
// script of a screen whose canvas is a template). Every path names a node by the template's
// own names; "" is the root.
Json ExpandTemplate(const Json& instance, const std::string& where, LoadContext& ctx);

// Template nodes inside a template's own tree, expanded in place so that the overrides of a copy
// of the outer template reach into them too.
void ExpandInner(Json& node, const std::string& where, LoadContext& ctx) {
  // Looks at the children and not at the node itself: a tree whose own root is a template node is
  // left for BuildNode to expand.
  const auto children = node.find("children");
  if (children == node.end() || !children->is_array()) return;
  for (Json& child : *children) {
    if (!child.is_object()) continue;
    if (!child.contains("template")) {
      ExpandInner(child, where, ctx);
      continue;
    }
    if (ctx.templateDepth >= kMaxTemplateDepth)
      Fail(ctx, where, "templates nest deeper than " + std::to_string(kMaxTemplateDepth));
    // Raised just for the duration of this expansion, so the depth counts nesting and not how many
    // templates stand side by side.
    ++ctx.templateDepth;
    Json expanded = ExpandTemplate(child, where, ctx);
    --ctx.templateDepth;
    // Replaced after the expansion has returned, because ExpandTemplate reads its overrides from
    // this same child.
    child = std::move(expanded);
  }
}

// Works in steps that depend on each other: fetch the template's tree, expand the templates inside
// it, apply the overrides in the order the instance writes them, then rename. That order matters
// to the file's author too: a "fields" entry can set a component added by "components" if
// "components" is written before it, and fails if it is written after.
Json ExpandTemplate(const Json& instance, const std::string& where, LoadContext& ctx) {
  const std::string name =
      instance["template"].is_string() ? instance["template"].get<std::string>() : std::string();
  if (name.empty()) Fail(ctx, where, "\"template\" must name a template");
  Json tree;
  try {
    tree = Templates::Document(name);
  } catch (const LoadError& e) {
    Fail(ctx, where, e.what());
  }
  if (!tree.is_object()) Fail(ctx, where, "template \"" + name + "\" is not one node");
  // Must precede the overrides, whose paths may name nodes that exist only once the inner
  // templates are expanded.
  ExpandInner(tree, where, ctx);
  const auto mergeRect = [&](Json& node, const Json& fields) {
    if (!fields.is_object()) Fail(ctx, where, "a rect override must be a JSON object");
    // Indexing creates a null entry when the node has no rect, and the next line turns it into an
    // object. The merge goes field by field: a template rect with pos and size, overridden with
    // size alone, keeps its pos.
    Json& rect = node["rect"];
    if (!rect.is_object()) rect = Json::object();
    for (const auto& [field, v] : fields.items()) rect[field] = v;
  };
  // Renames wait until every other override has found its node by the template's names.
  std::vector<std::pair<Json*, Json>> renames;
  for (const auto& [key, value] : instance.items()) {
    if (key == "template") continue;
    if (key == "name" || key == "active") {
      // Stored unchecked; BuildNode tests the types when it reads the finished tree.
      tree[key] = value;
    } else if (key == "rect") {
      mergeRect(tree, value);
    } else if (key == "components") {
      if (!value.is_object()) Fail(ctx, where, "\"components\" must be a JSON object");
      Json& components = tree["components"];
      if (!components.is_object()) components = Json::object();
      for (const auto& [kind, fields] : value.items()) {
        // A clash is refused because storing the new entry would replace the template's component
        // with all its fields.
        if (components.contains(kind))
          Fail(ctx, where,
               "template \"" + name + "\" has a " + kind +
                   " already; set its fields with \"fields\"");
        components[kind] = fields;
      }
    } else if (key == "rects" || key == "names") {
      if (!value.is_object()) Fail(ctx, where, "\"" + key + "\" must be a JSON object");
      for (const auto& [path, v] : value.items()) {
        Json* target = NodeAt(tree, path);
        if (!target) Fail(ctx, where, "template \"" + name + "\" has no node \"" + path + "\"");
        if (key == "rects") {
          mergeRect(*target, v);
        } else {
          if (!v.is_string() || v.get<std::string>().empty())
            Fail(ctx, where, "a name override must be a name");
          // The pointer stays valid until the renames are applied. A target is either the local
          // tree or an element of a "children" array, and overrides add keys to nodes but no
          // elements to those arrays.
          renames.emplace_back(target, v);
        }
      }
    } else if (key == "texts" || key == "fields") {
      if (!value.is_object()) Fail(ctx, where, "\"" + key + "\" must be a JSON object");
      for (const auto& [path, v] : value.items()) {
        Json* target = NodeAt(tree, path);
        if (!target) Fail(ctx, where, "template \"" + name + "\" has no node \"" + path + "\"");
        // A node without components gets an empty object here, so the lookups below need no
        // special case.
        Json& components = (*target)["components"];
        if (!components.is_object()) components = Json::object();
        if (key == "texts") {
          if (!v.is_string()) Fail(ctx, where, "a text override must be a string");
          bool set = false;
          // The first of these kinds present on the node takes the text, in this order and not in
          // the file's.
          for (const char* kind : {"Text", "EmojiText", "InputField"})
            if (auto c = components.find(kind); c != components.end() && c->is_object()) {
              (*c)["text"] = v;
              set = true;
              break;
            }
          // Any other element that shows a text names it "text" too.
          for (auto c = components.begin(); !set && c != components.end(); ++c)
            if (c->is_object() && c->contains("text")) {
              (*c)["text"] = v;
              set = true;
            }
          if (!set) Fail(ctx, where, "node \"" + path + "\" of \"" + name + "\" shows no text");
        } else {
          if (!v.is_object()) Fail(ctx, where, "\"fields\" of a node must be a JSON object");
          for (const auto& [qualified, fieldValue] : v.items()) {
            // Splits at the first dot, so "Button.onClick" gives component "Button" and field
            // "onClick". Any later dot stays in the field name. The value replaces the whole field
            // and is not merged into it.
            const size_t dot = qualified.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == qualified.size())
              Fail(ctx, where, "a field override is written \"Component.field\"");
            const std::string kind = qualified.substr(0, dot);
            auto c = components.find(kind);
            if (c == components.end() || !c->is_object())
              Fail(ctx, where, "node \"" + path + "\" of \"" + name + "\" has no " + kind);
            (*c)[qualified.substr(dot + 1)] = fieldValue;
          }
        }
      }
    } else {
      // Unknown keys fail, so that a misspelled override is reported and not silently ignored.
      Fail(ctx, where, "unknown field \"" + key + "\" of a template instance");
    }
  }
  // With "names" {"A": "B"} and "texts" {"A": "Hi"}, the text finds A whichever of the two is
  // written first.
  for (auto& [target, newName] : renames) (*target)["name"] = std::move(newName);
  return tree;
}

// Returns the built object; failures throw, so the result is not null. parentPath is empty or ends
// in a slash. label, such as "[2]", stands in for the name in messages until a name is known. An
// object left half built by an exception is cleaned up by BuildScene or BuildTree.
GameObject* BuildNode(const Json& node, const std::string& parentPath, const std::string& label,
                      GameObject* parent, Scene* scene, LoadContext& ctx) {
  if (!node.is_object()) Fail(ctx, NodeWhere(parentPath + label), "a node must be a JSON object");
  if (node.contains("template")) {
    const std::string where = NodeWhere(parentPath + (node.value("name", std::string()).empty()
                                                          ? label
                                                          : node.value("name", std::string())));
    if (ctx.templateDepth >= kMaxTemplateDepth)
      Fail(ctx, where, "templates nest deeper than " + std::to_string(kMaxTemplateDepth));
    const Json tree = ExpandTemplate(node, where, ctx);
    // The expanded tree can again be a template node at its root, in which case the call below
    // expands it in turn. Counting that level keeps such a chain within the limit.
    ++ctx.templateDepth;
    GameObject* built = BuildNode(tree, parentPath, label, parent, scene, ctx);
    --ctx.templateDepth;
    return built;
  }
  const auto name = node.find("name");
  if (name == node.end() || !name->is_string())
    Fail(ctx, NodeWhere(parentPath + label), "a node needs a \"name\" string");
  const std::string path = parentPath + name->get<std::string>();
  // Checked before the object is created, so a wrong key on this node leaves no object for it.
  for (const auto& [key, value] : node.items()) {
    if (key != "name" && key != "active" && key != "rect" && key != "components" &&
        key != "children")
      Fail(ctx, NodeWhere(path), "unknown field \"" + key + "\"");
  }
  GameObject* object = parent ? GameObject::Create(name->get<std::string>(), parent)
                              : GameObject::CreateInScene(name->get<std::string>(), scene);
  // AddScript and BindHandler record this path, so it must be set before the components are added.
  // The children overwrite it, which is one reason they come last.
  ctx.set_nodePath(path);
  if (const auto rect = node.find("rect"); rect != node.end()) {
    try {
      ApplyRect(object->transform(), *rect);
    } catch (const LoadError& e) {
      Fail(ctx, NodeWhere(path) + ": rect", e.what());
    }
  }
  // The active flag is applied before the components and children are added, so a node written as
  // inactive is already switched off when they arrive.
  if (const auto active = node.find("active"); active != node.end()) {
    if (!active->is_boolean()) Fail(ctx, NodeWhere(path), "\"active\" must be true or false");
    object->SetActive(active->get<bool>());
  }
  if (const auto components = node.find("components"); components != node.end())
    AddComponents(*object, *components, ctx);
  if (const auto children = node.find("children"); children != node.end()) {
    if (!children->is_array()) Fail(ctx, NodeWhere(path), "\"children\" must be an array");
    // This node's components were made before any of its children exist, which is why references
    // and handlers wait until the build is over.
    for (size_t i = 0; i < children->size(); ++i)
      BuildNode((*children)[i], path + "/", "[" + std::to_string(i) + "]", object, scene, ctx);
  }
  return object;
}

// Depth-first search for a live script of the class in one scene.
Component* FindInScene(const Scene* scene, const ScriptRegistry::ClassInfo& info) {
  if (!scene) return nullptr;
  // Filled in reverse, so that the first root is popped first. Children are pushed the same way,
  // so the search follows sibling order and the first match in that order wins.
  std::vector<RectTransform*> stack(scene->roots().rbegin(), scene->roots().rend());
  while (!stack.empty()) {
    RectTransform* t = stack.back();
    stack.pop_back();
    GameObject* o = t->gameObject();
    // Skips the whole subtree of a destroyed object. Inactive objects are searched like active
    // ones.
    if (o->isDestroyed()) continue;
    for (Component* c : o->components())
      if (!c->isDestroyed() && info.isInstance(*c)) return c;
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

}  // namespace

// Only notes the request. assign is called later by ResolveHandlers, so whatever it captures has
// to remain usable until then.
void LoadContext::BindHandler(const std::string& handler, std::function<void(Action)> assign) {
  bindings_.push_back(Binding{handler, nodePath_, std::move(assign)});
}

// Throws without file or node. When a component factory calls it, AddComponents adds both. In the
// message, path "Icons/gold" reads "Icons/gold.png" whether ext is "png" or ".png".
void LoadContext::RequireAsset(std::string_view path, std::string_view ext) const {
  if (!Assets::Exists(path, ext)) {
    std::string name(path);
    const std::string_view e = ext.empty() ? Assets::ExtensionFor(path) : ext;
    if (!e.empty() && e.front() != '.') name += '.';
    name += e;
    throw LoadError("unknown asset \"" + name + "\"");
  }
}

// Holds a plain pointer, so the script's memory must last until references and handlers are
// resolved. A script destroyed in between is skipped there by its life flag.
void LoadContext::AddScript(const std::string& className, Component* script) {
  scripts_.push_back(ScriptInstance{className, script, nodePath_});
}

namespace {

// Every live object under `roots` (inactive ones too) whose path ends the way `path` says:
// "A" is any object named A; "A/B/C" is a C under a B under any A.
void Collect(RectTransform& t, const std::vector<std::string>& parts,
             std::vector<GameObject*>& out) {
  // Tries the path from this object and then from each of its descendants. parts must not be
  // empty; SplitPath yields at least one part.
  if (t.isDestroyed()) return;
  if (t.gameObject()->name == parts.front()) {
    RectTransform* at = &t;
    for (size_t i = 1; at && i < parts.size(); ++i) {
      RectTransform* next = nullptr;
      for (RectTransform* child : at->children())
        if (!child->isDestroyed() && child->gameObject()->name == parts[i]) {
          next = child;
          break;
        }
      at = next;
    }
    if (at) out.push_back(at->gameObject());
  }
  // Goes on below a match as well, since another object of that name may lie deeper.
  // FindReferenced depends on this to notice ambiguous paths.
  for (RectTransform* child : t.children()) Collect(*child, parts, out);
}

// Keeps empty parts, unlike NodeAt: "A//B" gives "A", "", "B", and an empty path gives one empty
// part. FindReferenced uses them to refuse malformed paths.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

}  // namespace

// Call it once the tree is complete. References are bound within the given roots, whereas handlers
// may also reach scripts in other scenes.
void LoadContext::ResolveReferences(const std::vector<RectTransform*>& roots) {
  for (const ScriptInstance& s : scripts_) {
    if (s.script->isDestroyed()) continue;
    try {
      SceneLoader::BindReferences(*s.script, s.className, roots);
    } catch (const LoadError& e) {
      Fail(*this, NodeWhere(s.nodePath), e.what());
    }
  }
  ResolveHandlers();
}

// Prefers scripts of the file being loaded, in build order, so that a copy's handlers go to its
// own script even when another scene holds one of the same class. The fallback scene comes next,
// then the other loaded scenes; null means none was found.
Component* LoadContext::FindScript(const std::string& className) const {
  for (const ScriptInstance& s : scripts_)
    if (s.className == className && !s.script->isDestroyed()) return s.script;
  const ScriptRegistry::ClassInfo* info = ScriptRegistry::Find(className);
  if (!info) return nullptr;
  if (Component* c = FindInScene(fallbackScene_, *info)) return c;
  // A scene being built is not loaded yet, so only other scenes are searched here.
  for (const Scene* scene : World::scenes()) {
    if (scene == fallbackScene_ || !scene->isLoaded()) continue;
    if (Component* c = FindInScene(scene, *info)) return c;
  }
  return nullptr;
}

// Checks the spelling, the class, the method and a live target for each handler, so a bad name
// fails the load and not a later click.
void LoadContext::ResolveHandlers() {
  for (Binding& b : bindings_) {
    const std::string where = NodeWhere(b.nodePath) + ": handler \"" + b.handler + "\"";
    const size_t dot = b.handler.find('.');
    // Exactly one dot with text on both sides is accepted: "Boss.OK_OnClick" passes, while "Boss",
    // "Boss.", ".OK" and "A.B.C" fail.
    if (dot == std::string::npos || dot == 0 || dot + 1 == b.handler.size() ||
        b.handler.find('.', dot + 1) != std::string::npos)
      Fail(*this, where, "a handler is written \"Class.Method\"");
    const std::string className = b.handler.substr(0, dot);
    const std::string method = b.handler.substr(dot + 1);
    const ScriptRegistry::ClassInfo* info = ScriptRegistry::Find(className);
    if (!info) Fail(*this, where, "unknown script class \"" + className + "\"");
    const auto handler = info->handlers.find(method);
    if (handler == info->handlers.end())
      Fail(*this, where, "script class \"" + className + "\" has no handler \"" + method + "\"");
    Component* script = FindScript(className);
    if (!script)
      Fail(*this, where,
           "no script of class \"" + className + "\" in this file or in any loaded scene");
    // The closure holds a weak handle, because the element that fires the action can outlive the
    // script. After the script is destroyed the action does nothing.
    b.assign([target = Ref<Component>(script), invoke = handler->second] {
      if (Component* c = target.get()) invoke(*c);
    });
  }
  // Emptied so that a second call would not assign the same handlers again.
  bindings_.clear();
}

void SceneLoader::BindReferences(Component& script, const std::string& className,
                                 const std::vector<RectTransform*>& roots) {
  const ScriptRegistry::ClassInfo* info = ScriptRegistry::Find(className);
  if (!info) throw LoadError("unknown script class \"" + className + "\"");
  for (const ScriptRegistry::Reference& r : info->references) {
    const std::string what = className + " reference \"" + r.path + "\": ";
    // bind reports a mismatch as text that completes the sentence "the object ...", and an empty
    // string means success.
    const std::string wrong = r.bind(script, FindReferenced(roots, r.path, what));
    if (!wrong.empty()) throw LoadError(what + "the object " + wrong);
  }
}

// Returns the one object that matches and throws for none or several. what is the start of the
// message, naming the class and the reference.
GameObject& SceneLoader::FindReferenced(const std::vector<RectTransform*>& roots,
                                        const std::string& path, const std::string& what) {
  const std::vector<std::string> parts = SplitPath(path);
  for (const std::string& part : parts)
    if (part.empty()) throw LoadError(what + "a reference is a name or a path \"A/B\"");
  std::vector<GameObject*> found;
  for (RectTransform* root : roots) Collect(*root, parts, found);
  if (found.empty()) throw LoadError(what + "no such object in this file");
  // An ambiguous name is refused, since picking one would depend on sibling order. If two objects
  // are called "Title", "Panel_A/Title" can tell them apart.
  if (found.size() > 1)
    throw LoadError(what + std::to_string(found.size()) +
                    " objects match; give a path that names one");
  return *found.front();
}

// For a script that already sits in a scene: the search covers all roots of that scene. Without a
// scene the list is empty, so a class that declares references fails and one without any passes.
void SceneLoader::BindReferences(Component& script, const std::string& className) {
  Scene* scene = script.gameObject()->scene();
  std::vector<RectTransform*> roots;
  if (scene)
    for (RectTransform* root : scene->roots()) roots.push_back(root);
  BindReferences(script, className, roots);
}

Scene* SceneLoader::BuildScene(const std::string& name) {
  const std::string file = "Scenes/" + name + ".json";
  Json doc;
  try {
    // Read before the scene is added, so an unreadable document leaves no scene behind.
    doc = Assets::ReadJson("Scenes/" + name);
  } catch (const AssetError& e) {
    throw LoadError(e.what());
  }
  Scene* scene = World::AddScene(name);
  LoadContext ctx(file, scene, nullptr);
  // Each BeginBatch needs its EndBatch, hence the call on both the failing and the normal way out.
  World::BeginBatch();
  try {
    // Two layouts are accepted: an object with a "roots" array and no other key, or a single node
    // that becomes the only root.
    if (doc.is_object() && doc.contains("roots")) {
      for (const auto& [key, value] : doc.items())
        if (key != "roots") Fail(ctx, "top level", "unknown field \"" + key + "\"");
      const Json& roots = doc["roots"];
      if (!roots.is_array()) Fail(ctx, "top level", "\"roots\" must be an array of nodes");
      for (size_t i = 0; i < roots.size(); ++i)
        BuildNode(roots[i], "", "[" + std::to_string(i) + "]", nullptr, scene, ctx);
    } else {
      BuildNode(doc, "", "[0]", nullptr, scene, ctx);
    }
    // Waits for the last root, so that a script under one root can refer to an object under
    // another.
    ctx.ResolveReferences(scene->roots());
  } catch (...) {
    World::RetireScene(scene);
    // A copy, so the loop does not depend on what Destroy does to the scene's own list.
    const auto roots = scene->roots();
    for (RectTransform* root : roots) GameObject::Destroy(root->gameObject());
    World::EndBatch();
    throw;
  }
  // Set once everything has resolved, so FindScript does not take a half-built scene for a loaded
  // one, and before EndBatch, so that whatever the end of the batch sets off finds the scene
  // loaded.
  scene->set_loaded(true);
  World::EndBatch();
  return scene;
}

// A live parent decides the scene and the scene argument is then ignored. A destroyed parent
// counts as none, and with neither parent nor scene the tree goes to the runtime scene.
GameObject* SceneLoader::BuildTree(const Json& node, const std::string& file, RectTransform* parent,
                                   Scene* scene) {
  if (parent && parent->isDestroyed()) parent = nullptr;
  Scene* target = parent ? parent->gameObject()->scene() : scene;
  if (!target) target = &World::runtimeScene();
  LoadContext ctx(file, target, target);
  World::BeginBatch();
  GameObject* root = nullptr;
  // If BuildNode throws, root is still null and the partial tree can be found only by position:
  // with 3 roots before, it is the one at index 3.
  const size_t rootsBefore = target->roots().size();
  try {
    // Built as a root of its scene first, then moved under the parent keeping local values, so
    // that a failure leaves the parent's children untouched.
    root = BuildNode(node, "", "[0]", nullptr, target, ctx);
    if (parent) root->transform().SetParent(parent, false);
    // References are looked up in the new tree alone, so objects already under the parent neither
    // satisfy them nor make them ambiguous.
    ctx.ResolveReferences({&root->transform()});
  } catch (...) {
    // Whatever was built is a new root of the target scene, or already under the parent.
    if (root) {
      GameObject::Destroy(root);
    } else if (target->roots().size() > rootsBefore) {
      GameObject::Destroy(target->roots()[rootsBefore]->gameObject());
    }
    World::EndBatch();
    throw;
  }
  World::EndBatch();
  return root;
}

}  // namespace engine
