#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

namespace detail {
// Shared between an object and the weak handles to it; outlives the object while handles exist.
struct LifeBlock {
  uint32_t refs = 1;  // the object itself holds one
  bool alive = true;
};
}  // namespace detail

// Base of everything a scene holds (game objects and components): a life flag that weak
// handles read. Objects are neither copied nor moved.
class Object {
 public:
  Object() : life_(new detail::LifeBlock) {}
  virtual ~Object() {
    life_->alive = false;
    if (--life_->refs == 0) delete life_;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // True from GameObject::Destroy on (the memory stays valid until the end of the frame).
  bool isDestroyed() const { return !life_->alive; }
  detail::LifeBlock* lifeBlock() const { return life_; }

 protected:
  void MarkDestroyed() { life_->alive = false; }

 private:
  detail::LifeBlock* life_;
};

// Weak handle to a game object or component: tests false once the object is destroyed.
// Copying costs one counter update; nothing is allocated.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object), life_(object ? object->lifeBlock() : nullptr) { Retain(); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}
  Ref(const Ref& other) noexcept : ptr_(other.ptr_), life_(other.life_) { Retain(); }
  Ref(Ref&& other) noexcept : ptr_(other.ptr_), life_(other.life_) {
    other.ptr_ = nullptr;
    other.life_ = nullptr;
  }
  Ref& operator=(Ref other) noexcept {
    std::swap(ptr_, other.ptr_);
    std::swap(life_, other.life_);
    return *this;
  }
  ~Ref() { Release(); }

  explicit operator bool() const { return life_ && life_->alive; }
  T* get() const { return *this ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  // Same object, whether or not it is still alive.
  bool operator==(const Ref& other) const { return ptr_ == other.ptr_; }
  bool operator==(const T* other) const { return ptr_ == other; }

 private:
  void Retain() {
    if (life_) ++life_->refs;
  }
  void Release() {
    if (life_ && --life_->refs == 0) delete life_;
  }
  T* ptr_ = nullptr;
  detail::LifeBlock* life_ = nullptr;
};

}  // namespace engine
