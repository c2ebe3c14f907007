#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class Component;
class GameObject;
class LoadContext;

// Component kinds that scene and template files name under "components". A factory adds its
// component to the object, reads the fields (FieldReader helps) and throws LoadError for bad
// ones; the loader adds the file name and node path to the message.
class ComponentRegistry {
 public:
  using Factory =
      std::function<Component*(GameObject&, const nlohmann::ordered_json& fields, LoadContext&)>;
  // Registering a name again replaces the factory.
  static void Register(const std::string& name, Factory factory);
  static const Factory* Find(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace engine
