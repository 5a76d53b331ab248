// Every seat the body pillow knows, in one small scene (tests/fixtures/game/pillow): standing
// before each and dropping the held pillow, or handing the seat over as its own caller does,
// puts the pillow in that seat's place; the slide's seat takes no pillow, and a wall with no seat
// before it refuses the drop.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/source_dir.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/companion/cs_pillow.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/interaction/cs_action.h"
#include "tests/game/items/hand_fixture.h"

namespace game {
namespace {

using engine::object;
using engine::vec3;

constexpr const char* pillow_model = R"({"name": "pf_pillow", "components": [
    {"type": "box_collider", "size": [0.004, 0.01, 0.004], "enabled": false},
    {"type": "Buoyancy", "enabled": false}, {"type": "cs_pillow"}],
    "children": [{"name": "trigger_pillow", "components": [{"type": "cs_action", "action": "pillow"}]}]})";

class PillowSeatsTest : public testing::HandTest {
protected:
    void SetUp() override {
        HandTest::SetUp();
        cs_main::player.gfref = pillow_partner;
        std::ifstream in(engine::source_dir() / "tests/fixtures/game/pillow/pillow_seats.json");
        std::stringstream text;
        text << in.rdbuf();
        spawn(text.str());
    }
    // The avatar a unit before the seat's owner, facing it, with the pillow in its hand.
    object& stand_before(const object& owner) {
        const vec3 at = owner.transform().position();
        player->transform().set_position_and_rotation({at.x, 0.0f, at.z - 1.0f},
                                                      engine::identity_quat());
        object& o = hold("90202", pillow_model);
        step_frames(1);
        return o;
    }
};

TEST_F(PillowSeatsTest, EachSeatOfTheSceneTakesThePillowInItsOwnPlace) {
    // by: how the pillow reaches the seat: the drop button, or the seat handed over by the
    // activity that owns it (hide and seek, a float's or the bicycle's own pick-up).
    enum by { drop, date, given };
    struct row {
        const char* seat;
        by how;
        bool on_cspot;
        vec3 offset;  // along the base's right, up, forward
        vec3 turn;
    } rows[] = {
        {"trigger_date", date, true, {0, 1.1f, 0}, {0, 180, 0}},
        {"trigger_hs", given, true, {0, 1.1f, 0}, {0, 0, 0}},
        {"trigger_table", drop, true, {0, 0.4f, 0.2f}, {0, 0, 0}},
        {"trigger_swing", drop, false, {0, 0.87f, -0.3f}, {0, 0, 0}},
        {"trigger_saw", drop, false, {0, 0.96f, 0.2f}, {0, 0, 0}},
        {"trigger_horse", drop, false, {0, 0.95f, 0.1f}, {0, 0, 0}},
        {"trigger_rhorse", drop, false, {0, 0.95f, 0.1f}, {0, 0, 0}},
        {"trigger_chair", drop, false, {0, 0.4f, -0.3f}, {0, 0, 0}},
        {"trigger_desk", drop, false, {0, 0.4f, 0.02f}, {0, 0, 0}},
        {"trigger_deskr", drop, false, {0, 0.4f, 0.02f}, {0, 0, 0}},
        {"trigger_sdesk", drop, false, {0, 0.4f, 0.13f}, {0, 0, 0}},
        {"trigger_sdeskr", drop, false, {0, 0.4f, 0.13f}, {0, 0, 0}},
        {"trigger_2desk", drop, false, {0, 0.4f, 1.73f}, {0, 180, 0}},
        {"trigger_2table", drop, false, {0, 0.4f, 1.45f}, {0, 180, 0}},
        {"trigger_bench", drop, false, {-0.7f, 0.4f, -0.1f}, {0, 0, 0}},
        {"trigger_fw", drop, true, {0, 0.88f, -0.73f}, {0, 180, 0}},
        {"trigger_swimring", given, false, {0, 0.3f, -0.15f}, {-55, 0, 0}},
        {"trigger_swimring2", given, false, {0, 0.3f, 0.25f}, {-55, 0, 0}},
        {"trigger_dolphin", given, false, {0, 0.25f, -0.5f}, {65, 0, 0}},
        {"trigger_rc", drop, false, {0.55f, 0.4f, -0.3f}, {0, 0, 0}},
        {"trigger_bicycle", given, false, {0, 0.8f, -0.3f}, {0, 0, 0}},
    };
    for (const row& r : rows) {
        const std::string name = r.seat;
        object* owner = w().find("obj_" + name.substr(std::string("trigger_").size()));
        ASSERT_NE(owner, nullptr) << name;
        object* seat = owner->find_child(name);
        ASSERT_NE(seat, nullptr) << name;
        object& o = stand_before(*owner);
        cs_main::date_spot = r.how == date ? engine::ref<object>(seat) : engine::ref<object>();
        if (r.how == given)
            m->f_pillow(engine::ref<object>(seat));
        else
            m->f_drop_btn();
        ASSERT_EQ(o.parent(), seat) << name;
        const engine::transform& b =
            r.on_cspot ? seat->find_child("trigger_cspot")->transform() : seat->transform();
        const vec3 expected =
            b.position() + b.right() * r.offset.x + b.up() * r.offset.y + b.forward() * r.offset.z;
        EXPECT_LT(engine::distance(o.transform().position(), expected), 1e-4f) << name;
        const engine::quat want = seat->transform().rotation() * engine::euler(r.turn);
        EXPECT_GT(std::abs(glm::dot(o.transform().rotation(), want)), 0.9999f) << name;
        EXPECT_EQ(o.get<cs_pillow>()->spot.get(), seat) << name;
        EXPECT_EQ(cs_main::player.equip[hand_slot], "0") << name;
        EXPECT_EQ(m->f_check_pillow(), 2) << name;
        w().destroy(&o);
        step_frames(1);
    }
}

TEST_F(PillowSeatsTest, TheSlidesSeatThrowsThePillowAndABareWallRefusesIt) {
    object& thrown = stand_before(*w().find("obj_wslide"));
    m->f_drop_btn();
    EXPECT_EQ(thrown.parent(), nullptr);
    EXPECT_FALSE(thrown.get<cs_pillow>()->spot);
    ASSERT_NE(thrown.get<engine::rigidbody>(), nullptr);
    EXPECT_EQ(cs_main::player.equip[hand_slot], "0");
    w().destroy(&thrown);
    step_frames(1);

    object& kept = stand_before(*w().find("obj_wall"));
    m->f_drop_btn();
    EXPECT_EQ(said(), line_of("poslock"));
    EXPECT_EQ(kept.parent(), player->find_child("hand.R"));
    EXPECT_EQ(cs_main::player.equip[hand_slot], "90202");
}

}  // namespace
}  // namespace game
