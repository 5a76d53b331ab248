#pragma once
// A flat walkable yard with a nav mesh and townspeople built to the scene contract: a body, an
// agent, the walk driver, looks, the bone chain, a head marker with its talk spot and an
// animator on the model child. Waypoint roots are laid out from a list of names and places.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_world.h"
#include "game/core/cs_main.h"
#include "game/town/cs_npc.h"
#include "tests/game/core/rig_fixture.h"

namespace game::testing {

struct waypoint {
    std::string name;
    engine::vec3 at;
    float yaw = 0.0f;  // degrees
};

class TownTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        frame_delta = 0.02f;  // one physics step a frame
    }
    const char* rig_text() const override { return full_rig_json.c_str(); }

    void yard() {
        spawn(R"({"name": "floor", "components": [
            {"type": "nav_surface", "shape": "plane", "size": [60, 0, 60]},
            {"type": "box_collider", "size": [60, 0.2, 60], "center": [0, -0.1, 0]}]})");
        ASSERT_TRUE(w().system<engine::nav_world>().rebuild());
    }

    // A waypoint root "name" with its "all_wp" set.
    engine::object& route(const std::string& name, const std::vector<waypoint>& wps,
                          const std::string& extra_children = "") {
        std::string kids;
        for (const waypoint& p : wps) {
            if (!kids.empty()) kids += ",";
            kids += R"({"name": ")" + p.name + R"(", "position": [)" + num(p.at.x) + "," +
                    num(p.at.y) + "," + num(p.at.z) + R"(], "rotation": [0, )" + num(p.yaw) +
                    ", 0]}";
        }
        return spawn(R"({"name": ")" + name +
                     R"(", "children": [{"name": "all_wp", "children": [)" + kids + "]}" +
                     (extra_children.empty() ? "" : "," + extra_children) + "]}");
    }

    // A townsperson at `at` with the given cs_npc fields (JSON members after the type) and
    // extra components. Its own audio source carries both its footsteps and its sounds.
    cs_npc& person(const std::string& name, engine::vec3 at, const std::string& fields,
                   const std::string& extra = "", const std::string& action = "npc",
                   bool active = true) {
        engine::object& o =
            spawn(R"({"name": ")" + name + R"(", "layer": 11, "active": )" +
                  (active ? "true" : "false") + R"(, "position": [)" + num(at.x) + "," + num(at.y) +
                  "," + num(at.z) + R"(], "components": [
            {"type": "rigidbody", "use_gravity": false, "constraints": 112},
            {"type": "capsule_collider", "radius": 0.22, "height": 1.5, "center": [0, 0.75, 0]},
            {"type": "nav_agent", "radius": 0.25},
            {"type": "cs_walk"}, {"type": "cs_customize"}, {"type": "cs_clothes"},
            {"type": "audio_source", "loop": true},
            {"type": "cs_npc", "obj_h_dummy": ")" +
                  name + R"(/obj_h_dummy", "audio_fsteps": ")" + name + R"(", "audio_src": ")" +
                  name + R"(")" + (fields.empty() ? "" : ", " + fields) + "}" +
                  (extra.empty() ? "" : ", " + extra) + R"(],
          "children": [
            {"name": "body", "components": [{"type": "animator",
              "controller": "anim/townsperson"}], "children": [
              {"name": "metarig", "children": [{"name": "hips", "children": [{"name": "spine",
                "children": [{"name": "chest", "children": [{"name": "neck", "children": [
                  {"name": "head", "position": [0, 1.5, 0]}]}]}]}]}]}]},
            {"name": "obj_h_dummy", "components": [{"type": "cs_action", "action": ")" +
                  action + R"("}]}]})");
        return *o.get<cs_npc>();
    }

    static std::string num(float v) { return std::to_string(v); }
    static float flat_distance(engine::vec3 a, engine::vec3 b) {
        a.y = 0.0f;
        b.y = 0.0f;
        return engine::distance(a, b);
    }
};

}  // namespace game::testing
