/*
 * Runs coroutines on behalf of components. start wraps a released coroutine in a routine_state and
 * resumes it at once; at a co_await, await_suspend either parks the state in one of three wait
 * lists or ties it to another routine as parent and child. The resume functions for the frame
 * places drain those lists, and finish passes control on to a waiting parent. Calls nest: a
 * running routine can start or stop others, itself included, so a state that the stack or a list
 * may still point at is marked dead and freed later.
 */
#include "engine/routine/routine.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
routine_scheduler& sched() { return world::current().routines(); }
detail::routine_state* state_of(std::coroutine_handle<routine::promise_type> h) {
    return h.promise().state;
}
}  // namespace

void routine::promise_type::unhandled_exception() {
    // The exception is swallowed here, so the routine counts as ended and a parent waiting for it
    // goes on as after a normal return.
    try {
        throw;
    } catch (const std::exception& e) {
        log::error("routine of ", state && state->owner ? state->owner->type_name() : "?",
                   " threw: ", e.what());
    } catch (...) {
        log::error("routine of ", state && state->owner ? state->owner->type_name() : "?",
                   " threw an unknown exception");
    }
}

routine& routine::operator=(routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = std::exchange(o.h_, {});
    }
    return *this;
}

routine::~routine() {
    if (h_) h_.destroy();
}

routine::awaiter routine::operator co_await() && { return awaiter{release()}; }

bool routine::awaiter::await_suspend(std::coroutine_handle<promise_type> parent) {
    return sched().start_child(state_of(parent), child);
}

bool routine_handle::running() const { return id_ != 0 && sched().running(id_); }

bool routine_handle::awaiter::await_ready() const noexcept {
    return id == 0 || !sched().running(id);
}
bool routine_handle::awaiter::await_suspend(std::coroutine_handle<routine::promise_type> parent) {
    return sched().wait_for(state_of(parent), id);
}

void wait_seconds::await_suspend(std::coroutine_handle<routine::promise_type> h) const {
    sched().park(state_of(h), wait_kind::seconds, static_cast<double>(time::time()) + seconds);
}
void wait_realtime::await_suspend(std::coroutine_handle<routine::promise_type> h) const {
    sched().park(state_of(h), wait_kind::realtime, time::realtime() + seconds);
}
void next_frame::await_suspend(std::coroutine_handle<routine::promise_type> h) const {
    sched().park(state_of(h), wait_kind::frame, 0.0);
}
void end_of_frame::await_suspend(std::coroutine_handle<routine::promise_type> h) const {
    sched().park(state_of(h), wait_kind::end_of_frame, 0.0);
}
void next_fixed_step::await_suspend(std::coroutine_handle<routine::promise_type> h) const {
    sched().park(state_of(h), wait_kind::fixed_step, 0.0);
}

routine_scheduler::~routine_scheduler() { clear(); }

detail::routine_state* routine_scheduler::make_state(
    component& owner, std::coroutine_handle<routine::promise_type> h) {
    auto* s = new detail::routine_state;
    s->h = h;
    s->owner = &owner;
    // Ids begin at 1, which leaves 0 for a handle that names nothing.
    s->id = ++next_id_;
    h.promise().state = s;
    by_id_[s->id] = s;
    by_owner_[&owner].push_back(s);
    return s;
}

routine_handle routine_scheduler::start(component& owner, routine r) {
    auto h = r.release();
    if (!h) return {};
    if (!owner.is_active_and_enabled()) {
        log::warn("a routine of ", owner.type_name(), " on '", owner.owner().name,
                  "' was not started: the component is inactive");
        h.destroy();
        return {};
    }
    auto* s = make_state(owner, h);
    // Copied first, since the routine may run to its end inside resume and take its state with it.
    const std::uint64_t id = s->id;
    resume(s);
    return routine_handle(id);
}

void routine_scheduler::resume(detail::routine_state* s) {
    s->running = true;
    s->kind = wait_kind::none;
    s->h.resume();
    s->running = false;
    // Killed while it ran, by itself or by something it called. If it has parked meanwhile,
    // free_state leaves the deletion to the wait list.
    if (s->dead) {
        free_state(s);
    } else if (s->h.done()) {
        finish(s);
    }
}

void routine_scheduler::finish(detail::routine_state* s) {
    // Read before free_state cuts the link. The parent then runs on within this call, not in a
    // later frame.
    detail::routine_state* parent = s->parent;
    free_state(s);
    if (parent && !parent->dead && parent->kind == wait_kind::child) resume(parent);
}

void routine_scheduler::free_state(detail::routine_state* s) {
    // Both maps let go of the state before the frame is destroyed, so the destructor of a local
    // that calls stop does not find it again.
    by_id_.erase(s->id);
    auto it = by_owner_.find(s->owner);
    if (it != by_owner_.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), s), v.end());
        if (v.empty()) by_owner_.erase(it);
    }
    if (s->child) s->child->parent = nullptr;
    if (s->parent) s->parent->child = nullptr;
    s->child = s->parent = nullptr;
    if (s->h) {
        s->h.destroy();
        s->h = {};
    }
    // A state still in a wait list is deleted when the list next passes over it.
    if (s->queued) {
        s->dead = true;
    } else {
        delete s;
    }
}

void routine_scheduler::kill(detail::routine_state* s) {
    if (s->dead) return;
    if (s->running) {
        // It is on the stack: it is freed as soon as it reaches its next wait.
        s->dead = true;
        // Handles read as not running from here on, though the body is still executing.
        by_id_.erase(s->id);
        return;
    }
    free_state(s);
}

void routine_scheduler::stop(std::uint64_t id) {
    auto it = by_id_.find(id);
    if (it != by_id_.end()) kill(it->second);
}

void routine_scheduler::stop_all(const component& owner) {
    auto it = by_owner_.find(&owner);
    if (it == by_owner_.end()) return;
    // A copy, because kill can remove states from this very vector and erase the map entry.
    const std::vector<detail::routine_state*> list = it->second;
    for (auto* s : list) kill(s);
}

void routine_scheduler::park(detail::routine_state* s, wait_kind kind, double due) {
    s->kind = kind;
    s->due = due;
    s->queued = true;
    switch (kind) {
        case wait_kind::fixed_step:
            s->after = current_step;
            fixed_.push_back(s);
            break;
        case wait_kind::end_of_frame:
            s->after = time::frame_count();
            eof_.push_back(s);
            break;
        default:
            s->after = time::frame_count();
            frame_.push_back(s);
            break;
    }
}

bool routine_scheduler::start_child(detail::routine_state* parent,
                                    std::coroutine_handle<routine::promise_type> h) {
    if (!parent || !parent->owner) {
        h.destroy();
        return false;
    }
    // The child shares the parent's owner, so stop_all on the component reaches both.
    auto* c = make_state(*parent->owner, h);
    const std::uint64_t cid = c->id;
    resume(c);
    // The parent's component may have died while the child ran: then the parent must not go
    // on; it is freed once it is suspended.
    if (parent->dead) return true;
    auto it = by_id_.find(cid);
    if (it == by_id_.end()) return false;  // the child already ran to its end
    // Linked only once the child is waiting: one that ended at once has no parent to resume while
    // that parent is still inside its own await_suspend.
    c->parent = parent;
    parent->child = c;
    parent->kind = wait_kind::child;
    return true;
}

bool routine_scheduler::wait_for(detail::routine_state* parent, std::uint64_t id) {
    auto it = by_id_.find(id);
    // For a routine that has ended, or one awaiting its own handle, the caller goes on at once, as
    // nothing would wake it later.
    if (it == by_id_.end() || it->second == parent) return false;
    detail::routine_state* c = it->second;
    c->parent = parent;
    parent->child = c;
    parent->kind = wait_kind::child;
    return true;
}

template <class Pred>
void routine_scheduler::drain(std::vector<detail::routine_state*>& list, Pred due) {
    // The list takes the spare storage for the waits made while the batch runs, so that no
    // frame allocates; a nested drain finds no spare and makes its own.
    std::vector<detail::routine_state*> batch;
    batch.swap(scratch_);
    batch.swap(list);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        detail::routine_state* s = batch[i];
        // States in the batch still count as queued, so a routine killed by an earlier one in this
        // pass is only marked, and is deleted here.
        if (s->dead) {
            delete s;
            continue;
        }
        if (!due(*s)) {
            batch[kept++] = s;
            continue;
        }
        // Cleared before the resume: if the routine ends now, free_state must delete the state
        // itself, as no list holds it any more. A new wait sets it again in park.
        s->queued = false;
        resume(s);
    }
    batch.resize(kept);
    // Those still waiting go before the waits made just now.
    if (kept != 0) {
        // With [A, B, C] where only B is due and waits again, the batch keeps [A, C] and B
        // follows, giving [A, C, B].
        batch.insert(batch.end(), list.begin(), list.end());
        list.swap(batch);
    }
    batch.clear();
    if (batch.capacity() > scratch_.capacity()) scratch_.swap(batch);
}

void routine_scheduler::resume_fixed_step(std::int64_t step) {
    drain(fixed_, [step](const detail::routine_state& s) { return step > s.after; });
}

void routine_scheduler::resume_frame(std::int64_t frame, double game_time, double real_time) {
    drain(frame_, [&](const detail::routine_state& s) {
        // Even a wait_seconds(0) made in frame 10 resumes in frame 11 at the earliest.
        if (frame <= s.after) return false;
        switch (s.kind) {
            case wait_kind::seconds:
                return game_time >= s.due;
            case wait_kind::realtime:
                return real_time >= s.due;
            default:
                return true;
        }
    });
}

void routine_scheduler::resume_end_of_frame(std::int64_t frame) {
    // Equal frames count, so a wait made in frame 10 is met at the end of frame 10. One made
    // during this drain goes to the new list and waits for the next call.
    drain(eof_, [frame](const detail::routine_state& s) { return frame >= s.after; });
}

void routine_scheduler::clear() {
    std::vector<detail::routine_state*> all;
    for (auto& [id, s] : by_id_) all.push_back(s);
    for (auto* s : all) {
        // Destroying a coroutine requires it to be suspended, so clear must not be called from
        // inside a routine.
        s->running = false;
        free_state(s);
    }
    for (auto* list : {&fixed_, &frame_, &eof_}) {
        // free_state has only marked the queued states, so they are deleted here; those in no list
        // are gone already.
        for (auto* s : *list)
            if (s->dead) delete s;
        list->clear();
    }
    by_id_.clear();
    by_owner_.clear();
}

}  // namespace engine
