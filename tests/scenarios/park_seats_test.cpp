// The park's deck chair and its picnic table for two as a player uses them: standing beside
// either and pressing the sit key puts the avatar on it, lying back in the chair or seated at
// the table.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/registry.h"

namespace game {
namespace {

using engine::object;

class ParkSeatsTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        ASSERT_TRUE(load_scene("boot"));
        ASSERT_TRUE(arrive("scene_start"));
        cs_loader::f_travel("scene_park");
        ASSERT_TRUE(arrive("scene_park"));
        ASSERT_TRUE(run_until([&] { return cs_main::gui_state == "none"; }, 300));
    }
    bool idle() {
        return cs_loader::load_kind.empty() &&
               w().find("loader")->get<cs_loader>()->gui_loading_alpha == -1.0f;
    }
    bool arrive(const char* scene) {
        return run_until([&] { return idle() && w().is_scene_loaded(scene); }, 600);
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
