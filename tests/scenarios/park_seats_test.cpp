// The park's deck chair and its picnic table for two as a player uses them: standing beside
// either and pressing the sit key puts the avatar on it, lying back in the chair or seated at
// the table.
#include <gtest/gtest.h>

#include <string>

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

class ParkSeatsTest : public testing::ArrivalTest {
protected:
    void SetUp() override {
        ArrivalTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(arrive_in("scene_park"));
    }
};

TEST_F(ParkSeatsTest, TheSitKeyBesideTheDeckChairOrTheTableSeatsTheAvatarThere) {
    struct row {
        const char* seat;
        int posture;
    } rows[] = {{"obj_deck_chair/trigger_deck", posture::deck_chair},
                {"obj_picnic_table/trigger_2table", posture::at_desk}};
    for (const row& r : rows) {
        object* seat = w().find(r.seat);
        ASSERT_NE(seat, nullptr) << r.seat;
        const engine::vec3 at = seat->transform().position();
        object* player = w().find("obj_player");
        // Beside the seat, off its side, where a player walks up to it.
        const engine::vec3 side = seat->transform().right();
        player->transform().set_position({at.x + side.x * 0.5f, 0.0f, at.z + side.z * 0.5f});
        step_frames(2);
        press("space");
        ASSERT_TRUE(run_until([&] { return cs_body::sit_state == r.posture; }, 300))
            << r.seat << ": posture " << cs_body::sit_state;
        EXPECT_EQ(cs_main::bench_spot.get(), seat) << r.seat;
        press("space");
        ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::standing; }, 300))
            << r.seat;
    }
}

}  // namespace
}  // namespace game
