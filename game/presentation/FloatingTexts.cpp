/*
 * Keeps a pool of ready-made text objects so that showing one usually means re-dressing a copy
 * that already exists. Reserve fills the slots and notes the template's looks; Show takes a
 * waiting slot, resets its looks, moves it under the caller's parent and starts the rise; Finish,
 * run by the animation's completion, puts the copy back under the holder or destroys it.
 * Completions find their slot by index and showing number, so slots are emptied and reused but
 * never erased from the list.
 */
#include "game/presentation/FloatingTexts.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Text.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/AnimationPattern.h"

namespace jewelkin {

std::vector<FloatingTexts::Slot> FloatingTexts::slots_;
engine::Ref<engine::RectTransform> FloatingTexts::holder_;
FloatingTexts::Looks FloatingTexts::looks_;
FloatingTexts::Make FloatingTexts::make_;
uint32_t FloatingTexts::showings_ = 0;

void FloatingTexts::Reserve(engine::RectTransform* holder, size_t count, const Make& make) {
  // Clears first so that copies still rising are marked retired and cannot be handed out by the
  // new pool.
  Clear();
  holder_ = holder;
  make_ = make;
  if (!holder || !make) return;
  for (size_t i = 0; i < count; ++i) {
    engine::GameObject* copy = make(holder);
    // A failed copy ends the filling early; the copies already added stay usable and Show tries to
    // make more when they run out.
    if (!copy) return;
    if (i == 0) {
      // The looks every showing starts from: the template's.
      engine::Text* t = copy->GetComponentInChildren<engine::Text>(true);
      engine::Gradient* g = copy->GetComponentInChildren<engine::Gradient>(true);
      looks_ = Looks{};
      if (t) {
        looks_.color = t->color;
        looks_.tint = t->tint;
        looks_.font_size = t->fontSize;
      }
      if (g) {
        looks_.gradient_top = g->topColor;
        looks_.gradient_bottom = g->bottomColor;
      }
      looks_.scale = copy->transform().localScale();
    }
    Add(copy);
  }
}

size_t FloatingTexts::Add(engine::GameObject* copy) {
  copy->SetActive(false);
  Slot slot;
  slot.object = copy;
  slot.text = copy->GetComponentInChildren<engine::Text>(true);
  slot.gradient = copy->GetComponentInChildren<engine::Gradient>(true);
  // A slot whose copy is gone (or retired and finished) is used again before the list grows.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].object && slots_[i].shown == 0) {
      slots_[i] = std::move(slot);
      return i;
    }
  slots_.push_back(std::move(slot));
  return slots_.size() - 1;
}

engine::GameObject* FloatingTexts::Show(AnimationManager& manager, engine::RectTransform* parent,
                                        float x, float y, float seconds, const std::string& text,
                                        Done&& done) {
  if (!holder_ || !parent) return nullptr;
  size_t index = slots_.size();
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].object && slots_[i].shown == 0 && !slots_[i].retired) {
      index = i;
      break;
    }
  if (index == slots_.size()) {
    engine::GameObject* copy = make_ ? make_(holder_.get()) : nullptr;
    if (!copy) return nullptr;
    index = Add(copy);
  }
  Slot& slot = slots_[index];
  engine::GameObject* object = slot.object.get();
  // The counter skips 0 when it wraps: after 4294967295 the increment gives 0, and the second one
  // makes it 1.
  if (++showings_ == 0) ++showings_;  // 0 means waiting
  slot.shown = showings_;
  engine::RectTransform& t = object->transform();
  t.SetParent(parent, false);
  t.SetAsLastSibling();
  t.set_localPosition({x, y, 0});
  t.set_localScale(looks_.scale);
  t.set_localEulerAngles({0, 0, 0});
  if (slot.text) {
    slot.text->set_text(text);
    slot.text->color = looks_.color;
    slot.text->tint = looks_.tint;
    slot.text->fontSize = looks_.font_size;
  }
  if (slot.gradient) {
    slot.gradient->topColor = looks_.gradient_top;
    slot.gradient->bottomColor = looks_.gradient_bottom;
  }
  object->SetActive(true);
  // The completions carry the index and number rather than a reference, because a later Add may
  // grow the list and move its slots.
  const uint32_t shown = slot.shown;
  if (done) {
    manager.Animation(&t, AnimationPattern::frames_DamageText, seconds, 1,
                      [index, shown, done = std::move(done)] {
                        // The slot still counts as shown while done runs, so a Show made inside
                        // done cannot pick this same copy.
                        done();
                        Finish(index, shown);
                      });
  } else {
    // Small enough for the completion's own storage: nothing is allocated for it.
    manager.Animation(&t, AnimationPattern::frames_DamageText, seconds, 1,
                      [index, shown] { Finish(index, shown); });
  }
  return object;
}

// Acts only for the showing that started the rise. If slot 2 is on showing 7, Finish(2, 7) sets it
// to 0, and a repeated Finish(2, 7) then returns at once.
void FloatingTexts::Finish(size_t index, uint32_t shown) {
  if (index >= slots_.size() || slots_[index].shown != shown) return;
  Slot& slot = slots_[index];
  slot.shown = 0;
  engine::GameObject* object = slot.object.get();
  if (!object) return;  // gone with its parent
  if (slot.retired || !holder_) {
    engine::GameObject::Destroy(object);
    // An empty object with shown at 0 is what Add looks for, so the slot can be filled again.
    slot.object = nullptr;
    slot.retired = false;
    return;
  }
  object->SetActive(false);
  object->transform().SetParent(holder_.get(), false);
}

void FloatingTexts::MakeRoomUnder(engine::RectTransform* parent) {
  if (parent && holder_) parent->ReserveChildren(alive());
}

size_t FloatingTexts::waiting() {
  size_t n = 0;
  for (const Slot& s : slots_)
    if (s.object && s.shown == 0 && !s.retired && holder_) ++n;
  return n;
}

size_t FloatingTexts::alive() {
  size_t n = 0;
  for (const Slot& s : slots_)
    if (s.object && !s.retired) ++n;
  return n;
}

void FloatingTexts::Clear() {
  // Waiting slots are emptied in place and the list keeps its length, so the indexes held by
  // running completions stay valid.
  for (Slot& s : slots_) {
    if (s.shown != 0) {
      s.retired = true;  // still rising: destroyed when it finishes
      continue;
    }
    if (engine::GameObject* o = s.object.get()) engine::GameObject::Destroy(o);
    s = Slot{};
  }
  holder_ = nullptr;
  make_ = nullptr;
}

}  // namespace jewelkin
