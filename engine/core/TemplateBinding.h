#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/ScriptRegistry.h"

namespace engine {

class GameObject;
class RectTransform;

// The references of template copies made at run time (status cards, battle panels, field
// pictures), declared once per owner the way a scene script declares its own:
//
//   const engine::TemplateBinding<BattlePanel> BattlePanel::kParts =
//       engine::TemplateBinding<BattlePanel>("Panel_MonsterBattleData", "BattlePanel")
//           .Reference("", &BattlePanel::image_)                    // the copy's root
//           .Reference("Panel_Name/Text_EName", &BattlePanel::text_EName);
//
// Instantiate makes a copy and fills the owner's members from it, resolved among the copy's
// own objects by the same rules as scene references (a name or a path; one object must match,
// holding the wanted element). Anything wrong fails one way: LoadError naming the template
// file, the owner and the reference, and nothing of the copy survives. Every declaration is
// kept, so that CheckAll (start-up and tests) proves them all before play.
class TemplateBindings {
 public:
  // Fills one member of `owner` from `target`, or only checks `target` when owner is null;
  // returns what is wrong ("lacks its Text element") or an empty string.
  using Bind = std::function<std::string(void* owner, GameObject& target)>;
  struct Reference {
    std::string path;  // "" is the copy's root
    Bind bind;
  };
  struct Declaration {
    std::string templateName;
    std::string owner;
    std::vector<Reference> references;  // in declaration order
  };

  // Resolves every reference of `declaration` in `copy`, filling `owner` when it is not null.
  static void Resolve(const Declaration& declaration, GameObject& copy, void* owner);
  // Checks every declaration of `templateName` against `copy` (a fresh copy of it).
  static void CheckTemplate(const std::string& templateName, GameObject& copy);
  // A copy of every declared template, each checked and dropped; throws on the first fault.
  static void CheckAll();
  static std::vector<std::shared_ptr<const Declaration>> All();

 private:
  template <typename T>
  friend class TemplateBinding;
  static void Add(std::shared_ptr<const Declaration> declaration);
};

template <typename T>
class TemplateBinding {
 public:
  TemplateBinding(std::string templateName, std::string owner)
      : declaration_(std::make_shared<TemplateBindings::Declaration>()) {
    declaration_->templateName = std::move(templateName);
    declaration_->owner = std::move(owner);
    TemplateBindings::Add(declaration_);
  }
  template <typename M, typename Owner>
  TemplateBinding&& Reference(std::string path, M Owner::*member) && {
    static_assert(std::is_base_of_v<Owner, T>, "a reference fills a member of its owner");
    using Target = detail::ReferenceTarget<M>;
    using X = typename Target::type;
    declaration_->references.push_back(
        {std::move(path), [member](void* owner, GameObject& o) -> std::string {
           X* part = detail::ReferencedPart<X>(o);
           if (!part) return "lacks its " + detail::ReadableTypeName(typeid(X).name()) + " element";
           if (owner) Target::Assign(static_cast<T*>(owner)->*member, part);
           return {};
         }});
    return std::move(*this);
  }

  const std::string& templateName() const { return declaration_->templateName; }
  // A new copy of the template under `parent` (keeping its local values; a root of the runtime
  // scene when parent is null) whose parts fill `owner`'s members.
  GameObject* Instantiate(T& owner, RectTransform* parent = nullptr) const;

 private:
  std::shared_ptr<TemplateBindings::Declaration> declaration_;
};

// A new copy of Templates/<name>.json; the copy is destroyed when `bind` throws.
GameObject* InstantiateBound(const std::string& templateName, RectTransform* parent,
                             const std::function<void(GameObject&)>& bind);

template <typename T>
GameObject* TemplateBinding<T>::Instantiate(T& owner, RectTransform* parent) const {
  const TemplateBindings::Declaration& d = *declaration_;
  return InstantiateBound(d.templateName, parent, [&d, &owner](GameObject& copy) {
    TemplateBindings::Resolve(d, copy, &owner);
  });
}

}  // namespace engine
