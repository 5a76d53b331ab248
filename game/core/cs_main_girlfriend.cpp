// Talking to the girlfriend, the kiss entry and the helpers every event start and end shares.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/resource/resources.h"
#include "engine/routine/routine.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_spawn_top.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_hideseek.h"
#include "game/town/cs_cafe.h"
#include "game/world/cs_weather.h"

namespace game {

namespace {

// Searched in this order; the first one in the bag is offered.
constexpr std::array<const char*, 4> kiss_sticks{"31021", "31022", "31023", "31024"};
// Horizontal positions of the selection frame in the panel: -260 marks the stick option, 260 the
// plain kiss.
constexpr float highlight_stick_x = -260.0f;
constexpr float highlight_plain_x = 260.0f;
constexpr float plain_kiss_score = 50.0f;

// The partner's record; gfref comes from saves, so an odd value reads slot 0 (the default)
// instead of running off the roster.
cs_main::gstats& partner() {
    const int ref = cs_main::player.gfref;
    return cs_main::girls[ref >= 0 && ref < 10 ? static_cast<std::size_t>(ref) : 0];
}

// Shifts the frame sideways and keeps its height. It also activates the frame, which f_gui_pocky
// hides when neither option is available.
void move_highlight(engine::object* panel, float x) {
    engine::object* frame = panel ? panel->find_child("gui_active") : nullptr;
    if (!frame) return;
    const engine::vec2 at = ui::anchored_position(frame);
    ui::set_anchored_position(frame, {x, at.y});
    frame->set_active(true);
}

}  // namespace

// Picks one reaction by priority. While she hides, talking means she has been found; in the "kiss"
// mood the kiss panel opens if place and posture allow; otherwise a single message is chosen, with
// hunger ahead of mood, rain and hat.
void cs_main::f_chara_action() {
    if (cs_chara::behavior == "hide") {
        if (engine::object* hs = world().find("trigger_hs"))
            if (auto* game = hs->get<cs_hideseek>()) game->f_hideseek_win();
        return;
    }
    gstats& her = partner();
    if (cs_chara::mood != "kiss") {
        f_gui_tr(0);
        const std::string hat(item_value::uid(her.equip[hat_slot]));
        // A wish already stored is repeated on every talk until it is cleared, even if her values
        // have risen since. A new one is made when food or drink is below 50.
        if (!her.reqfood.empty() || f_check_hungry(50)) {
            if (her.reqfood.empty()) f_request_food();
            // Bound after f_request_food has run, so it reads the new wish. The three general
            // wishes are message keys themselves; anything else is an item id and needs its name.
            const std::string& wish = her.reqfood;
            if (wish == "reqdrink" || wish == "reqicecream" || wish == "reqfood")
                cs_message::f_gui_message(wish);
            else
                cs_message::f_gui_message("reqfood1", f_item_name(wish));
        } else if (cs_chara::mood == "overeat") {
            // The larger value decides the wording, and a tie counts as overeating.
            cs_message::f_gui_message(her.drink > her.food ? "overdrink" : "overeat");
        } else if (cs_chara::mood == "angry") {
            cs_message::f_gui_message("angrytalk");
        } else if (f_check_wet()) {
            cs_message::f_gui_message("raintalk");
        } else if (hat == "50002" || hat == "50004") {
            cs_message::f_gui_message("nyantalk");
        } else if (hat == "51008" || hat == "51009" || hat == "50027") {
            cs_message::f_gui_message("commandertalk");
        } else {
            cs_message::f_gui_message("randtalk");
        }
        return;
    }

    const int a = cs_body::sit_state;
    const int b = cs_chara::sit_state;
    const bool standing = a == posture::standing && b == posture::standing;
    bool seated = a == posture::seated && b == posture::seated;
    if (seated) {
        // Side by side on the same bench, not across the room.
        seated = obj_player && obj_chara &&
                 engine::distance(obj_player->transform().position(),
                                  obj_chara->transform().position()) <= 0.5f;
    }
    if (!standing && !seated) {
        cs_message::f_gui_message("notnow");
        return;
    }
    // f_player_space answers true when there is no room. It is skipped for a seated pair, so
    // shoe_diff then keeps its earlier value.
    if (standing && f_player_space("kiss")) {
        cs_message::f_gui_message("poslock");
        return;
    }
    const bool sexy = std::find(her.topics.begin(), her.topics.end(), "sexy") != her.topics.end();
    // Mode 4 is the seated kiss; standing, the "sexy" topic selects 2 and its absence 0. It is set
    // before the panel opens because f_gui_kiss reads it later.
    cs_gui_kiss::kiss_mode = seated ? 4 : (sexy ? 2 : 0);
    f_gui_pocky();
}

// Fills reqfood with either a general wish or one exact favourite. Story mode and scores above 100
// get the general kind, so a wider range of items can be asked for by one key.
void cs_main::f_request_food() {
    gstats& her = partner();
    if (player.mode == mode_story || her.score > 100.0f) {
        // Drink 30 with food 45 gives "reqdrink". With both at 45 she is not thirstier than
        // hungry, and 45 is above 40, so the result is "reqicecream"; at 35 each it is "reqfood".
        if (her.drink < her.food)
            her.reqfood = "reqdrink";
        else if (her.food > 40.0f)
            her.reqfood = "reqicecream";
        else
            her.reqfood = "reqfood";
        return;
    }
    // Thirst is relative: a tie counts as hunger. The filter below keeps the "300" category when
    // she is thirsty and everything outside it when she is not.
    const bool thirsty = her.drink < her.food;
    std::vector<std::string> wishes;
    for (const std::string& uid : her.favfood)
        if ((item_value::category(uid) == "300") == thirsty) wishes.push_back(uid);
    // Guards the draw below against an empty range and an index into an empty list when no
    // favourite fits.
    if (wishes.empty()) wishes.emplace_back(thirsty ? "30001" : "31001");
    her.reqfood =
        wishes[static_cast<std::size_t>(engine::random::range(0, static_cast<int>(wishes.size())))];
}

// One of the two values under the level is enough; a value equal to the level does not count as
// hungry.
bool cs_main::f_check_hungry(int level) {
    const gstats& her = partner();
    const auto l = static_cast<float>(level);
    return her.food < l || her.drink < l;
}

bool cs_main::f_check_wet() {
    if (girlfriend_present(*this)) {
        // A held umbrella keeps her dry wherever she stands, so it is checked before the weather
        // is asked about her position.
        if (const auto* clothes = obj_chara->get<cs_clothes>())
            if (clothes->obj_hold && clothes->obj_hold->name == "obj_umbrella") return false;
        return cs_weather::f_pos_wet(obj_chara->transform().position());
    }
    // The pillow is not a companion object and is looked up by name in the scene. If it is not
    // there it counts as dry.
    if (player.gfref == pillow_partner) {
        engine::object* pillow = world().find("pf_pillow");
        return pillow && cs_weather::f_pos_wet(pillow->transform().position());
    }
    return false;
}

// Returns true when the place is NOT usable, so callers refuse on true. A kiss with her present
// also updates shoe_diff, but just when the earlier obstacle and water tests have passed.
bool cs_main::f_player_space(std::string_view mode) {
    // Without the avatar there is no room for anything.
    if (!obj_player) return true;
    engine::transform& avatar = obj_player->transform();
    const bool kiss = mode == "kiss";
    const bool selfie = mode == "selfie";
    const bool with_her = girlfriend_present(*this);

    // The box is centred on the avatar by default, 0.2 ahead of the girl for a kiss, and 0.5 to
    // the avatar's right for a selfie.
    engine::vec3 centre = avatar.position();
    if (kiss && with_her)
        centre = obj_chara->transform().position() + obj_chara->transform().forward() * 0.2f;
    else if (selfie)
        centre = avatar.position() + avatar.right() * 0.5f;
    // With a half height of 0.1 the box spans 0.1 to 0.3 above the base position, so the floor and
    // very low edges do not count as obstacles. The half extents make it 3 by 3 units wide, or 2
    // by 2 for a selfie.
    centre.y += 0.2f;
    const engine::vec3 half =
        selfie ? engine::vec3(1.0f, 0.1f, 1.0f) : engine::vec3(1.5f, 0.1f, 1.5f);
    auto& physics = world().system<engine::physics_world>();
    if (physics.check_box(
            centre, half, engine::identity_quat(),
            engine::all_layers_but({layer_player, layer_chara, layer_pass, layer_pass2}),
            engine::query_triggers::ignore))
        return true;
    if (selfie) {
        const auto* capsule = obj_player->get<engine::capsule_collider>();
        if (capsule && capsule->radius > 0.42f) return true;  // crawling or lying down
    }
    if (kiss) {
        const auto* body = obj_player->get<cs_body>();
        if (body && body->sea_level > 0.1f) return true;
    }
    if (!kiss || !with_her) return false;

    // The last test asks whether both stand on level ground, which needs the height added by shoes
    // taken out first.
    const bool her_shoes = partner().equip[shoes_slot] != "0";
    const bool my_shoes = player.equip[shoes_slot] != "0";
    // 0 when both or neither wear shoes, 1 when she alone does, -1 when the avatar alone does.
    shoe_diff = her_shoes == my_shoes ? 0.0f : (her_shoes ? 1.0f : -1.0f);
    const float ya = avatar.position().y;
    const float yg = obj_chara->transform().position().y;
    float gap = ya - yg;
    // Shoes account for 0.015 of height. If the avatar alone wears them and stands at 0.015 while
    // she is at 0, the gap becomes 0 and passes; without the correction it would exceed the 0.003
    // tolerance.
    if (shoe_diff < 0.0f) gap = ya - 0.015f - yg;
    if (shoe_diff > 0.0f) gap = ya - (yg - 0.015f);
    return std::fabs(gap) > 0.003f;
}

// True means blocked here too. The sphere reaches from 0.1 to 1.5 units ahead of the avatar and
// from 0.3 to 1.7 above its position. Unlike f_player_space it does not leave out layer_chara, so
// a companion in front blocks as well.
bool cs_main::f_player_space_forward() {
    if (!obj_player) return true;
    engine::transform& avatar = obj_player->transform();
    const engine::vec3 centre = avatar.position() + avatar.up() * 1.0f + avatar.forward() * 0.8f;
    return world().system<engine::physics_world>().check_sphere(
        centre, 0.7f, engine::all_layers_but({layer_player, layer_pass, layer_pass2}),
        engine::query_triggers::ignore);
}

// Opens the choice between a stick kiss and a plain one. pocky_check holds the stick on offer and
// pocky_kind the current choice, where empty means plain; f_gui_pocky1 and f_gui_pocky2 change the
// choice and f_gui_kiss acts on it.
void cs_main::f_gui_pocky() {
    cs_gui_kiss::pocky_kind.clear();
    cs_gui_kiss::pocky_check.clear();
    for (const char* stick : kiss_sticks)
        if (cs_gui_inv::f_inv_find(stick)) {
            cs_gui_kiss::pocky_check = stick;
            break;
        }
    const std::string& stick = cs_gui_kiss::pocky_check;
    const bool plain_allowed = partner().score >= plain_kiss_score;
    engine::object* panel = gui_pocky.get();
    if (panel) {
        engine::set_active(panel->find_child("option2/cell_img"), plain_allowed);
        engine::set_active(panel->find_child("option2/cell_lock"), !plain_allowed);
        engine::object* picture = panel->find_child("option1/cell_img");
        engine::set_active(picture, !stick.empty());
        engine::set_active(panel->find_child("option1/cell_lock"), stick.empty());
        if (auto* img = engine::component_on<engine::image>(picture); img && !stick.empty()) {
            const std::string path = "item/i" + stick;
            // A picture that cannot be found clears the sprite and turns the image transparent, so
            // the previous stick's picture does not linger.
            const bool found = engine::resources::is_safe_path(path) &&
                               engine::resources::locate(path, {".png", ".jpg"});
            img->sprite = found ? path : std::string();
            img->set_alpha(found ? 1.0f : 0.0f);
        }
        panel->set_active(true);
    }
    gui_state = "request";
    // A stick is preselected whenever one is in the bag, even if the plain kiss is unlocked as
    // well. With neither, pocky_kind stays empty and the frame is hidden.
    if (!stick.empty()) {
        cs_gui_kiss::pocky_kind = stick;
        move_highlight(panel, highlight_stick_x);
    } else if (plain_allowed) {
        move_highlight(panel, highlight_plain_x);
    } else {
        engine::set_active(panel ? panel->find_child("gui_active") : nullptr, false);
    }
}

void cs_main::f_gui_pocky1() {
    if (cs_gui_kiss::pocky_check.empty()) {
        cs_message::f_gui_req("pockylock", 1);
        return;
    }
    cs_gui_kiss::pocky_kind = cs_gui_kiss::pocky_check;
    move_highlight(gui_pocky.get(), highlight_stick_x);
}

void cs_main::f_gui_pocky2() {
    if (partner().score < plain_kiss_score) {
        // The "50" is plain_kiss_score written as text; change the two together.
        cs_message::f_gui_req("scorelock", 1, "50");
        return;
    }
    cs_gui_kiss::pocky_kind.clear();
    move_highlight(gui_pocky.get(), highlight_plain_x);
}

void cs_main::f_gui_kiss() {
    // Panel and state are put back before the check, so a refused choice ends in free play instead
    // of an open panel.
    engine::set_active(gui_pocky.get(), false);
    gui_state = "none";
    // A plain kiss below 50 points is turned down unless the partner is the pillow or the mode is
    // 3. A chosen stick passes at any score.
    if (cs_gui_kiss::kiss_mode != 3 && player.gfref != pillow_partner &&
        partner().score < plain_kiss_score && cs_gui_kiss::pocky_kind.empty())
        return;
    // The stick is used up as the kiss begins, not when it is picked in the panel, so changing the
    // choice costs nothing.
    if (!cs_gui_kiss::pocky_kind.empty())
        if (auto* inv = engine::component_on<cs_gui_inv>(gui_inv))
            inv->f_inv_delete(cs_gui_kiss::pocky_kind);
    gui_state = "kiss";
    f_gui_simple();
    engine::set_active(gui_kiss.get(), true);
    if (auto* game = engine::component_on<cs_gui_kiss>(gui_kiss)) game->f_kiss_begin();
}

void cs_main::f_date_prepare() {
    // The spot's stamina is taken off before the spot is deactivated; with no spot the cost is 0
    // and the rest of the reset still runs.
    auto* spot = engine::component_on<cs_action>(date_spot);
    f_stamina_effect(spot ? -spot->stamina : 0);
    kiss_counter = 0;
    cs_chara::mood = "std";
    if (spot) spot->f_deactivate();
}

void cs_main::f_ride_end(int ride_score) { start_routine(f_rd_end(ride_score)); }

// A coroutine, so the score is taken by value: its copy lives on in the coroutine through the
// two-second wait, after f_ride_end has returned.
engine::routine cs_main::f_rd_end(int ride_score) {
    co_await engine::wait_seconds{2.0f};
    f_intimacy_effect(static_cast<float>(ride_score));
    cs_message::f_gui_message("nextride");
}

void cs_main::f_dinner_end() {
    gui_state = "none";
    if (engine::object* seat = bench_spot.get()) {
        engine::object* parent = seat->parent();
        engine::object* display = parent ? parent->find_child("obj_spawn_top") : nullptr;
        auto* spot = engine::component_on<cs_spawn_top>(display);
        if (seat->name == "trigger_table" || seat->name == "trigger_2table") {
            // The eaten dish is cleared from the place that belongs to this seat: a storage rack
            // for the tables, a cafe_array entry for the desk. Both happen before f_spawn_top runs
            // on the display.
            storage.racks[2].items[0] = "0";
        } else if (seat->name == "trigger_2desk") {
            // The display's array_id picks the desk's entry, or 0 without a display; the range
            // test skips an id outside the array.
            const int slot = spot ? spot->array_id : 0;
            if (slot >= 0 && slot < static_cast<int>(cs_cafe::cafe_array.size()))
                cs_cafe::cafe_array[static_cast<std::size_t>(slot)] = "0";
        }
        if (spot) spot->f_spawn_top();
    }
    // She is sent back to following just when she was eating, so another behaviour begun in the
    // meantime is kept.
    if (cs_chara::behavior == "eat") cs_chara::behavior = "follow";
}

}  // namespace game
