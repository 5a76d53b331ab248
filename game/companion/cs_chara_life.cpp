// The companion's set-up and life loop: the order of her physics step, her needs, meals at a
// seat and food from her hand, her moods and their face, the kiss window, the icons over her
// head and being hit.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_ico_alert.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_ref.h"
#include "game/dialogue/cs_sfx.h"
#include "game/interaction/cs_action.h"
#include "game/items/cs_inv_cell.h"
#include "game/items/cs_spawn_top.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_cafe.h"

namespace game {

namespace {

// Counted down once per physics step in f_kiss_window after f_mood_step has opened the window.
constexpr int kiss_window = 7200;    // physics steps
// The test is strictly greater, so at exactly 50 units the window stays open.
constexpr float kiss_leave = 50.0f;  // units from the player that break the window
// Going from 100 down to 25 takes 3750 idle ticks, and only ticks in mode_created_girl count.
constexpr float need_fall = 0.02f;   // food and drink per idle tick

// Gives null when gfref points outside the list, so callers test the result before they use it.
// The pointer leads into the list itself, and what is written through it changes her record.
gstats* partner() {
    const int gf = cs_main::player.gfref;
    if (gf < 0 || gf >= static_cast<int>(cs_main::girls.size())) return nullptr;
    return &cs_main::girls[static_cast<std::size_t>(gf)];
}

// Quality and portions of a food value; 100 and 3 unless the value is long enough to carry them.
struct portions {
    int quality = 100;
    int left = 3;
};

// Splits "uid/quality/left": "31002/80/2" gives quality 80 and 2 portions. A bare "31002" is under
// six characters and keeps 100 and 3, so food that has not been bitten yet needs no suffix.
portions parse_food(const std::string& value) {
    portions p;
    if (value.size() < 6) return p;
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = value.find('/', from)) != std::string::npos; from = at + 1)
        parts.push_back(value.substr(from, at - from));
    // The piece after the last slash. After a trailing slash it is empty and reads as 0, not as
    // the default.
    parts.push_back(value.substr(from));
    // Reads leading digits and stops at the first other character, so "" and "-3" both give 0.
    // Stopping above a million keeps the next multiplication by ten inside an int.
    auto number = [](const std::string& s) {
        int n = 0;
        for (char ch : s) {
            if (ch < '0' || ch > '9') break;
            n = n * 10 + (ch - '0');
            if (n > 1000000) break;
        }
        return n;
    };
    if (parts.size() >= 2) p.quality = number(parts[1]);
    if (parts.size() >= 3) p.left = number(parts[2]);
    return p;
}

// A value shorter than five characters comes back whole, and an empty one stays empty.
std::string uid_of(const std::string& value) { return value.substr(0, 5); }

// A dish or a held food the food document does not know is left alone.
bool known_food(const std::string& value) {
    if (cs_chara::food_known(value)) return true;
    engine::log::warn("obj_chara: food '", value, "' is not in the food document; not eaten");
    return false;
}

bool one_of(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

}  // namespace

bool cs_chara::food_known(const std::string& value) {
    const std::string uid = uid_of(value);
    // is_uid has to come first: std::stoi throws on text that is not a number, and the && keeps
    // such text away from it.
    return item_value::is_uid(uid) &&
           cs_main::index(cs_main::data_doc::food).find_number(std::stoi(uid));
}

// Set-up runs on the first enable only. Switching her off and on again repeats none of it.
void cs_chara::on_enable() {
    if (!set_up_) f_initialize();
}

void cs_chara::f_initialize() {
    // Set before the work begins, so an enable during set-up cannot start it a second time.
    set_up_ = true;
    // The manager and the camera get their link to her before the early return below, so they hold
    // it even when she is then switched off.
    if (cs_main* m = cs_main::manager()) m->obj_chara = &owner();
    if (cs_camera* cam = main_camera()) cam->obj_chara = &owner();
    engine::object* bed = world().find("trigger_bed");
    rb_comp = body();
    if (cs_sfx* bank = cs_sfx::bank()) body_common::take_body_sounds(*this, *bank);
    if (!audio_src) audio_src = owner().get<engine::audio_source>();
    obj_player = world().find("obj_player");
    if (engine::object* h = owner().find_child("body/metarig/hips/spine/chest/neck/head"))
        head_bone = h;
    if (engine::object* c = owner().find_child("body/metarig/hips/spine/chest")) chest_bone = c;
    // The marker is about to move under her head bone, so its action spot is told directly which
    // object it belongs to.
    if (auto* spot = engine::component_on<cs_action>(obj_h_dummy)) spot->parent_obj = &owner();
    // Icons spawn from this marker and f_head_look measures from it, so it has to ride on the
    // head. The block goes along because the camera ray in f_mood_step looks for it by name.
    if (engine::object* head = head_bone.get(); head && obj_h_dummy) {
        obj_h_dummy->set_parent(head, false);
        obj_h_dummy->transform().set_local_position({0.0f, 0.0009f, 0.00045f});
        obj_h_dummy->transform().set_local_rotation(engine::identity_quat());
        if (engine::object* block = owner().find_child("obj_chara_block"))
            block->set_parent(head, true);
    }
    animator_comp = anim();
    navmesh_comp = agent();
    agent_off();
    if (auto* director = owner().get<cs_behavior>()) director->f_navmesh_enable();
    if (engine::animator* a = anim(); a && a->has_state("metarig|AAAIdle", 0))
        a->play("metarig|AAAIdle", 0, 0.0f);

    auto* looks = owner().get<cs_customize>();
    auto* clothes = owner().get<cs_clothes>();
    // Looks need her body's meshes; a bare test body has none.
    if (looks && looks->default_scale == engine::vec3(0.0f) &&
        owner().find_child("body/mesh_body")) {
        // A default_scale of zero is taken to mean that looks were not set up yet. Clothes are set
        // up under the same test, after looks.
        looks->f_initialize();
        if (clothes) clothes->f_initialize();
    }
    const pstats& p = cs_main::player;
    // She is switched off when the partner is not a girl, in pillow mode, and in story mode if the
    // scene has a trigger_bed. The return also skips the eye routine and the fitting in
    // f_initialize_reset.
    if (!is_girl_partner(p.gfref) || p.mode == mode_pillow || (p.mode == mode_story && bed)) {
        owner().set_active(false);
        return;
    }
    // f_saccade loops without end, so a second start would leave two routines writing the same eye
    // target. The set_up_ flag prevents that here.
    start_routine(f_saccade());
    f_initialize_reset();
}

// Fits her to the current partner. An existing cs_ref is relabelled rather than added again, so
// the method can run more than once.
void cs_chara::f_initialize_reset() {
    if (auto* marker = owner().get<cs_ref>())
        marker->ref_id = cs_main::player.gfref;
    else
        owner().add<cs_ref>().ref_id = cs_main::player.gfref;
    auto* looks = owner().get<cs_customize>();
    if (looks && owner().find_child("body/mesh_body")) {
        // The body is rebuilt before the clothes are updated, and bscale is copied after both, so
        // it takes the value they leave behind. f_instant_sleep later uses it to place her on the
        // bed.
        looks->f_body_rebuild();
        if (auto* clothes = owner().get<cs_clothes>()) clothes->f_clothes_update();
    }
    if (looks) bscale = looks->bscale;
    // Turning about her upright axis takes 24 times the torque of tipping for the same angular
    // acceleration (2.4 against 0.1).
    if (engine::rigidbody* rb = body()) rb->set_inertia_tensor({0.1f, 2.4f, 0.1f});
    // The agent's offset and the capsule's centre use the same sum with opposite signs. With 0.05
    // for shoes and 0.02 for scale she is raised by 0.07 and the capsule centre drops by 0.07
    // within her, so the capsule keeps its height above the floor.
    if (engine::nav_agent* a = agent()) a->base_offset = shoes_offset + scale_offset;
    if (auto* capsule = owner().get<engine::capsule_collider>())
        capsule->center = {0.0f, caps_center - shoes_offset - scale_offset, 0.0f};
}

void cs_chara::on_fixed_update() {
    // The tick fires on the step that brings the counter from 1 to 0; a counter resting at 0 fires
    // nothing. The tick must therefore leave a new count behind, which f_idle_cadence ensures at
    // its end.
    if (idle_counter >= 1 && --idle_counter == 0) f_idle_tick();
    f_scan();
    f_extra_gravity();
    // Runs 5, 4, 3, 2, 1, 0 and back to 5, so the mood is worked out on one step in six. The kiss
    // window is counted on each step and before the mood, which then sees the updated counter.
    if (--mood_counter < 0) mood_counter = 5;
    f_kiss_window();
    if (mood_counter == 0) f_mood_step();
    f_icons();
    f_walkto_step();
    f_footsteps();
    f_water_and_splashes();
    f_level_ride();
}

// Both needs stay between -50 and 150, so neither a long fast nor overeating builds up without
// end.
void cs_chara::f_food_decrease() {
    gstats* her = partner();
    if (!her) return;
    her->food = std::clamp(her->food - need_fall, -50.0f, 150.0f);
    her->drink = std::clamp(her->drink - need_fall, -50.0f, 150.0f);
    // The figures are redrawn only while her stats panel is open.
    if (cs_main::gui_state == "stats_chara")
        if (cs_main* m = cs_main::manager()) m->f_chara_stats();
}

// The steps compete for idle_counter. Eating comes first, then the hungry pose, and the ordinary
// cadence acts only if both left the counter at 0.
void cs_chara::f_idle_tick() {
    if (cs_main::player.mode == mode_created_girl) f_food_decrease();
    engine::object* bench = cs_main::bench_spot.get();
    // Turns a meal on the ground or at a desk into "eat" behavior, provided the bench in use is
    // the one she is at. f_eat reads it later in this same tick.
    if (cs_main::gui_state == "eat" &&
        (sit_state == posture::on_ground || sit_state == posture::at_desk) && bench &&
        f_check_bench(false) == bench)
        behavior = "eat";
    engine::object* avatar = player();
    // On a shared bench her day score sets the distance. Below 1 and nearer than 0.6 she slides by
    // -0.38; above 10 and farther than 0.5 she slides by +0.38. From 1 to 10 she stays put, and a
    // missing record counts as 0.
    if (sit_state == posture::seated && cs_body::sit_state == posture::seated && bench &&
        bench->name == "trigger_bench" && cs_main::gui_state == "none" && avatar) {
        const gstats* her = partner();
        const float d = engine::distance(transform().position(), avatar->transform().position());
        const float s = her ? her->dayscore : 0.0f;
        if (d < 0.6f && s < 1.0f)
            f_bench_move(-0.38f);
        else if (d > 0.5f && s > 10.0f)
            f_bench_move(0.38f);
    }
    f_eat();
    if (cs_main::gui_state != "date" && cs_main::gui_state != "kiss" &&
        sit_state != posture::final_scene) {
        if (auto* looks = owner().get<cs_customize>()) {
            const std::string& e = looks->emotion_state;
            bool differ = false;
            // True when exactly one of mood and face is the given name. Mood "hungry" with face
            // "std" differs; mood "kiss" with face "std" does not, because f_mood_face handles
            // that one.
            for (const char* m : {"hungry", "angry", "overeat"})
                differ = differ || ((mood == m) != (e == m));
            if (looks->emotion_counter == 0 && differ) looks->f_reset_emotion(0);
            // Read after the possible reset, so a face that has just turned hungry bows her head
            // in the same tick. Idle state 2 keeps f_head_look from overwriting the bowed head.
            if (looks->emotion_state == "hungry" && idle_counter == 0) {
                head_rot_target = {15.0f, 0.0f, 0.0f};
                chest_rot_target = engine::vec3(0.0f);
                idle_state = 2;
                idle_counter = 230;
            }
        }
    }
    f_idle_cadence();
}

// Alternates rest and pose. A running pose ends and 300 to 700 steps of rest follow; from rest a
// new pose begins and is held for 150 to 250. During a kiss the count goes on, but a running pose
// is not stopped and no free pose begins.
void cs_chara::f_idle_cadence() {
    if (idle_counter != 0) return;
    const bool kiss = cs_main::gui_state == "kiss";
    if (idle_state != 0) {
        idle_counter = engine::random::range(300, 700);
        if (!kiss) f_idle_stop();
        return;
    }
    idle_counter = engine::random::range(150, 250);
    if (sit_state == posture::ending_scene)
        f_idle_begin("head");
    else if (sit_state == posture::deck_chair || sit_state == posture::in_bed)
        f_idle_begin("sleep");
    else if (!kiss)
        f_idle_begin("free");
}

engine::object* cs_chara::held() const {
    const auto* clothes = owner().get<cs_clothes>();
    return clothes ? clothes->obj_hold.get() : nullptr;
}

// The hand decides which way she eats: the dish at a seat needs an empty hand, the other path
// needs something in it. Held things that are not food only make her look down at them.
void cs_chara::f_eat() {
    engine::object* hold = held();
    if (posture::any_of(sit_state, {posture::seated, posture::at_desk, posture::on_ground}) &&
        behavior == "eat" && !hold) {
        f_bite_at_seat();
        return;
    }
    if (!hold) return;
    gstats* her = partner();
    // "0" marks an empty slot. Otherwise the first three characters are the category, so
    // "31002/80/2" gives "310" and is eaten from the hand.
    const std::string item = her ? her->equip[hand_slot] : std::string("0");
    const std::string cat = item == "0" ? std::string("0") : item.substr(0, 3);
    if (cat == "300" || cat == "310") {
        f_bite_from_hand(hold->name);
    } else if (one_of(hold->name,
                      {"obj_phone", "pf_phone2", "obj_book_hold", "obj_pencil", "pf_ema"})) {
        // The lock lets f_eyes go on setting her eye target while idle state 2 keeps the head
        // bowed.
        if (obj_look_target) look_target_lock = 1;
        head_rot_target = {15.0f, 0.0f, 0.0f};
        chest_rot_target = engine::vec3(0.0f);
        idle_state = 2;
        idle_counter = 230;
    }
}

// Takes one portion from the dish in front of her. The pointer starts at the first item of storage
// rack 2 and moves to a café slot at a trigger_2desk, so the reduced value is written back where
// it was read.
void cs_chara::f_bite_at_seat() {
    std::string* dish = &cs_main::storage.racks[2].items[0];
    engine::object* bench = cs_main::bench_spot.get();
    if (bench && bench->name == "trigger_2desk" && bench->parent())
        if (auto* top =
                engine::component_on<cs_spawn_top>(bench->parent()->find_child("obj_spawn_top"))) {
            const int slot = top->array_id;
            // A slot number out of range leaves the storage dish in place.
            if (slot >= 0 && slot < static_cast<int>(cs_cafe::cafe_array.size()))
                dish = &cs_cafe::cafe_array[static_cast<std::size_t>(slot)];
        }
    // The empty dish is tested first, so that it does not log a warning about unknown food.
    if (*dish == "0" || !known_food(*dish)) return;
    const portions p = parse_food(*dish);
    // The meal ends on the bite after the last portion: a fresh dish gives three bites, and the
    // fourth call comes here.
    if (p.left < 1) {
        cs_message::f_gui_message("dinnerend");
        if (cs_main* m = cs_main::manager()) m->f_dinner_end();
        return;
    }
    // Kept because the dish is rewritten next, while the icon and the food effect need the value
    // from before the bite. "31002/80/3" becomes "31002/80/2", and a bare "31002" becomes
    // "31002/100/2".
    const std::string before = *dish;
    *dish = uid_of(before) + "/" + std::to_string(p.quality) + "/" + std::to_string(p.left - 1);
    idle_counter = engine::random::range(200, 220);
    // Has to come before f_hand_eat, since stopping clears the idle state and head target which
    // that call sets.
    if (idle_state != 0) f_idle_stop();
    f_hand_eat();
    start_routine(f_ico_alert(before));
}

void cs_chara::f_bite_from_hand(const std::string& held_name) {
    gstats* her = partner();
    if (!her) return;
    // A reference into her record, so the assignments below change what she holds without a
    // separate save.
    std::string& slot = her->equip[hand_slot];
    if (!known_food(slot)) return;
    const portions p = parse_food(slot);
    if (p.left < 1) {
        // Clears the record and then the hand. If her inventory is open, the cell for slot "900"
        // is updated too, or it would go on showing the eaten food.
        slot = "0";
        hand_empty();
        if (cs_main::gui_state == "inv_chara")
            for (engine::object* o : world().find_all_with_tag("tag_inv_cell"))
                if (auto* cell = o->get<cs_inv_cell>();
                    cell && !cell->cell_slot.empty() && cell->cell_slot[0] == "900") {
                    cell->cell_value = slot;
                    cell->f_set_sprite(slot);
                }
        return;
    }
    const std::string before = slot;
    slot = uid_of(before) + "/" + std::to_string(p.quality) + "/" + std::to_string(p.left - 1);
    start_routine(f_ico_alert(before));
    // Used for held food that neither list below names.
    const char* state = "metarig|EatOrange";
    if (one_of(held_name,
               {"obj_cola", "obj_ikayaki", "obj_pet_open", "obj_icecream", "obj_icecream1",
                "obj_crepe", "obj_crepe1", "obj_kakigoori", "obj_mikan", "obj_banana"}))
        state = "metarig|DrinkCup";
    else if (one_of(held_name,
                    {"obj_taiyaki", "obj_onigiri", "obj_pocky", "obj_yakibox", "obj_jar"}))
        state = "metarig|EatTaiyaki";
    if (engine::animator* a = anim(); a && a->has_state(state, 1)) a->play(state, 1, 0.0f);
    if (obj_look_target) look_target_lock = 1;
    idle_state = 2;
    chest_rot_target = engine::vec3(0.0f);
    // These four tip her head to -10 degrees instead of the usual 10.
    const bool down =
        one_of(held_name, {"obj_pet_open", "obj_icecream1", "obj_banana", "obj_ikayaki"});
    head_rot_target = {down ? -10.0f : 10.0f, 0.0f, 0.0f};
    // Spaces the bites: the next idle tick comes after this count and bites again if she still
    // holds food. The head returns earlier or later by its own two-second timer.
    idle_counter = engine::random::range(200, 220);
    start_routine(f_idle_stop_delay(2.0f));
}

void cs_chara::f_hand_eat() {
    if (engine::animator* a = anim(); a && a->has_state("metarig|HandEat", 3))
        a->cross_fade("metarig|HandEat", 0.3f, 3);
    idle_state = 2;
    head_rot_target = {10.0f, 0.0f, 0.0f};
}

// An empty hand is looked up under the name "none", so the pose is skipped unless the one-hand
// list contains that word.
void cs_chara::f_hand() {
    if (sit_state != posture::standing && sit_state != posture::final_scene) return;
    engine::object* hold = held();
    const std::string name = hold ? hold->name : std::string("none");
    bool onehand = false;
    for (const std::string& n : cs_main::holds_onehand) onehand = onehand || n == name;
    if (!onehand) return;
    if (engine::animator* a = anim(); a && a->has_state("metarig|Hand", 3))
        a->cross_fade("metarig|Hand", 0.3f, 3);
}

// The value is taken by copy because the routine outlives its caller and the dish or slot changes
// in the meantime. Sound, icon and effect all wait for the same delay.
engine::routine cs_chara::f_ico_alert(std::string tmp_food) {
    if (tmp_food == "0") co_return;
    const std::string full = tmp_food;
    const std::string uid = uid_of(tmp_food);
    const std::string cat = uid.substr(0, 3);
    co_await engine::wait_seconds(cat == "330" ? 0.7f : 1.0f);
    if (engine::audio_source* src = audio_src.get()) {
        if (cat == "300" && sfx_sip) src->play_one_shot(sfx_sip, 1.0f);
        if ((cat == "310" || cat == "330") && sfx_bite) src->play_one_shot(sfx_bite, 1.0f);
    }
    if (const engine::object* tpl = pf_ico_alert.get(); tpl && obj_h_dummy) {
        const engine::vec3 at = obj_h_dummy->transform().position() + engine::vec3(0, 0.3f, 0);
        if (engine::object* ico = world().instantiate(*tpl, at, transform().rotation())) {
            ico->set_parent(&owner(), true);
            if (auto* alert = ico->get<cs_ico_alert>()) {
                alert->item_id = uid;
                alert->kind = "food";
            }
        }
    }
    // Runs even when the sound or the icon could not be made, and gets the full value with quality
    // and portions.
    if (cs_main* m = cs_main::manager()) m->f_food_effect(full, 1);
}

void cs_chara::f_kiss_window() {
    const bool quiet = cs_main::gui_state == "date" || cs_main::gui_state == "kiss";
    // Each close costs one intimacy point and ends her waiting. The flag only decides whether she
    // also says so.
    auto close = [](bool say) {
        if (say) cs_message::f_gui_message("baka");
        cs_main::f_intimacy_effect(-1.0f);
        cs_main::kiss_counter = 0;
        if (behavior == "wait") behavior = "follow";
    };
    // Tested at 1, before the countdown, so that running out is charged once; a counter resting at
    // 0 would otherwise cost a point on every step. Closing sets it to 0, which also skips the
    // distance test below.
    if (cs_main::kiss_counter == 1) close(!quiet);
    if (cs_main::kiss_counter > 0) {
        --cs_main::kiss_counter;
        engine::object* avatar = player();
        if (avatar &&
            engine::distance(avatar->transform().position(), transform().position()) > kiss_leave)
            close(true);
    }
}

void cs_chara::f_mood_step() {
    if (cs_main::gui_state == "date" || cs_main::gui_state == "kiss" ||
        sit_state == posture::final_scene)
        return;
    gstats* her = partner();
    if (!her) return;
    auto* looks = owner().get<cs_customize>();
    const std::string pose_shape = looks ? looks->pose_shape : std::string("none");
    const bool hungry = cs_main::f_check_hungry(25);
    // Hunger wins over excess: if she counts as hungry, a drink value of 120 does not make her
    // overeat.
    const bool overeat = !hungry && (her->food > 100.0f || her->drink > 100.0f);
    // kissready stays at 1 after this, so the window is not opened here again once it has run out.
    if (her->kissready == 0 && her->dayscore > 15.0f && her->score > 100.0f) {
        her->kissready = 1;
        cs_main::kiss_counter = kiss_window;
    }
    bool camera = false;
    if (cs_main::gui_state == "phone_zoom")
        if (cs_camera* cam = main_camera()) {
            engine::raycast_hit hit;
            engine::transform& t = cam->transform();
            // The nearest hit within 3.5 units must be the block on her head; anything else in
            // front of it means she is not in the picture.
            camera = world().system<engine::physics_world>().raycast(
                         {t.position(), t.forward()}, hit, 3.5f,
                         engine::all_layers_but({8, 11, 12, 13, 15, 19}),
                         engine::query_triggers::include) &&
                     hit.collider && hit.collider->owner().name == "obj_chara_block";
        }
    // The order sets the priority. A count of 1 closes on the next step, so it no longer makes a
    // kiss mood.
    if (cs_main::kiss_counter >= 2)
        mood = "kiss";
    else if (hungry)
        mood = "hungry";
    else if (her->dayscore < 0.0f)
        mood = "angry";
    else if (camera)
        mood = "camera";
    else if (overeat)
        mood = "overeat";
    else
        mood = "std";
    f_mood_face(pose_shape);
}

// Changes the face only when it does not fit the mood. A change refused during a transition or the
// cooldown is not stored; a later mood step tries again.
void cs_chara::f_mood_face(const std::string& pose_shape) {
    engine::animator* a = anim();
    auto* looks = owner().get<cs_customize>();
    if (!a || !looks) return;
    const engine::anim_state_info now = a->current_state(0);
    const bool ok = (now.is_tag("tag_idle") || now.is_tag("tag_rotate")) &&
                    (sit_state == posture::standing || sit_state == posture::seated);
    const bool can = !a->is_in_transition(0) && anim_cooldown == 0;
    auto change = [&](const char* id) {
        if (!can) return;
        if (id)
            looks->f_emotion(id);
        else
            looks->f_reset_emotion(0);
        start_routine(f_anim_cooldown());
    };
    // A "shy" face is accepted for the kiss mood as well and is not replaced.
    if (ok && mood == "kiss" && pose_shape != "kiss" && pose_shape != "shy") {
        change("kiss");
        return;
    }
    // Also drops the kiss face when she leaves the idle or turning animation, even if the mood is
    // still "kiss".
    if (!(ok && mood == "kiss") && pose_shape == "kiss") {
        change("std");
        return;
    }
    if (ok && mood == "camera" && pose_shape != "camera")
        change("camera");
    else if (pose_shape == "camera")
        change(nullptr);
}

// Holds off further face changes for half a second after one has begun.
engine::routine cs_chara::f_anim_cooldown() {
    anim_cooldown = 1;
    co_await engine::wait_seconds(0.5f);
    anim_cooldown = 0;
}

void cs_chara::f_icons() {
    if (sit_state == posture::in_bed || sit_state == posture::deck_chair)
        f_ico_spawn("zzz");
    else if (mood == "kiss" && cs_main::kiss_counter >= 1)
        f_ico_spawn("heart");
    else if (mood == "overeat")
        f_ico_spawn("bubble");
}

// The counter runs through 26 calls, and only the call that reaches 5 may make an icon, if a
// random draw agrees. "chuu" skips both tests and appears at once, a little in front of her face.
void cs_chara::f_ico_spawn(const std::string& kind) {
    ico_spawn_counter = ico_spawn_counter < 25 ? ico_spawn_counter + 1 : 0;
    const engine::object* tpl = pf_ico_alert.get();
    if (!tpl) return;
    engine::vec3 at;
    if (kind == "chuu") {
        if (!head_bone) return;
        engine::transform& h = head_bone->transform();
        at = h.position() +
             engine::vec3(engine::random::range(-0.1f, 0.1f), 0.3f,
                          engine::random::range(-0.1f, 0.1f)) +
             h.forward() * 0.1f;
    } else {
        if (ico_spawn_counter != 5 || engine::random::range(0, 2) != 1 || !obj_h_dummy) return;
        at = obj_h_dummy->transform().position() + engine::vec3(engine::random::range(-0.1f, 0.1f),
                                                                0.2f,
                                                                engine::random::range(-0.1f, 0.1f));
    }
    if (engine::object* ico = world().instantiate(*tpl, at, transform().rotation()))
        if (auto* alert = ico->get<cs_ico_alert>()) alert->kind = kind;
}

// Has the same cost as walking out of the kiss window, but applies whether or not a window is
// open.
void cs_chara::f_hit() {
    if (sit_state == posture::final_scene) return;
    cs_message::f_gui_message("baka");
    cs_main::f_intimacy_effect(-1.0f);
    cs_main::kiss_counter = 0;
    if (behavior == "wait") behavior = "follow";
}

void cs_chara::on_collision_enter(const engine::collision& c) {
    engine::object* other = c.game_object.get();
    if (!other || other->name != "obj_wball") return;
    // The ball is removed before the reaction, so it cannot hit twice, and it goes even in the
    // final scene, where f_hit does nothing.
    world().destroy(other);
    f_hit();
}

engine::routine cs_chara::f_idle_stop_delay(float seconds) {
    co_await engine::wait_seconds(seconds);
    f_idle_stop();
}

}  // namespace game
