/*
 * Keeps one process-wide list of template declarations and checks or fills the parts they name in
 * a copy. Resolving walks a declaration's references in order, finds each object inside the copy
 * and turns a mismatch reported by its bind into a LoadError. The checking calls pass a null
 * owner, so they take the same path without assigning anything.
 */
#include "engine/core/TemplateBinding.h"

#include "engine/core/GameObject.h"
#include "engine/core/LoadError.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Templates.h"

namespace engine {
namespace {

// Function-local, so the list exists when the first static TemplateBinding adds itself, whatever
// the order of static initialisation. An entry is added before its references are chained on; the
// shared pointer makes them visible here.
std::vector<std::shared_ptr<const TemplateBindings::Declaration>>& Declarations() {
  static std::vector<std::shared_ptr<const TemplateBindings::Declaration>> all;
  return all;
}

std::string FileOf(const std::string& templateName) {
  return "Templates/" + templateName + ".json";
}

}  // namespace

void TemplateBindings::Add(std::shared_ptr<const Declaration> declaration) {
  Declarations().push_back(std::move(declaration));
}

std::vector<std::shared_ptr<const TemplateBindings::Declaration>> TemplateBindings::All() {
  return Declarations();
}

void TemplateBindings::Resolve(const Declaration& d, GameObject& copy, void* owner) {
  const std::vector<RectTransform*> roots{&copy.transform()};
  for (const Reference& r : d.references) {
    const std::string what =
        FileOf(d.templateName) + ": " + d.owner + " reference \"" + r.path + "\": ";
    GameObject& target = r.path.empty() ? copy : SceneLoader::FindReferenced(roots, r.path, what);
    const std::string wrong = r.bind(owner, target);
    if (!wrong.empty()) throw LoadError(what + "the object " + wrong);
  }
}

void TemplateBindings::CheckTemplate(const std::string& templateName, GameObject& copy) {
  for (const auto& d : Declarations())
    if (d->templateName == templateName) Resolve(*d, copy, nullptr);
}

void TemplateBindings::CheckAll() {
  for (const auto& d : Declarations()) {
    GameObject* copy = Templates::Instantiate(d->templateName);
    try {
      Resolve(*d, *copy, nullptr);
    } catch (...) {
      GameObject::Destroy(copy);
      throw;
    }
    GameObject::Destroy(copy);
  }
}

GameObject* InstantiateBound(const std::string& templateName, RectTransform* parent,
                             const std::function<void(GameObject&)>& bind) {
  GameObject* copy = Templates::Instantiate(templateName, parent);
  // The copy is already built when bind runs, so a throw has to destroy it on the way out.
  try {
    bind(*copy);
  } catch (...) {
    GameObject::Destroy(copy);
    throw;
  }
  return copy;
}

}  // namespace engine
