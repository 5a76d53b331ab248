// Costs of the scene layer: the frame loop's overhead per component against a plain loop of
// virtual calls, a routine resume against a bare coroutine scheduler doing the same timed
// wait and re-queue (the floor), finds and ref resolution.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/frame_loop.h"
#include "engine/routine/routine.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;

// "Empty" callbacks that still touch their object, so that neither loop can be optimised away.
struct empty_behaviour : component {
    int calls = 0;
    void on_update() override { ++calls; }
    void on_fixed_update() override { ++calls; }
};

// The same shape without the engine: what a hand-written loop would pay.
struct plain_base {
    virtual ~plain_base() = default;
    virtual void update() = 0;
    virtual void fixed_update() = 0;
};
struct plain_behaviour : plain_base {
    int calls = 0;
    void update() override { ++calls; }
    void fixed_update() override { ++calls; }
};
// A second kind, as a game has many: the compiler may not assume every object is the first.
struct plain_other : plain_base {
    long calls = 0;
    void update() override { calls += 2; }
    void fixed_update() override { calls += 3; }
};
// Made out of the optimiser's sight, as components are.
__attribute__((noinline)) std::unique_ptr<plain_base> make_plain(int kind) {
    if (kind < 0) return std::make_unique<plain_other>();
    return std::make_unique<plain_behaviour>();
}

constexpr int component_count = 20000;
constexpr float frame_time = 1.0f / 60.0f;

void BM_FrameLoop20kComponents(benchmark::State& state) {
    log::set_console(false);
    time::detail::reset();
    world w;
    for (int i = 0; i < component_count; ++i) w.create("o").add<empty_behaviour>();
    frame_loop loop(w);
    loop.frame(frame_time);  // starts
    for (auto _ : state) loop.frame(frame_time);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameLoop20kComponents)->Unit(benchmark::kMicrosecond);

// 50 steps a second at 60 frames a second: five frames in six hold a step.
void BM_PlainVirtualLoop20k(benchmark::State& state) {
    std::vector<std::unique_ptr<plain_base>> all;
    for (int i = 0; i < component_count; ++i) all.push_back(make_plain(i));
    double fixed = 0.0, now = 0.0;
    for (auto _ : state) {
        now += frame_time;
        while (fixed + 0.02 <= now) {
            fixed += 0.02;
            for (auto& p : all) p->fixed_update();
        }
        for (auto& p : all) p->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainVirtualLoop20k)->Unit(benchmark::kMicrosecond);

struct sleeper : component {
    routine nap() {
        for (;;) co_await wait_seconds(0.01f);
    }
};

constexpr int routine_count = 10000;

// Every frame all 10,000 routines are due: the frame's cost is 10,000 resumes and re-waits.
// Compared with BM_BareCoroutineResume10k, the floor.
void BM_RoutineResume10k(benchmark::State& state) {
    log::set_console(false);
    time::detail::reset();
    world w;
    sleeper& s = w.create("s").add<sleeper>();
    for (int i = 0; i < routine_count; ++i) s.start_routine(s.nap());
    auto& clock = time::detail::state();
    std::int64_t frame = 1;
    for (auto _ : state) {
        clock.time += 0.02;
        clock.frame_count = ++frame;
        w.routines().resume_frame(frame, clock.time, clock.time);
    }
    state.SetItemsProcessed(state.iterations() * routine_count);
}
BENCHMARK(BM_RoutineResume10k)->Unit(benchmark::kMicrosecond);

// The floor for the routine resume: the least a C++20 coroutine scheduler can do for the same
// loop. Each wait records its due time and queues its handle; a frame resumes the due ones in
// order and keeps the rest, and the resumed ones queue themselves again.
struct bare_scheduler {
    struct entry {
        std::coroutine_handle<> h;
        double due;
    };
    std::vector<entry> waiting, batch;
    double now = 0.0;

    struct task {
        struct promise_type {
            task get_return_object() {
                return task{std::coroutine_handle<promise_type>::from_promise(*this)};
            }
            std::suspend_always initial_suspend() noexcept { return {}; }
            std::suspend_always final_suspend() noexcept { return {}; }
            void return_void() {}
            void unhandled_exception() {}
        };
        std::coroutine_handle<promise_type> h;
    };
    struct wait {
        bare_scheduler& s;
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) const {
            s.waiting.push_back({h, s.now + seconds});
        }
        void await_resume() const noexcept {}
    };

    void frame(double time) {
        now = time;
        batch.swap(waiting);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (batch[i].due > time) {
                batch[kept++] = batch[i];
                continue;
            }
            batch[i].h.resume();
        }
        batch.resize(kept);
        if (kept) {
            batch.insert(batch.end(), waiting.begin(), waiting.end());
            waiting.swap(batch);
        }
        batch.clear();
    }
};

bare_scheduler::task bare_nap(bare_scheduler& s) {
    for (;;) co_await bare_scheduler::wait{s, 0.01};
}

void BM_BareCoroutineResume10k(benchmark::State& state) {
    bare_scheduler s;
    std::vector<bare_scheduler::task> tasks;
    for (int i = 0; i < routine_count; ++i) {
        tasks.push_back(bare_nap(s));
        tasks.back().h.resume();
    }
    double now = 0.0;
    for (auto _ : state) {
        now += 0.02;
        s.frame(now);
        benchmark::ClobberMemory();
    }
    for (auto& t : tasks) t.h.destroy();
    state.SetItemsProcessed(state.iterations() * routine_count);
}
BENCHMARK(BM_BareCoroutineResume10k)->Unit(benchmark::kMicrosecond);

void BM_FindByNameAmong10k(benchmark::State& state) {
    log::set_console(false);
    world w;
    // 100 roots of 100 children each; the one asked for is the last of all.
    for (int r = 0; r < 100; ++r) {
        object& root = w.create("root");
        for (int c = 0; c < 99; ++c) w.create("child", &root);
    }
    w.create("target", w.roots().back());
    for (auto _ : state) benchmark::DoNotOptimize(w.find("target"));
}
BENCHMARK(BM_FindByNameAmong10k);

void BM_RefResolve(benchmark::State& state) {
    log::set_console(false);
    world w;
    std::vector<ref<object>> refs;
    for (int i = 0; i < 1000; ++i) refs.emplace_back(w.create("o"));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(refs[i].get());
        i = (i + 1) % refs.size();
    }
}
BENCHMARK(BM_RefResolve);

}  // namespace

BENCHMARK_MAIN();
