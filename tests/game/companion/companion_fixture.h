#pragma once
// The companion on a walkable floor with the whole interface root: her body, agent, animator,
// director and looks, the avatar, and helpers to place seats and read her spoken line.
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "tests/game/core/rig_fixture.h"

namespace game::testing {

class CompanionTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        frame_delta = 0.02f;  // a frame per physics step
        m = &start();
        cs_main::gui_state = "none";
        cs_main::player.gfref = 2;
        cs_main::player.mode = 0;
        cs_main::player.timecount = 12.0f;
        cs_main::girls[2].equip[8] = "0";
        cs_main::girls[2].food = cs_main::girls[2].drink = 60.0f;
        spawn(R"({"name": "obj_floor", "position": [0, -0.1, 0], "scale": [80, 0.2, 80],
                  "components": [{"type": "box_collider"},
                                 {"type": "nav_surface", "shape": "box"}]})");
        ASSERT_TRUE(w().system<engine::nav_world>().rebuild());
    }

    static std::string v3(engine::vec3 p) {
        return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) +
               "]";
    }

    engine::object& avatar(engine::vec3 at) {
        player = &spawn(R"({"name": "obj_player", "layer": 8, "position": )" + v3(at) + "}");
        m->obj_player = player;
        return *player;
    }

    // She stands at `at` facing +z; her director's first tick is still 60 steps away.
    cs_chara& her(engine::vec3 at = engine::vec3(0.0f), const std::string& extra = "") {
        girl = &spawn(R"({"name": "obj_chara", "layer": 11, "position": )" + v3(at) +
                      R"(, "components": [
            {"type": "rigidbody", "mass": 50, "constraints": 80},
            {"type": "capsule_collider", "radius": 0.22, "height": 1.6, "center": [0, 0.8, 0]},
            {"type": "nav_agent"}, {"type": "audio_source"},
            {"type": "animator", "controller": "companion/chara_poses"},
            {"type": "cs_chara"}, {"type": "cs_behavior"}, {"type": "cs_clothes"},
            {"type": "cs_customize"})" +
                      extra + R"(],
            "children": [{"name": "obj_h_dummy", "position": [0, 1.4, 0]}]})");
        c = girl->get<cs_chara>();
        c->obj_h_dummy = girl->find_child("obj_h_dummy");
        director = girl->get<cs_behavior>();
        return *c;
    }

    engine::nav_agent& agent() const { return *girl->get<engine::nav_agent>(); }
    engine::rigidbody& rb() const { return *girl->get<engine::rigidbody>(); }
    engine::vec3 pos() const { return girl->transform().position(); }

    // The line on the message box, empty when it is closed.
    std::string line() {
        return shown("gui_mess") ? ui::text_of(&at("gui_mess/gui_mess_text")) : std::string();
    }

    cs_main* m = nullptr;
    engine::object* player = nullptr;
    engine::object* girl = nullptr;
    cs_chara* c = nullptr;
    cs_behavior* director = nullptr;
};

}  // namespace game::testing
