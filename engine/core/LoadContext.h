#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;
class RectTransform;
class Scene;

// What a component factory knows about the file being built, and how it asks for handlers.
class LoadContext {
 public:
  using Action = std::function<void()>;

  const std::string& file() const { return file_; }          // "Scenes/Login.json"
  const std::string& nodePath() const { return nodePath_; }  // "Canvas/Panel_Login/Button_Login"
  Scene* scene() const { return scene_; }                    // where the objects go

  // Binds a handler named "Class.Method". `assign` receives the action once the whole file is
  // built; the action calls Method on the script instance of Class chosen by the rule in
  // docs/ENGINE.md (same file first) and does nothing once that script is destroyed. A handler
  // that cannot be resolved fails the load, naming this node.
  void BindHandler(const std::string& handler, std::function<void(Action)> assign);
  // Throws LoadError unless the asset exists ("unknown sprite" and the like).
  void RequireAsset(std::string_view path, std::string_view ext) const;

  // Used by the loader.
  LoadContext(std::string file, Scene* scene, Scene* fallbackScene)
      : file_(std::move(file)), scene_(scene), fallbackScene_(fallbackScene) {}
  void set_nodePath(std::string path) { nodePath_ = std::move(path); }
  void AddScript(const std::string& className, Component* script);
  // Fills every script's declared references from the objects under `roots` (the file just
  // built), then binds the handlers. Throws LoadError.
  void ResolveReferences(const std::vector<RectTransform*>& roots);
  void ResolveHandlers();
  // Template instances inside a file may nest, but not without end.
  int templateDepth = 0;

 private:
  struct Binding {
    std::string handler, nodePath;
    std::function<void(Action)> assign;
  };
  struct ScriptInstance {
    std::string className;
    Component* script;
    std::string nodePath;
  };
  Component* FindScript(const std::string& className) const;

  std::string file_, nodePath_;
  Scene* scene_;
  Scene* fallbackScene_;  // a template's destination scene
  std::vector<Binding> bindings_;
  std::vector<ScriptInstance> scripts_;
};

}  // namespace engine
