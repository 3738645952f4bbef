#pragma once
// Timed routines as C++20 coroutines. A routine is started by its owning component, runs until
// its first wait, and resumes when the scaled-time wait is over. It ends with its owner.
//
//   nm::Routine blink() { for (;;) { toggle(); co_await nm::wait_seconds(0.5f); } }
//   start_routine(blink());

#include <coroutine>
#include <exception>
#include <utility>

namespace nm {

class Component;

class Routine {
public:
    struct promise_type {
        Component* owner = nullptr;
        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) {
            handle_.destroy();
        }
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Suspends the routine for `seconds` of scaled time (at least until the next frame).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(float seconds) {
    return WaitSeconds{seconds};
}
// Suspends the routine until the next frame's delayed-work pass.
inline WaitSeconds next_frame() {
    return WaitSeconds{0.0f};
}

} // namespace nm
