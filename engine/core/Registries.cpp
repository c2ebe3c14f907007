// The component and script registries: filled by static initialisers, so their maps are
// function-local statics that exist before the first registration.
#include <map>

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

void ComponentRegistry::Register(const std::string& name, Factory factory) {
  Factories()[name] = std::move(factory);
}

const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& name) {
  const auto it = Factories().find(name);
  return it == Factories().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [name, f] : Factories()) out.push_back(name);
  return out;
}

void ScriptRegistry::Register(const std::string& className, Create create, IsInstance isInstance) {
  ClassInfo& info = Classes()[className];
  info.create = std::move(create);
  info.isInstance = std::move(isInstance);
}

void ScriptRegistry::AddHandler(const std::string& className, const std::string& method,
                                Invoke invoke) {
  Classes()[className].handlers[method] = std::move(invoke);
}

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
