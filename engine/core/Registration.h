#pragma once

#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

// A script that other code reaches through the interface T while the script lives (the open
// status header, the collection screen, an ad view). The script registers itself, typically in
// Awake or Start; the registration empties itself when that script is destroyed, and a call
// through an empty registration does nothing:
//
//   GameStatus::status.Register(this);
//   GameStatus::status.Call(&StatusHeader::ShowMessage, message);
//   if (StatusHeader* s = GameStatus::status.get()) ...
template <typename T>
class Registration {
 public:
  Registration() = default;
  Registration(std::nullptr_t) {}

  // The script itself: an engine object (a component, usually) that implements T.
  template <typename S>
  requires std::is_base_of_v<Object, S> && std::is_convertible_v<S*, T*>
  void Register(S* script) {
    owner_ = Ref<Object>(script);
    target_ = script;
  }
  // An object and the interface it implements, when the two are known apart (a component found
  // by its interface). Registers nothing when either is null.
  void Register(Object* owner, T* target) {
    owner_ = owner && target ? Ref<Object>(owner) : Ref<Object>();
    target_ = owner && target ? target : nullptr;
  }
  // Empties the registration if `script` is the registered one (or always, without an argument).
  void Unregister(const T* script = nullptr) {
    if (script && script != get()) return;
    owner_ = nullptr;
    target_ = nullptr;
  }
  Registration& operator=(std::nullptr_t) {
    Unregister();
    return *this;
  }

  explicit operator bool() const { return target_ && static_cast<bool>(owner_); }
  T* get() const { return *this ? target_ : nullptr; }
  T* operator->() const { return get(); }

  // Calls a member of T on the registered script; nothing when none is registered.
  template <typename R, typename C, typename... P, typename... A>
  void Call(R (C::*method)(P...), A&&... args) const {
    if (T* t = get()) (t->*method)(std::forward<A>(args)...);
  }

 private:
  Ref<Object> owner_;
  T* target_ = nullptr;
};

}  // namespace engine
