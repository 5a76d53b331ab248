#pragma once
// An avatar on a floor beside the interface root: a physics body with its looks, its floating
// body and a model whose animator has the hand and tool layers, and helpers that read the
// message box.
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/avatar/cs_body.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "tests/game/core/rig_fixture.h"

namespace game::testing {

class AvatarTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        start();
        cs_main::gui_state = "none";
        spawn(R"({"name": "obj_floor", "position": [0, -0.1, 0], "scale": [40, 0.2, 40],
                  "components": [{"type": "box_collider"}]})");
        player_ = &spawn(R"({"name": "obj_player", "layer": 8, "components": [
            {"type": "rigidbody", "mass": 60, "drag": 5, "angular_drag": 5, "constraints": 80},
            {"type": "capsule_collider", "friction": 0, "radius": 0.42, "height": 1.6,
             "center": [0, 0.8, 0]},
            {"type": "cs_body"}, {"type": "cs_clothes"}, {"type": "cs_customize"},
            {"type": "Buoyancy"}],
          "children": [{"name": "model", "components": [{"type": "animator",
            "controller": "anim/avatar_hands"}]}]})");
        body_ = player_->get<cs_body>();
        rb_ = player_->get<engine::rigidbody>();
        step_frames(1);
    }
    engine::animator& anim() { return *body_->animator_comp.get(); }
    // Whether the layer plays the state or is fading into it.
    bool plays(int layer, const std::string& state) {
        return anim().current_state(layer).is_name(state) ||
               anim().next_state(layer).is_name(state);
    }
    std::string line() {
        return shown("gui_mess") ? ui::text_of(&at("gui_mess/gui_mess_text")) : std::string();
    }
    bool said(const std::string& key) {
        const std::string text =
            cs_main::index(cs_main::data_doc::message).find(key).child("text").text().get();
        const std::string shown_line = line();
        const auto marker = text.find("[[]]");
        return marker == std::string::npos ? shown_line == text
                                           : shown_line.rfind(text.substr(0, marker), 0) == 0;
    }
    void quiet() {
        at("gui_mess").set_active(false);
        cs_main::gui_state = "none";
    }
    engine::vec3 pos() const { return player_->transform().position(); }

    engine::object* player_ = nullptr;
    cs_body* body_ = nullptr;
    engine::rigidbody* rb_ = nullptr;
};

}  // namespace game::testing
