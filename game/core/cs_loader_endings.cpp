// The story's ends: the eighth day's final scene at the school and the bonfire at the shrine,
// the game-over screen that doubles as the rent bill, its grade report, and the head portrait
// the game-over screen shows.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/data/data_folder.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/image_effects.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_game_end.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/loader_render.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_message.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"

namespace game {

namespace {

constexpr int stamp_steps = 20;  // physics steps

bool girl_partner() { return is_girl_partner(cs_main::player.gfref); }

void set_label(engine::object* o, const std::string& value) {
    if (auto* t = component_on<engine::text>(o)) t->value = value;
}

// Freezes one figure for the bonfire: a kinematic body is not moved by gravity or contacts, and
// the sitting animation holds the pose. f_game_end uses it for the player and the girl alike, and
// each component is optional.
void hold_still(engine::object& o) {
    if (auto* rb = o.get<engine::rigidbody>()) {
        rb->collision_detection = engine::collision_detection_mode::continuous_speculative;
        rb->is_kinematic = true;
    }
    if (auto* anim = o.get_in_children<engine::animator>(true)) anim->play("metarig|SitEndIdle", 0);
    if (auto* clothes = o.get<cs_clothes>()) {
        clothes->f_hide_tail();
        clothes->f_hide_hat();
    }
}

std::string upper_text(std::string_view key) {
    return engine::to_upper_utf8(cs_message::f_gui_string(key));
}

}  // namespace

// arrival_step calls this when the new player is linked but the overlay has not begun to lift.
// cover_step has already narrowed the day 8 destinations to the shrine, the school or the title,
// and the title runs no ending.
void cs_loader::f_check_game_end() {
    if (cs_main::player.daycount != 8 || cs_main::player.mode != mode_story) return;
    if (world().is_scene_loaded("scene_jinja"))
        f_game_end();
    else if (world().is_scene_loaded("scene_school"))
        start_routine(f_game_final());
}

// Sets up the bonfire in one pass: panel, hour and interface first, then the player on
// player_cspot, then the partner placed relative to the player, then the camera. Without
// bonfire_parent nothing changes. With no partner the player sits there alone.
void cs_loader::f_game_end() {
    engine::object* bonfire_parent = find("bonfire_parent");
    if (!bonfire_parent) return;
    if (auto* w = weather(sky_dome)) w->f_weather_reset();
    if (engine::object* audio = find("obj_audio")) audio->set_active(false);
    if (engine::object* spawner = find("npc_creator")) spawner->set_active(false);
    if (engine::object* panel = gui_game_end.get()) {
        panel->set_active(true);
        if (engine::object* over = panel->find_child("game_over")) over->set_active(false);
        if (engine::object* end = panel->find_child("game_end")) end->set_active(true);
    }
    cs_main* m = cs_main::manager();
    if (m) m->f_gui_simple();
    // The loader's own link serves only when there is no manager; with one, its reference is used
    // even if empty.
    engine::object* player = m ? m->obj_player.get() : obj_player.get();
    engine::object* chara = m ? m->obj_chara.get() : nullptr;
    if (auto* s = sky(sky_dome)) s->hour = 2.0f;
    cs_main::gui_state = "exit";

    engine::object* bonfire = bonfire_parent->find_child("bonfire");
    if (!bonfire) return;
    bonfire->set_active(true);
    engine::object* spot = bonfire->find_child("player_cspot");
    engine::object* pillow = bonfire->find_child("pf_pillow");
    // Hidden first and shown again below only for pillow_partner, so it does not share the place
    // with a girl.
    if (pillow) pillow->set_active(false);

    if (player && spot) {
        player->transform().set_position(spot->transform().position());
        player->transform().set_rotation(spot->transform().rotation());
    }
    // The player and the girl end up only about 0.3 apart, so contacts between their layers are
    // switched off to keep them from pushing each other.
    world().system<engine::physics_world>().ignore_layer_collision(layer_player, layer_chara, true);
    // This static posture outlasts the call: prepare_postures meets ending_scene later in the
    // arrival and leaves it in place.
    cs_body::sit_state = posture::ending_scene;
    if (player) {
        if (auto* body = player->get<cs_body>()) body->f_fix_height(true);
        hold_still(*player);
        if (auto* clothes = player->get<cs_clothes>()) clothes->f_change_hold("0");
    }

    if (girl_partner() && chara) {
        gstats& g = cs_main::girls[static_cast<std::size_t>(cs_main::player.gfref)];
        // The copy brings back the whole bequip set, hand item included, so the hand is emptied
        // after it and not before.
        g.equip = g.bequip;
        g.equip[hand_slot] = "0";
        chara->set_active(true);
        auto* c = chara->get<cs_chara>();
        if (c) c->f_initialize_reset();
        cs_chara::behavior = "disable";
        cs_chara::sit_state = posture::ending_scene;
        if (auto* agent = chara->get<engine::nav_agent>()) agent->set_enabled(false);
        hold_still(*chara);
        if (player) {
            const engine::transform& pt = player->transform();
            // The offsets run along the player's own axes, 0.3 to the right and 0.05 ahead, and
            // the rotation is copied, so both face the same way however the spot is turned.
            chara->transform().set_position(pt.position() + pt.right() * 0.3f +
                                            pt.forward() * 0.05f);
            chara->transform().set_rotation(pt.rotation());
        }
    } else if (cs_main::player.gfref == pillow_partner && pillow) {
        // Without a cover texture the pillow still sits there, untextured.
        loader_render::dress_pillow(*pillow, m);
        pillow->set_active(true);
    }
    if (auto* cam = component_on<cs_camera>(camera_main))
        cam->f_camera_lock(camera_mode::ending, {});
    else
        cs_camera::camera_lock = camera_mode::ending;
}

// Stages the school ending around trigger_final: the player stands 5 units behind it, looking
// along its forward axis, and the partner or the pillow takes the spot itself. All placing is done
// before the single wait, which only delays the girl's expression.
engine::routine cs_loader::f_game_final() {
    engine::object* final_spot = find("trigger_final");
    if (!final_spot) co_return;
    if (engine::object* spawner = find("npc_creator")) spawner->set_active(false);
    // Up to two date spots share the name; each find sees only the ones still active.
    for (int i = 0; i < 2; ++i)
        if (engine::object* date = find("trigger_date")) date->set_active(false);
    if (auto* w = weather(sky_dome)) w->f_weather_reset();
    cs_main* m = cs_main::manager();
    engine::object* player = m ? m->obj_player.get() : obj_player.get();
    engine::object* chara = m ? m->obj_chara.get() : nullptr;

    if (engine::object* block = final_spot->find_child("player_block")) {
        block->set_active(true);
        if (auto* box = block->get<engine::box_collider>()) box->set_enabled(true);
    }
    engine::object* pillow = final_spot->find_child("pf_pillow");
    if (pillow) pillow->set_active(false);

    const engine::transform& spot = final_spot->transform();
    if (player) {
        player->transform().set_position(spot.position() - spot.forward() * 5.0f);
        player->transform().set_rotation(spot.rotation());
    }
    cs_main::girls[static_cast<std::size_t>(cs_main::player.gfref)].kissready = 0;
    cs_main::kiss_counter = 0;

    if (girl_partner() && chara) {
        gstats& g = cs_main::girls[static_cast<std::size_t>(cs_main::player.gfref)];
        g.equip = g.bequip;
        cs_chara::behavior = "disable";
        cs_chara::sit_state = posture::final_scene;
        g.equip[hand_slot] = "0";
        chara->set_active(true);
        auto* c = chara->get<cs_chara>();
        if (c) {
            c->f_initialize_reset();
            c->f_disable_kinematic();
            c->shoes_offset = 0.0f;
        }
        chara->transform().set_position(spot.position());
        // The half turn about the vertical axis sets her against the spot's direction, so she and
        // the player face each other. With an upright spot at heading 90 the player faces 90 and
        // she faces 270.
        chara->transform().set_rotation(engine::euler(0.0f, 180.0f, 0.0f) * spot.rotation());
        auto* agent = chara->get<engine::nav_agent>();
        if (agent) agent->set_enabled(false);
        // The agent is off while the transform is written; f_navmesh_enable and the warp follow,
        // to the same point. The second switch-off leaves it idle whatever state those calls gave
        // it.
        if (auto* director = chara->get<cs_behavior>()) director->f_navmesh_enable();
        if (agent) agent->warp(spot.position());
        if (c) c->f_fix_height(true);
        if (agent) agent->set_enabled(false);
        if (c) {
            c->f_enable_kinematic();
            if (engine::object* head = c->obj_h_dummy.get()) head->set_active(false);
        }
        // She may be destroyed during the wait, so her face is looked up afterwards through a
        // reference and not through the raw pointer.
        engine::ref<engine::object> keep(chara);
        co_await engine::wait_seconds(0.1f);
        if (auto* face = component_on<cs_customize>(keep)) face->f_emotion("kiss");
        co_return;
    }
    if (cs_main::player.gfref == pillow_partner && pillow) {
        loader_render::dress_pillow(*pillow, m);
        pillow->transform().set_position(spot.position() + spot.up() * 0.4f);
        pillow->set_active(true);
    }
}

// One panel serves two uses. For rent it is a bill: no photo, a stamp count of 0, the pay button
// and gui_state "rent". For expulsion and eviction it is an end: photo, 20 stamp steps, no button
// and gui_state "exit". Other kinds return before anything is touched.
void cs_loader::f_game_over(const std::string& kind) {
    if (kind != "expulsion" && kind != "eviction" && kind != "rent") return;
    const bool rent = kind == "rent";
    cs_main* m = cs_main::manager();
    if (m) m->f_gui_simple();
    cs_main::gui_state = rent ? "rent" : "exit";
    engine::object* panel = gui_game_end.get();
    engine::object* over = panel ? panel->find_child("game_over") : nullptr;
    engine::object* photo = over ? over->find_child("gui_photo") : nullptr;
    auto* stamp = component_on<cs_game_end>(panel);
    if (photo) photo->set_active(!rent);
    if (stamp) stamp->f_reset(rent ? 0 : stamp_steps);

    // The file is decoded into a fresh texture that replaces portrait only on success, so a
    // missing or damaged file leaves the picture read before. f_wait_night calls f_save_portrait
    // early in the night that leads to the week's verdict.
    if (auto bytes = engine::data_folder::read_bytes(loader_render::portrait_file)) {
        auto tex = std::make_shared<engine::texture>(loader_render::portrait_size,
                                                     loader_render::portrait_size,
                                                     engine::texture_format::rgb24);
        if (tex->load_image(*bytes))
            portrait = tex;
        else
            engine::log::warn(loader_render::portrait_file,
                              " does not decode; the photo keeps its image");
    }
    if (stamp && portrait) stamp->f_show_photo(portrait);

    if (auto* cam = component_on<cs_camera>(camera_main)) cam->grayscale = true;
    if (engine::object* cam = camera_main.get())
        if (auto* e = cam->get<engine::grayscale_effect>()) e->set_enabled(true);
    if (over)
        if (engine::object* pay = over->find_child("btn_pay")) pay->set_active(rent);

    if (over) {
        set_label(over->find_child("gui_header"), upper_text(kind));
        set_label(over->find_child("gui_name"), cs_main::player.pname);
        if (kind == "expulsion") {
            set_label(over->find_child("gui_header1"), upper_text("grades"));
            set_label(over->find_child("gui_text"), f_get_grades());
        } else {
            set_label(over->find_child("gui_header1"),
                      "\uffe5" + std::to_string(cs_main::player.rent));
            set_label(over->find_child("gui_text"), cs_message::f_gui_string("payment"));
        }
    }
    if (panel) {
        panel->set_active(true);
        if (over) over->set_active(true);
        if (engine::object* end = panel->find_child("game_end")) end->set_active(false);
    }
}

// Builds the expulsion text: six lines of name and grade, a rule of 20 dashes and the total.
// Grades of 10, 9, 8, 7, 6 and 5 add up to 45, shown against 50, the number f_wait_night also uses
// as its pass mark.
std::string cs_loader::f_get_grades() {
    const std::string& lang = cs_main::lang_code();
    const pugi::xml_node item = cs_main::index(cs_main::data_doc::system).find("weekday");
    auto names_of = [](pugi::xml_node parent) {
        std::vector<std::string> out;
        for (pugi::xml_node t = parent.child("text"); t; t = t.next_sibling("text"))
            out.emplace_back(t.text().as_string());
        return out;
    };
    // English names sit directly under the weekday entry, other languages in a child named after
    // the language code.
    std::vector<std::string> names = names_of(lang == "en" ? item : item.child(lang.c_str()));
    // A translation with six names or fewer counts as incomplete and is replaced by the whole
    // English list, not mixed with it.
    if (names.size() <= 6 && lang != "en") names = names_of(item);
    // Guarantees the six entries the loop below reads; a name that is still absent prints as an
    // empty string.
    names.resize(std::max<std::size_t>(names.size(), 6));
    std::string report;
    int sum = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const int grade = cs_main::player.grades[i];
        report += names[i] + " : " + std::to_string(grade) + "\n";
        sum += grade;
    }
    report += std::string(20, '-') + "\n";
    report += upper_text("score") + " : " + std::to_string(sum) + "/50点";
    return report;
}

}  // namespace game
