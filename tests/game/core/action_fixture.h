#pragma once
// The manager's action rig: the interface root with an avatar and the main camera, the items
// the refusals name, and helpers that aim the avatar's scan at a spot and read the message box.
#include <string>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"
#include "tests/game/core/rig_fixture.h"

namespace game::testing {

class CsMainActionTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        m = &start();
        player = &spawn(R"({"name": "obj_player", "components": [
            {"type": "cs_body"}, {"type": "cs_clothes"}]})");
        m->obj_player = engine::ref<engine::object>(player);
        camera = &spawn(R"({"name": "camera_main", "components": [{"type": "cs_camera"}]})");
        // The items the refusals name.
        pugi::xml_node index = cs_main::xml_items.child("index");
        for (auto [uid, name] : {std::pair{"90602", "Swim ring"}, std::pair{"90700", "Water gun"},
                                 std::pair{"90804", "Armband"}, std::pair{"90102", "Ticket"}}) {
            pugi::xml_node item = index.append_child("item");
            item.append_child("uid").text().set(uid);
            item.append_child("name").text().set(name);
        }
        cs_main::reindex(cs_main::data_doc::items);
        cs_main::gui_state = "none";
    }

    // Spawns a tree and points the avatar's scan at the object at `path` in it.
    engine::object& aim(const std::string& json, const std::string& path) {
        engine::object& root = spawn(json);
        engine::object* spot = path.empty() ? &root : root.find_child(path);
        cs_main::action_trigger = engine::ref<engine::object>(spot);
        return *spot;
    }
    // A spot of that kind under an owner object.
    engine::object& spot(const std::string& fields, const std::string& children = "[]") {
        return aim(R"({"name": "obj_owner", "children": [{"name": "trigger_spot", "components": [
            {"type": "cs_action", )" +
                       fields + R"(}], "children": )" + children + "}]}",
                   "trigger_spot");
    }
    engine::object& kind(const std::string& action) {
        return spot(R"("action": ")" + action + R"(")");
    }

    void act() { m->f_action_btn(); }

    // The line in the message box, empty when none shows.
    std::string line() {
        return shown("gui_mess") ? ui::text_of(&at("gui_mess/gui_mess_text")) : std::string();
    }
    static std::string text_of_key(const std::string& key) {
        return cs_main::index(cs_main::data_doc::message).find(key).child("text").text().get();
    }
    // Whether the box shows one of the key's lines.
    bool said(const std::string& key) {
        const std::string shown_line = line();
        if (shown_line.empty()) return false;
        for (pugi::xml_node t :
             cs_main::index(cs_main::data_doc::message).find(key).children("text"))
            if (shown_line == t.text().get()) return true;
        return false;
    }
    // Back to free play with the box closed, between rows.
    void settle() {
        at("gui_mess").set_active(false);
        at("gui_misc/gui_req").set_active(false);
        cs_main::gui_state = "none";
        cs_main::req_action = "none";
        cs_body::sit_state = 0;
        cs_body::wgun = 0;
        player->get<cs_body>()->target_pos_counter = 0;
    }
    // A model with the hand layers under the avatar, so that its gestures can be seen.
    engine::animator& hands() {
        engine::object& model = spawn(
            R"({"name": "model", "components": [{"type": "animator",
                "controller": "anim/avatar_hands"}]})");
        model.set_parent(player, false);
        auto* anim = model.get<engine::animator>();
        player->get<cs_body>()->animator_comp = anim;
        return *anim;
    }
    // Whether the one-hand gesture plays or is coming in on the hand layer.
    bool gestured() {
        const engine::animator* anim = player->get<cs_body>()->animator_comp.get();
        return anim && (anim->current_state(3).is_name("metarig|Hand") ||
                        anim->next_state(3).is_name("metarig|Hand"));
    }
    // The sit the action asked for: with no seat near, the avatar sits down on the ground.
    static bool sat_down() { return cs_body::sit_state == posture::sitting_down_on_ground; }

    engine::object& companion(const char* behavior = "follow") {
        engine::object& c = spawn(R"({"name": "obj_chara", "components": [{"type": "cs_chara"}]})");
        m->obj_chara = engine::ref<engine::object>(&c);
        cs_main::player.gfref = 2;
        cs_chara::behavior = behavior;
        return c;
    }

    cs_main* m = nullptr;
    engine::object* player = nullptr;
    engine::object* camera = nullptr;
};

}  // namespace game::testing
