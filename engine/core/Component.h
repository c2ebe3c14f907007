#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class GameObject;
class RectTransform;

// Base of everything attached to a game object (the placement, UI elements, scripts).
//
// Life cycle, all on the main thread:
//  - Awake: once, right after the component is added; for objects built from a scene or
//    template file, after the whole file has been built and its handlers bound.
//  - OnEnable / OnDisable: each time the component becomes / stops being enabled on an object
//    that is active in the hierarchy (first OnEnable right after Awake).
//  - Start: once, in the Start phase of the first frame in which it is enabled and active.
//  - Update: every frame after Start while enabled and active (the per-frame phase); only
//    classes that declare an Update are visited.
//  - OnDestroy: at the end of the frame in which its object was destroyed (after OnDisable).
// Routines keep running while the object is inactive; they stop with StopAllRoutines or when
// the object is destroyed.
class Component : public Object, public RoutineHost {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  RectTransform& transform() const;

  // `c->enabled = false;` and `if (c->enabled)` work as with a plain field, and the change
  // reaches OnEnable / OnDisable.
  class EnabledFlag {
   public:
    operator bool() const { return value_; }
    EnabledFlag& operator=(bool value);
    EnabledFlag(const EnabledFlag&) = delete;
    // Self-assignment stores the value it already holds.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    EnabledFlag& operator=(const EnabledFlag& other) { return *this = static_cast<bool>(other); }

   private:
    friend class Component;
    explicit EnabledFlag(Component* owner) : owner_(owner) {}
    Component* owner_;
    bool value_ = true;
  };
  EnabledFlag enabled{this};

  // Enabled, awake, not destroyed, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // The routine layer's view of its host.
  bool routineHostAlive() const final { return !isDestroyed(); }
  std::string routineHostName() const final;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable delivered without a matching OnDisable
  bool receivesUpdate_ = false;
  bool destroyNotified_ = false;
};

}  // namespace engine
