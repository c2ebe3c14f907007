// The component and script registries: filled by static initialisers, so their maps are
// function-local statics that exist before the first registration.
#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ScriptRegistry.h"

namespace engine {
namespace {

std::map<std::string, ComponentRegistry::Factory>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory> map;
  return map;
}

std::map<std::string, ScriptRegistry::ClassInfo>& Classes() {
  static std::map<std::string, ScriptRegistry::ClassInfo> map;
  return map;
}

}  // namespace

// Registering a name again replaces its factory.
void ComponentRegistry::Register(const std::string& name, Factory factory) {
  Factories()[name] = std::move(factory);
}

// The pointer refers to the map's own entry. std::map does not move entries on insertion, so later
// registrations leave it valid.
const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& name) {
  const auto it = Factories().find(name);
  return it == Factories().end() ? nullptr : &it->second;
}

// Names come out sorted, as the map orders its keys.
std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [name, f] : Factories()) out.push_back(name);
  return out;
}

// Writes only these two members, so handlers and references added to the class earlier are kept.
// Static initialisers in different source files have no fixed order, so either may come first.
void ScriptRegistry::Register(const std::string& className, Create create, IsInstance isInstance) {
  ClassInfo& info = Classes()[className];
  info.create = std::move(create);
  info.isInstance = std::move(isInstance);
}

// Creates the class entry if it does not exist yet; until Register supplies a create function,
// Find and Names pass over it.
void ScriptRegistry::AddHandler(const std::string& className, const std::string& method,
                                Invoke invoke) {
  Classes()[className].handlers[method] = std::move(invoke);
}

void ScriptRegistry::AddReference(const std::string& className, std::string path, Bind bind) {
  Classes()[className].references.push_back(Reference{std::move(path), std::move(bind)});
}

std::string detail::ReadableTypeName(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, so it is released with free. If demangling
  // fails, the mangled name is used.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string out = status == 0 && name ? name.get() : mangled;
  // "engine::Text" reads better as "Text".
  if (const size_t colon = out.rfind("::"); colon != std::string::npos) out.erase(0, colon + 2);
  return out;
}

// An entry without a create function has handlers or references only, and counts as unknown.
const ScriptRegistry::ClassInfo* ScriptRegistry::Find(const std::string& className) {
  const auto it = Classes().find(className);
  return it == Classes().end() || !it->second.create ? nullptr : &it->second;
}

std::vector<std::string> ScriptRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [name, info] : Classes())
    if (info.create) out.push_back(name);
  return out;
}

}  // namespace engine
