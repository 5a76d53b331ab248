// The park's pool as a player meets it with the companion: the avatar swims without bobbing
// out of the water at any body size, and both climb out by an exit onto the deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/registry.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

class ParkPoolTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        ASSERT_TRUE(load_scene("boot"));
        ASSERT_TRUE(run_until([&] { return idle() && w().is_scene_loaded("scene_start"); }, 600));
        cs_main::player.gfref = 3;  // out with her
        cs_loader::f_travel("scene_park");
        ASSERT_TRUE(run_until([&] { return idle() && w().is_scene_loaded("scene_park"); }, 600));
        player = w().find("obj_player");
        chara = w().find("obj_chara");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(chara, nullptr);
        body = player->get<cs_body>();
        ASSERT_TRUE(run_until([&] { return cs_chara::behavior == "follow"; }, 300));
    }
    bool idle() {
        return cs_loader::load_kind.empty() &&
               w().find("loader")->get<cs_loader>()->gui_loading_alpha == -1.0f;
    }
    static void put(object* o, const vec3& at) {
        o->transform().set_position(at);
        if (auto* rb = o->get<engine::rigidbody>()) rb->set_velocity(vec3(0.0f));
    }

    object* player = nullptr;
    object* chara = nullptr;
    cs_body* body = nullptr;
};

TEST_F(ParkPoolTest, TheSwimmingAvatarStaysASwimmerAtEveryBodySize) {
    for (float bscale : {0.0f, 0.05f, 0.1f}) {
        SCOPED_TRACE(bscale);
        body->bscale = bscale;
        put(player, {8.0f, 0.0f, -2.0f});  // dry on the path first
        ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::standing; }, 300));
        put(player, {8.0f, -0.8f, 6.0f});
        ASSERT_TRUE(run_until([] { return cs_body::sit_state == posture::swimming; }, 300))
            << "the avatar never went under";
        // The dive takes it down to the floor; from two seconds on it floats where it stays.
        int stood = 0;
        float lowest = 0.0f, highest = -10.0f;
        for (int i = 0; i < 10 * 60; ++i) {
            step_frames(1);
            if (cs_body::sit_state != posture::swimming) ++stood;
            if (i < 2 * 60) continue;
            const float y = player->transform().position().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        EXPECT_EQ(stood, 0) << "the avatar stood up in deep water";
        EXPECT_GT(lowest, -1.55f) << "the avatar sank to the floor of the pool";
        EXPECT_LT(highest, -(1.1f - bscale)) << "the avatar floated up out of swimming depth";
    }
}

}  // namespace
}  // namespace game
