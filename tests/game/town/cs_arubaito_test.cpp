// The leaf yard: how many leaves make a job, and the pay and the day's flag at the last leaf.
#include <gtest/gtest.h>

#include <string>

#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/town/cs_arubaito.h"
#include "tests/game/core/rig_fixture.h"

namespace game {
namespace {

using obj_ref = engine::ref<engine::object>;

// Each test builds its own yard in an empty rig, so the number of leaves can be chosen exactly.
class CsArubaitoTest : public testing::RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        m = &start();
    }
    // The job's spot with `children` under "leaves" and a stamina cost of 2.
    cs_arubaito& yard(int children) {
        // Builds the list of empty children, with a comma before all but the first: 3 gives "{},
        // {}, {}".
        std::string kids;
        for (int i = 0; i < children; ++i) kids += std::string(i ? ", " : "") + "{}";
        engine::object& spot = spawn(R"({"name": "trigger_arubaito", "components": [
            {"type": "cs_arubaito"}, {"type": "cs_action", "action": "arubaito", "stamina": 2}],
            "children": [{"name": "leaves", "children": [)" +
                                     kids + "]}]}");
        cs_main::date_spot = obj_ref(&spot);
        return *spot.get<cs_arubaito>();
    }
    // True only if the request box is open and carries this very text, so a box opened for another
    // reason does not count.
    bool refused() {
        return at("gui_misc/gui_req").active_self() &&
               ui::text_of(&at("gui_misc/gui_req/gui_req_text")) == "That is done for today.";
    }
    cs_main* m = nullptr;
};

TEST_F(CsArubaitoTest, AYardNeedsTenLeavesBesidesItsThreeOtherChildren) {
    // Both sides of the limit: 13 children leave 13 - 3 = 10 leaves and the job starts, while 12
    // leave 9 and it is refused.
    struct row {
        int children;
        int vr;
    } rows[] = {{13, vr_leaf_job}, {12, vr_none}};
    for (const row& r : rows) {
        cs_main::player.stamina = 10;
        cs_arubaito& job = yard(r.children);
        job.f_event_start();
        EXPECT_EQ(cs_main::vr, r.vr) << r.children;
        EXPECT_EQ(job.leaves_total, r.children - 3);
        EXPECT_EQ(refused(), r.vr == vr_none) << r.children;
        // A refused start costs nothing; only a job that begins takes the 2 stamina.
        EXPECT_EQ(cs_main::player.stamina, r.vr == vr_none ? 10 : 8) << r.children;
        EXPECT_EQ(cs_main::gui_state, r.vr == vr_none ? "request" : "nogui") << r.children;
        // The next row needs a clean state: the yard goes, the job is closed, and the request box
        // is hidden, or `refused` would still see the previous row's answer.
        w().destroy(&job.owner());
        m->f_close_all();
        at("gui_misc/gui_req").set_active(false);
        step_frames(1);
    }
}

TEST_F(CsArubaitoTest, TheTenthLeafPaysOnceAndTheYardIsClosedForTheDay) {
    cs_main::player.money = 100;
    cs_arubaito& job = yard(13);
    job.f_event_start();
    // Nine of the ten leaves: nothing may be paid yet and the job must still run.
    for (int i = 0; i < 9; ++i) m->f_arubaito_update(1);
    EXPECT_EQ(cs_main::player.money, 100);
    EXPECT_EQ(cs_main::vr, vr_leaf_job);
    m->f_arubaito_update(1);
    // 100 plus the pay of 5000, given once for the whole job and not per leaf.
    EXPECT_EQ(cs_main::player.money, 5100);
    // This is the day's flag; with it set, both the restart and the freshly loaded yard below find
    // the job closed.
    EXPECT_EQ(cs_main::player.limits[1], 1);
    EXPECT_EQ(cs_main::vr, vr_none);
    EXPECT_EQ(cs_main::gui_state, "none");
    m->f_arubaito_update(1);  // the broom only counts during the job; nothing more is paid
    EXPECT_EQ(cs_main::player.money, 5100);
    job.f_event_start();
    EXPECT_TRUE(refused());
    EXPECT_EQ(cs_main::vr, vr_none);
    w().destroy(&job.owner());
    step_frames(1);
    const cs_arubaito& next = yard(13);  // the yard of the next load that day
    EXPECT_FALSE(next.owner().active_self());
}

}  // namespace
}  // namespace game
