// Frame-stepped sequences: C++20 coroutines owned by a component, which wait in game
// seconds, real seconds or for the next frame between their steps.
//
//   engine::Sequence LayPlatforms() {
//     for (int i = 0; i < 4; ++i) { Lay(i); co_await engine::WaitForSeconds{0.1f}; }
//   }
//   StartCoroutine(LayPlatforms());
#pragma once

#include <cstddef>
#include <exception>
#include <utility>

#include "engine/core/BlockPool.h"
#include "engine/core/Compat.h"

namespace engine {

enum class WaitKind : unsigned char { None, NextFrame, GameSeconds, RealSeconds };

class Sequence {
 public:
  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    double waitSeconds = 0;
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(compat::coroutine_handle<promise_type>::from_promise(*this)); }
    compat::suspend_always initial_suspend() noexcept { return {}; }
    compat::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Coroutine frames come from the block pool: starting sequences in steady state does
    // not touch the heap.
    static void* operator new(std::size_t size) { return BlockPool::Sequences().Allocate(size); }
    static void operator delete(void* p, std::size_t size) { BlockPool::Sequences().Free(p, size); }
  };
  using Handle = compat::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  // Hands the coroutine over to its runner (the world's sequence list).
  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
template <WaitKind Kind>
struct Wait {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    h.promise().waitKind = Kind;
    h.promise().waitSeconds = seconds;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time (follows the time scale; holds while it is 0).
struct WaitForSeconds : detail::Wait<WaitKind::GameSeconds> {
  explicit WaitForSeconds(double s) : detail::Wait<WaitKind::GameSeconds>{s} {}
};
// Waits this many seconds of real time (goes on while the game is paused).
struct WaitForSecondsRealtime : detail::Wait<WaitKind::RealSeconds> {
  explicit WaitForSecondsRealtime(double s) : detail::Wait<WaitKind::RealSeconds>{s} {}
};
// Waits until the next frame.
struct NextFrame : detail::Wait<WaitKind::NextFrame> {
  NextFrame() : detail::Wait<WaitKind::NextFrame>{0} {}
};

}  // namespace engine
