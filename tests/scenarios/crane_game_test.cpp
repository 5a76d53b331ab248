// The shopping district's crane as a player meets it: steered over the two toys, the claw
// drops, rises with one of them, carries it home and lets it fall into the chute, where it
// becomes a battle ticket to pick up.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/interaction/cs_action.h"
#include "game/minigames/cs_ufo.h"
#include "game/registry.h"

namespace game {
namespace {

using engine::object;

class CraneGameTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
    }
};

// The first seed from `from` whose first even draw is 0: the first toy in reach is taken.
std::uint32_t winning_seed(std::uint32_t from) {
    for (std::uint32_t s = from;; ++s) {
        engine::random::seed(s);
        if (engine::random::range(0, 2) == 0) return s;
    }
}

TEST_F(CraneGameTest, ATicketToyWonAtTheShoppingDistrictCraneLandsInTheChute) {
    ASSERT_TRUE(load_scene("scene_akihabara"));
    step_frames(2);
    object* machine = w().find("obj_ufo");
    ASSERT_NE(machine, nullptr);
    auto* ufo = machine->get<cs_ufo>();
    ASSERT_NE(ufo, nullptr);
    ASSERT_NE(w().find("obj_ufo/trigger_ufo"), nullptr);
    step_seconds(1.0f);  // the toys settle on the bed
    ufo->f_activate();
    ufo->crane_state = crane::ready;

    // Over the toys: 0.2 m behind and to the right of the machine's centre.
    object* carriage = machine->find_child("obj_ufo_crane");
    auto steer = [&](bool z, float target) {
        for (int i = 0; i < 600; ++i) {
            const engine::vec3 p = carriage->transform().local_position();
            if ((z ? p.z : p.x) <= target) break;
            z ? ufo->f_crane_up() : ufo->f_crane_right();
            step_frames(1);
        }
        step_seconds(0.2f);
    };
    steer(false, -0.002f);
    steer(true, -0.002f);
    ASSERT_EQ(ufo->crane_state, crane::ready);

    engine::random::seed(winning_seed(1));
    ufo->f_crane_action();
    ASSERT_TRUE(run_until([&] { return ufo->crane_state == crane::returning_z; }, 600));
    object* toy = ufo->new_toy.get();
    ASSERT_NE(toy, nullptr) << "no toy in reach of the right claw at the top";
    ASSERT_TRUE(run_until([&] { return ufo->crane_state == crane::idle; }, 900));
    step_seconds(2.0f);

    object* pickup = toy->find_child("pf_item_obtain");
    EXPECT_TRUE(pickup->active_self()) << "the toy missed the chute";
    EXPECT_EQ(pickup->get<cs_action>()->obtain, "90102");
    EXPECT_LT(toy->transform().position().y, 1.1f);
    EXPECT_FALSE(logged_containing("names no object"));
    EXPECT_FALSE(logged_containing("is missing"));
}

}  // namespace
}  // namespace game
