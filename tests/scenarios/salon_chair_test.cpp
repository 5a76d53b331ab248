// The salon chair in the shopping district as a player uses it: one press of the action key at
// the chair's spot seats the avatar and opens the salon's panel on the chair.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/math.h"
#include "engine/scene/type_registry.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/registry.h"
#include "tests/scenarios/arrival_fixture.h"

namespace game {
namespace {

using engine::object;

class SalonChairTest : public testing::ArrivalTest {
protected:
    void SetUp() override {
        ArrivalTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(arrive_in("scene_akihabara"));
        cs_main::player.stamina = 20;
    }
};

TEST_F(SalonChairTest, OnePressAtTheChairSeatsTheAvatarAndOpensTheSalon) {
    object* spot = w().find("obj_salon/trigger_salon");
    ASSERT_NE(spot, nullptr);
    object* player = w().find("obj_player");
    const engine::vec3 at = spot->transform().position();
    engine::vec3 out = spot->transform().forward();
    out.y = 0.0f;
    out = engine::normalized(out);
    player->transform().set_position_and_rotation({at.x + out.x * 0.4f, 0.0f, at.z + out.z * 0.4f},
                                                  engine::look_rotation(-out));
    ASSERT_TRUE(run_until(
        [&] {
            const object* ml = w().find("gui_main/gui_ml");
            return ml && ml->active_in_hierarchy();
        },
        120));
    press("e");
    ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::seated; }, 240))
        << "posture " << cs_body::sit_state << ", state " << cs_main::gui_state;
    step_frames(30);
    EXPECT_EQ(cs_main::gui_state, "hair_player");
    const object* chair = w().find("obj_salon/trigger_chair");
    EXPECT_EQ(cs_main::bench_spot.get(), chair);
    const object* panel = w().find("gui_inv");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->active_in_hierarchy());
}

}  // namespace
}  // namespace game
