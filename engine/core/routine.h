#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>

#include "engine/core/coroutine_compat.h"

namespace engine {

class Component;

/// Waits until the next frame's routine step.
struct NextFrame {};
/// Waits until at least this many seconds of game time have passed.
struct Seconds {
    float seconds = 0;
};

/// What a suspended routine waits for; the scheduler reads it after each step.
struct RoutineWait {
    enum class Kind : std::uint8_t { None, Frame, Time } kind = Kind::None;
    double seconds = 0;
};

/// The return type of a routine: a coroutine on a component that the world resumes between
/// frames. It does nothing until handed to Component::StartRoutine.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() { return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        auto await_transform(NextFrame) noexcept {
            wait = {RoutineWait::Kind::Frame, 0};
            return coro::suspend_always{};
        }
        auto await_transform(Seconds s) noexcept {
            wait = {RoutineWait::Kind::Time, s.seconds};
            return coro::suspend_always{};
        }

        // Frames come from size-classed free lists, so steady play starts routines without
        // touching the heap once the lists are warm.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine (the scheduler takes it).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

/// Names a started routine so it can be stopped; a handle to a finished routine is harmless.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// Counts of the coroutine frame pool, for benchmarks and soak reports.
struct RoutineFrameStats {
    std::size_t fromHeap = 0;   ///< frames that had to be allocated
    std::size_t reused = 0;     ///< frames served from a free list
};
RoutineFrameStats GetRoutineFrameStats();

}  // namespace engine
