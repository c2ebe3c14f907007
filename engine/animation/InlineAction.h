#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// A completion of no arguments kept inside the object itself: whatever it captures (a bound
// owner's Ref, a few values, even a std::function) lives in a fixed store of `Capacity` bytes,
// so making, moving and running one never touches the heap. A callable that does not fit, or
// that could throw while being moved, is a compile-time error naming the limit: capture less
// (a Ref to the owner and a few values), or raise the capacity of the type that stores it.
//
// It moves but does not copy (a completion runs once, from where it was stored). Empty when
// made from nullptr, from an empty std::function or from a null function pointer; running an
// empty one does nothing.
template <std::size_t Capacity>
class InlineAction {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  InlineAction() noexcept = default;
  InlineAction(std::nullptr_t) noexcept {}  // NOLINT: as a std::function takes nullptr

  template <typename F, typename D = std::decay_t<F>>
  requires(!std::is_same_v<D, InlineAction> && std::is_invocable_v<D&>)
      InlineAction(F&& f) {  // NOLINT: converts from any callable, as a std::function does
    static_assert(sizeof(D) <= Capacity,
                  "this completion captures more than an InlineAction keeps in place: capture "
                  "less, or raise its Capacity");
    static_assert(alignof(D) <= alignof(std::max_align_t),
                  "this completion needs a stricter alignment than an InlineAction gives");
    static_assert(std::is_nothrow_move_constructible_v<D>,
                  "a completion kept in place must move without throwing");
    if constexpr (std::is_constructible_v<bool, const D&>) {
      if (!static_cast<bool>(f)) return;  // an empty std::function or a null pointer
    }
    ::new (static_cast<void*>(store_)) D(std::forward<F>(f));
    ops_ = &kOps<D>;
  }

  InlineAction(InlineAction&& other) noexcept { Take(other); }
  InlineAction& operator=(InlineAction&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }
  InlineAction& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  InlineAction(const InlineAction&) = delete;
  InlineAction& operator=(const InlineAction&) = delete;
  ~InlineAction() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }

  void operator()() {
    if (ops_) ops_->call(store_);
  }

  void Reset() noexcept {
    if (ops_) {
      ops_->destroy(store_);
      ops_ = nullptr;
    }
  }

 private:
  struct Ops {
    void (*call)(void*);
    void (*move)(void* to, void* from) noexcept;  // constructs at `to`, destroys `from`
    void (*destroy)(void*) noexcept;
  };
  template <typename D>
  static constexpr Ops kOps = {
      [](void* p) { std::invoke(*static_cast<D*>(p)); },
      [](void* to, void* from) noexcept {
        ::new (to) D(std::move(*static_cast<D*>(from)));
        static_cast<D*>(from)->~D();
      },
      [](void* p) noexcept { static_cast<D*>(p)->~D(); },
  };

  void Take(InlineAction& other) noexcept {
    if (!other.ops_) return;
    other.ops_->move(store_, other.store_);
    ops_ = other.ops_;
    other.ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char store_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
