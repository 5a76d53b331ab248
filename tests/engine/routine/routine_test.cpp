/*
 * Runs coroutines on components and checks when they resume, in what order, and what ends them. A
 * waiter's frame hooks store the current phase, and note() appends an event with that phase to the
 * journal, which the tests compare with the expected order after stepping frames. The fixture owns
 * the journal and make() hands out its address, so a waiter must come from make() before any of
 * its routines notes something.
 */
#include "engine/routine/routine.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/testing/world_test.h"

namespace engine {
namespace {

// Notes in a journal where in the frame each wait resumed.
struct waiter : component {
    std::vector<std::string>* journal = nullptr;
    // Holds the last hook that ran, so a routine resumed after on_update but before on_late_update
    // notes "update".
    std::string phase = "outside";
    int steps_seen = 0;
    void on_fixed_update() override { phase = "fixed"; }
    void on_update() override { phase = "update"; }
    void on_late_update() override { phase = "late"; }
    void note(const std::string& what) { journal->push_back(what + "@" + phase); }

    routine seconds(float s) {
        co_await wait_seconds(s);
        note("seconds");
    }
    routine frames() {
        co_await next_frame();
        note("frame");
        co_await end_of_frame();
        note("eof");
        co_await next_fixed_step();
        note("step");
    }
    routine child() {
        co_await next_frame();
        note("child");
    }
    routine parent() {
        co_await child();
        note("parent");
    }
    routine forever() {
        for (;;) {
            co_await next_frame();
            note("tick");
        }
    }
};

class RoutineTest : public world_test {
protected:
    waiter& make() {
        waiter& wt = w().create("w").add<waiter>();
        wt.journal = &journal;
        return wt;
    }
    std::vector<std::string> journal;
};

TEST_F(RoutineTest, WaitsResumeInTheirPhaseOfTheFrame) {
    waiter& wt = make();
    step_frames(1);
    wt.start_routine(wt.frames());
    EXPECT_TRUE(journal.empty());  // runs at once, up to its first wait
    frame_delta = 0.03f;           // each frame holds a physics step
    step_frames(3);
    // A frame wait resumes after on_update, end of frame after on_late_update, a step wait in
    // the next physics step after on_fixed_update.
    EXPECT_EQ(journal, (std::vector<std::string>{"frame@update", "eof@late", "step@fixed"}));
}

TEST_F(RoutineTest, SecondsAreGameTimeAndResumeInTheFirstFrameAtOrAfter) {
    waiter& wt = make();
    frame_delta = 0.1f;
    step_frames(1);
    wt.start_routine(wt.seconds(0.25f));
    // Two frames give 0.2 s, still short of 0.25 s; the third reaches 0.3 s and resumes the
    // routine.
    step_frames(2);
    EXPECT_TRUE(journal.empty());
    step_frames(1);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
    waiter& wt = make();
    wt.start_routine(wt.parent());
    step_frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"child@update", "parent@update"}));
}

TEST_F(RoutineTest, RoutinesDieWithDeactivationDisableAndDestroy) {
    struct row {
        const char* what;
        void (*kill)(world&, waiter&);
    };
    const row rows[] = {
        {"deactivate", [](world&, waiter& w) { w.owner().set_active(false); }},
        {"disable", [](world&, waiter& w) { w.set_enabled(false); }},
        {"destroy", [](world& wd, waiter& w) { wd.destroy(&w.owner()); }},
        {"stop all", [](world&, waiter& w) { w.stop_all_routines(); }},
    };
    for (const row& r : rows) {
        // The objects of earlier rows stay in the world and share this journal, so a routine that
        // survived its row would also push a later count above 2.
        journal.clear();
        waiter& wt = make();
        // One row destroys the component, after which wt must not be used; this reference turns
        // empty and tells the rows apart.
        ref<waiter> alive(wt);
        routine_handle h = wt.start_routine(wt.forever());
        step_frames(2);
        EXPECT_EQ(journal.size(), 2u) << r.what;
        EXPECT_TRUE(h.running()) << r.what;
        r.kill(w(), wt);
        EXPECT_FALSE(h.running()) << r.what;
        step_frames(3);
        EXPECT_EQ(journal.size(), 2u) << r.what;
        if (alive) {
            // Coming back does not bring the routine back.
            alive->owner().set_active(true);
            // Both switches are set whatever the row did, since one row turned off the object and
            // another the component.
            alive->set_enabled(true);
            step_frames(1);
            EXPECT_EQ(journal.size(), 2u) << r.what;
        }
    }
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectEndsSafely) {
    struct self_destroyer : component {
        int after = 0;
        routine go() {
            co_await next_frame();
            // The destroy call comes from inside the running routine, which still has to get from
            // here to its next wait.
            world().destroy(&owner());
            co_await next_frame();
            ++after;  // never reached
        }
    };
    self_destroyer& s = w().create("s").add<self_destroyer>();
    s.start_routine(s.go());
    step_frames(3);
    // Only the world is asked here: s refers to a destroyed component whose memory does not
    // outlive the frame.
    EXPECT_EQ(w().find("s"), nullptr);
}

TEST_F(RoutineTest, StartingOnAnInactiveComponentDoesNothing) {
    expect_error("never");
    waiter& wt = make();
    wt.owner().set_active(false);
    // A handle comes back even though nothing started, and it can be asked at once.
    routine_handle h = wt.start_routine(wt.forever());
    EXPECT_FALSE(h.running());
}

}  // namespace
}  // namespace engine
