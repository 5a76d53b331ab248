#pragma once
// Routines: C++20 coroutines started on a component with start_routine(). A routine runs at
// once until its first wait and then resumes at the wait's place in the frame:
//   co_await wait_seconds(s);     game time, the first frame at or after it
//   co_await wait_realtime(s);    real time
//   co_await next_frame();        the next frame, after on_update
//   co_await end_of_frame();      this frame, after rendering
//   co_await next_fixed_step();   the next physics step, after on_fixed_update
//   co_await other();             another routine, run to its end
// A routine ends for good when its component is destroyed or disabled or its object is
// deactivated. Routines interleave only at waits.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <unordered_map>
#include <vector>

#include "engine/scene/handle.h"

namespace engine {

class component;
class routine_scheduler;

namespace detail {
struct routine_state;
}

class routine {
public:
    struct promise_type {
        detail::routine_state* state = nullptr;
        routine get_return_object() {
            return routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    routine() = default;
    routine(routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    routine& operator=(routine&& o) noexcept;
    routine(const routine&) = delete;
    ~routine();

    // Awaiting a routine starts it on the awaiting routine's component and resumes the awaiter
    // once it has run to its end.
    struct awaiter {
        std::coroutine_handle<promise_type> child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(std::coroutine_handle<promise_type> parent);
        void await_resume() const noexcept {}
    };
    awaiter operator co_await() &&;

    std::coroutine_handle<promise_type> release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    explicit routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> h_;
};

// Names a started routine; reads as not running once it has ended or was stopped.
class routine_handle {
public:
    routine_handle() = default;
    bool running() const;
    std::uint64_t id() const { return id_; }

    struct awaiter {
        std::uint64_t id;
        bool await_ready() const noexcept;
        bool await_suspend(std::coroutine_handle<routine::promise_type> parent);
        void await_resume() const noexcept {}
    };
    awaiter operator co_await() const { return awaiter{id_}; }

private:
    friend class routine_scheduler;
    explicit routine_handle(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};

enum class wait_kind { none, seconds, realtime, frame, end_of_frame, fixed_step, child };

struct wait_seconds {
    explicit wait_seconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
struct wait_realtime {
    explicit wait_realtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
struct next_frame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
struct end_of_frame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
struct next_fixed_step {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

namespace detail {
struct routine_state {
    std::coroutine_handle<routine::promise_type> h;
    component* owner = nullptr;
    std::uint64_t id = 0;
    wait_kind kind = wait_kind::none;
    double due = 0.0;                 // seconds, game or real time
    std::int64_t after = 0;           // frame or step number the wait was made in
    routine_state* parent = nullptr;  // waiting for this one to end
    routine_state* child = nullptr;   // this one waits for it
    bool running = false;
    bool dead = false;
    bool queued = false;  // in one of the scheduler's wait lists
};
}  // namespace detail

class routine_scheduler {
public:
    ~routine_scheduler();

    routine_handle start(component& owner, routine r);
    void stop(std::uint64_t id);
    void stop_all(const component& owner);
    bool running(std::uint64_t id) const { return by_id_.count(id) != 0; }
    std::size_t count() const { return by_id_.size(); }

    // Frame places (the frame loop calls them).
    void resume_fixed_step(std::int64_t step);
    void resume_frame(std::int64_t frame, double game_time, double real_time);
    void resume_end_of_frame(std::int64_t frame);
    void clear();

    // Internal: used by the awaiters.
    void park(detail::routine_state* s, wait_kind kind, double due);
    bool start_child(detail::routine_state* parent, std::coroutine_handle<routine::promise_type> h);
    bool wait_for(detail::routine_state* parent, std::uint64_t id);
    std::int64_t current_step = 0;

private:
    detail::routine_state* make_state(component& owner,
                                      std::coroutine_handle<routine::promise_type> h);
    void resume(detail::routine_state* s);
    void finish(detail::routine_state* s);
    void kill(detail::routine_state* s);
    void free_state(detail::routine_state* s);
    template <class Pred>
    void drain(std::vector<detail::routine_state*>& list, Pred due);

    std::uint64_t next_id_ = 0;
    std::unordered_map<std::uint64_t, detail::routine_state*> by_id_;
    std::unordered_map<const component*, std::vector<detail::routine_state*>> by_owner_;
    std::vector<detail::routine_state*> fixed_;
    std::vector<detail::routine_state*> frame_;
    std::vector<detail::routine_state*> eof_;
    std::vector<detail::routine_state*> scratch_;
};

}  // namespace engine
