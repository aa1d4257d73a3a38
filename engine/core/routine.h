#pragma once
// Timed routines: C++20 coroutines that wait scaled seconds, real seconds or one frame.
//
//   engine::Routine Door::_open() {
//       co_await engine::wait(0.5f);       // scaled time
//       co_await engine::waitReal(1.f);    // real time, runs on during slow motion
//       co_await engine::nextFrame();
//   }
//
// A routine is run by a Scheduler on behalf of an owner (a component); see scheduler.h.

#include <coroutine>
#include <cstddef>
#include <utility>

namespace engine {

enum class WaitKind : unsigned char { Frame, Scaled, Real };

struct WaitRequest {
    WaitKind kind = WaitKind::Frame;
    float seconds = 0;
};

class Routine {
public:
    struct promise_type {
        WaitRequest wait;

        // Frames come from a recycling pool: starting a routine does not allocate in steady play.
        static void* operator new(std::size_t size);
        static void operator delete(void* block, std::size_t size) noexcept;

        Routine get_return_object() noexcept { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    /// Hands the coroutine over to a scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Awaitable that records what the routine waits for; the scheduler reads it when the routine suspends.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        // field by field, here and where the scheduler reads it: a wide copy of narrow stores just made
        // defeats store forwarding and costs more than the rest of a resume
        h.promise().wait.kind = request.kind;
        h.promise().wait.seconds = request.seconds;
    }
    void await_resume() const noexcept {}
};

/// Waits this many seconds of scaled time (never less than one frame; forever at time scale 0).
inline WaitAwaiter wait(float seconds) {
    return {{WaitKind::Scaled, seconds}};
}
/// Waits this many seconds of real time, whatever the time scale (never less than one frame).
inline WaitAwaiter waitReal(float seconds) {
    return {{WaitKind::Real, seconds}};
}
/// Waits until the next frame's routine phase.
inline WaitAwaiter nextFrame() {
    return {{WaitKind::Frame, 0.f}};
}

}  // namespace engine
