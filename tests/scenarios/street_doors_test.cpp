// The shopping street's doors as a player meets them: standing in front of one and pressing the
// action key opens a plain door, answers "doorlock" at a locked one, and at the key door uses
// the key from the bag first and opens on the next press.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/rigidbody.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "game/world/cs_door.h"
#include "tests/scenarios/arrival_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

class StreetDoorsTest : public testing::ArrivalTest {
protected:
    // Puts the avatar a metre in front of the door, facing it, and waits until its scan offers
    // the door's spot with the action button.
    bool stand_at(object& door) {
        object* player = w().find("obj_player");
        const engine::transform& t = door.transform();
        player->transform().set_position(t.position() + t.forward() * 1.0f - vec3(0, 1, 0));
        player->transform().set_rotation(engine::euler(0.0f, 180.0f, 0.0f) * t.rotation());
        if (auto* rb = player->get<engine::rigidbody>()) rb->set_velocity(vec3(0.0f));
        object* spot = door.find_child("door_spot");
        // The action button comes up on its own beat once the scan has found the spot.
        return spot && run_until(
                           [&] {
                               const engine::object* button = cs_main::manager()->gui_action.get();
                               return cs_main::action_trigger.get() == spot && button &&
                                      button->active_in_hierarchy();
                           },
                           120);
    }
    // A refusal or a used key leaves a notice up, which the next press closes.
    void close_notice() {
        if (cs_main::gui_state != "message") return;
        press("e");
        step_frames(5);
    }
    bool moved(object& door) {
        const auto* d = door.get<cs_door>();
        return d && d->door_state != 0;
    }
};

TEST_F(StreetDoorsTest, EachDoorOfTheStreetAnswersTheActionKeyByItsLock) {
    use_content("content");
    arrive_in("scene_akihabara");
    struct row {
        const char* door;
        bool key_in_bag;
        bool opens_first;   // the first press moves the door
        bool opens_second;  // a second press a moment later does
    };
    for (const row& r :
         {row{"door_shop", false, true, true}, row{"door_locked", false, false, false},
          row{"door_key", false, false, false}, row{"door_key", true, false, true}}) {
        SCOPED_TRACE(std::string(r.door) + (r.key_in_bag ? " with the key" : ""));
        object* door = w().find(r.door);
        ASSERT_NE(door, nullptr);
        std::fill(cs_main::storage.inventory.begin(), cs_main::storage.inventory.end(), "0");
        if (r.key_in_bag) cs_main::storage.inventory[0] = "90301";
        close_notice();
        ASSERT_TRUE(stand_at(*door)) << "the door's spot is out of the avatar's reach";
        press("e");
        step_frames(5);
        EXPECT_EQ(moved(*door), r.opens_first);
        if (r.key_in_bag) {
            EXPECT_EQ(cs_main::storage.inventory[0], "0") << "the key was not used";
        }
        step_seconds(0.5f);
        close_notice();
        if (!moved(*door)) {
            ASSERT_TRUE(stand_at(*door));
        }
        press("e");
        step_frames(5);
        EXPECT_EQ(moved(*door), r.opens_second);
        step_seconds(6.0f);  // the door comes to rest before the next row
    }
}

}  // namespace
}  // namespace game
