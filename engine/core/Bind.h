#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

// A completion bound to the object that asked for it. It holds its owner weakly: when it runs
// after the owner has been destroyed (a fade, a dialog, an animation or a scene load that ends
// after its screen has gone), it does nothing, or runs its fallback. It is an ordinary callable,
// so it goes wherever a std::function or an Event handler goes, and may be copied and run any
// number of times; each run looks at the owner anew.
//
//   DialogManager::OpenDialogOKCancel(sprite, title, message,
//                                     engine::Bind(this, &Login::InitializeConfirmation),
//                                     engine::Bind(this, &Login::Cancel));
//   animations.Animation(rect, frames, 0.5f, 1, engine::Bind(this, [lower](BoxRoom& room) {
//     room.DrawRandomMonster2(lower);
//   }));
//   // A lock taken for the owner is given back even when the owner has gone:
//   SceneController::Light(color, 1.5f, engine::Bind(this, &BoxRoom::Open)
//                                            .OrElse(&SceneController::UnlockInput));
//
// The bound action is a member function of the owner or a callable taking the owner by
// reference; arguments the completion is run with (an Event<float>'s value) follow the owner.
template <typename Owner, typename Action, typename Fallback = std::nullptr_t>
class Bound {
 public:
  Bound(Ref<Owner> owner, Action action, Fallback fallback = {})
      : owner_(std::move(owner)), action_(std::move(action)), fallback_(std::move(fallback)) {}

  template <typename... Args>
  void operator()(Args&&... args) {
    Run(*this, std::forward<Args>(args)...);
  }
  template <typename... Args>
  void operator()(Args&&... args) const {
    Run(*this, std::forward<Args>(args)...);
  }

  // The same completion, running `fallback` (no arguments) in place of the action whenever it
  // runs with its owner gone.
  template <typename F>
  Bound<Owner, Action, std::decay_t<F>> OrElse(F&& fallback) && {
    return {std::move(owner_), std::move(action_), std::forward<F>(fallback)};
  }

  // False once the owner has been destroyed.
  bool ownerAlive() const { return static_cast<bool>(owner_); }

 private:
  template <typename Self, typename... Args>
  static void Run(Self& self, Args&&... args) {
    if (Owner* owner = self.owner_.get()) {
      std::invoke(self.action_, *owner, std::forward<Args>(args)...);
    } else if constexpr (!std::is_same_v<Fallback, std::nullptr_t>) {
      std::invoke(self.fallback_);
    }
  }

  Ref<Owner> owner_;
  Action action_;
  [[no_unique_address]] Fallback fallback_;
};

// `owner` is a game object or component (usually `this`); see Bound.
template <typename Owner, typename Action>
Bound<Owner, std::decay_t<Action>> Bind(Owner* owner, Action&& action) {
  static_assert(std::is_base_of_v<Object, Owner>, "a completion's owner is a scene object");
  return {Ref<Owner>(owner), std::forward<Action>(action)};
}

}  // namespace engine
