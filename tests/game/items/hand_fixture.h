#pragma once
// The avatar on a floor with the whole interface root and the pick-up template: a model can be
// put in its right hand as the looks would, with the hand slot written to match.
#include <gtest/gtest.h>

#include <string>

#include "engine/resource/resources.h"
#include "engine/scene/object.h"
#include "game/avatar/cs_body.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "game/looks/cs_clothes.h"
#include "tests/game/core/rig_fixture.h"

namespace game::testing {

class HandTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        m = &start();
        spawn(R"({"name": "floor", "position": [0, -0.5, 0],
                  "components": [{"type": "box_collider", "size": [60, 1, 60]}]})");
        player = &spawn(R"({"name": "obj_player", "layer": 8, "components": [
            {"type": "cs_body"}, {"type": "cs_clothes"}],
            "children": [{"name": "hand.R", "position": [0.3, 1.0, 0.2]}]})");
        m->obj_player = engine::ref<engine::object>(player);
        m->pf_item_obtain.root =
            engine::ref<engine::object>(engine::resources::load_template("items/pf_item_obtain"));
        cs_main::gui_state = "none";
        cs_main::player.money = 120;
    }

    // A model in the hand: its scale is the hand's (1), out of the hand it is 100, so the test
    // models are built in hundredths.
    engine::object& hold(const std::string& value, const std::string& model_json) {
        engine::object& o = spawn(model_json);
        o.set_parent(player->find_child("hand.R"), false);
        o.transform().set_local_scale(engine::vec3(1.0f));
        clothes().obj_hold = engine::ref<engine::object>(&o);
        cs_main::player.equip[hand_slot] = value;
        return o;
    }
    static std::string float_model(const std::string& name, const std::string& seat) {
        return R"({"name": ")" + name + R"(", "components": [
            {"type": "sphere_collider", "radius": 0.004, "enabled": false},
            {"type": "Buoyancy", "enabled": false}],
            "children": [{"name": ")" +
               seat + R"(", "active": false,
                          "components": [{"type": "sphere_collider", "is_trigger": true}]}]})";
    }
    cs_clothes& clothes() { return *player->get<cs_clothes>(); }
    bool drop_shown() { return m->gui_drop_btn->active_self(); }
    bool phone_shown() { return m->gui_phone_btn->active_self(); }
    std::string money_label() { return ui::text_of(&at("gui_tl/gui_money/gui_text")); }
    std::string said() {
        return shown("gui_mess") ? ui::text_of(&at("gui_mess/gui_mess_text")) : std::string();
    }
    static std::string line_of(const std::string& key) {
        return cs_main::index(cs_main::data_doc::message).find(key).child("text").text().get();
    }

    cs_main* m = nullptr;
    engine::object* player = nullptr;
};

}  // namespace game::testing
