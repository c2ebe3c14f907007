/*
 * Ties a component to its object, the world and the routine scheduler. A change of the enabled
 * flag goes to World, and routines start with the component as their host, which is how
 * StopAllRoutines finds them.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/routine/Scheduler.h"

namespace engine {

Component::~Component() = default;

std::string Component::routineHostName() const {
  return gameObject_ ? "a routine on \"" + gameObject_->name + "\"" : "a routine";
}

RectTransform& Component::transform() const {
  return gameObject_->transform();
}

// Writing the value already held does nothing. Otherwise it is stored first, so code run by
// RefreshEnabled reads the new state.
Component::EnabledFlag& Component::EnabledFlag::operator=(bool value) {
  if (value_ != value) {
    value_ = value;
    World::TouchHierarchy();
    if (owner_->gameObject_) World::RefreshEnabled(owner_);
  }
  return *this;
}

bool Component::isActiveAndEnabled() const {
  return enabled && awoken_ && !isDestroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
  return Scheduler::Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineId id) {
  Scheduler::Stop(id);
}

void Component::StopAllRoutines() {
  Scheduler::StopAll(this);
}

}  // namespace engine
