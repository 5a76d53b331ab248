// The avatar's hand business: the slow tick that takes bites of a meal at the table or of what
// is in the hand and keeps the head on a held phone or book, the small hand gestures other
// parts ask for, opening doors with their locks and keys, and getting the body pillow back into
// the hand when it went missing.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/items/cs_inv_cell.h"
#include "game/items/cs_spawn_top.h"
#include "game/looks/cs_clothes.h"
#include "game/town/cs_cafe.h"
#include "game/world/cs_door.h"

namespace game {

namespace {

constexpr int look_at_hold_steps = 230;  // physics steps the head stays on a held phone or book
constexpr float hand_fade = 0.3f;        // seconds

bool named(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

bool one_handed(const std::string& name) {
    const auto& list = cs_main::holds_onehand;
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A food's value is its uid, quality and portions, joined by slashes in that order; 100 and 3 are
// the fallbacks for the last two.
struct food {
    std::string uid;
    int quality = 100;
    int portions = 3;
};

food parse_food(const std::string& value) {
    return {std::string(item_value::uid(value)), item_value::field(value, 1, 100),
            item_value::field(value, 2, 3)};
}

// Writes just these three fields, so anything further in the old value is dropped. A bite turns a
// value ending in /100/3 into one ending in /100/2.
std::string food_value(const food& f, int portions) {
    return f.uid + "/" + std::to_string(f.quality) + "/" + std::to_string(portions);
}

}  // namespace

// An empty hand gives "none", so callers can compare names without a null test.
std::string cs_body::held_name() {
    engine::object* held = held_object();
    return held ? held->name : std::string("none");
}

void cs_body::f_hand() {
    if (wgun <= 1 && sit_state == posture::standing && one_handed(held_name()))
        f_play_on("metarig|Hand", 3, hand_fade);
}

void cs_body::f_hand_eat() {
    f_play_on("metarig|HandEat", 3, hand_fade);
    idle_state = 2;
    head_rot_target = {10.0f, 0.0f, 0.0f};
}

// Only the gesture depends on the desk and a one-handed item; the pencil sound is asked for either
// way.
void cs_body::f_hand_write() {
    if (sit_state == posture::at_desk && one_handed(held_name()))
        f_play_on("metarig|HandWrite", 3, hand_fade);
    f_tool_sound(&cs_sfx::sfx_pencil);
}

void cs_body::f_ball_use() { f_play_on("metarig|UseBall", 4); }

// Counts down one per physics step and acts on reaching 0, so a counter of 200 acts on the 200th
// step. A negative counter would neither count nor act.
void cs_body::f_idle_tick() {
    if (idle_counter >= 1) --idle_counter;
    if (idle_counter != 0) return;
    f_food_decrease();
    const bool at_table =
        posture::any_of(sit_state, {posture::seated, posture::at_desk, posture::on_ground});
    const std::string& held = cs_main::player.equip[hand_slot];
    if (at_table && cs_main::gui_state == "eat" && held == "0")
        f_table_bite();
    else if (held != "0" && !f_hand_bite())
        return;  // the head stays on what is held
    // A bite has set a new counter by now. One still at 0 means nothing was eaten, whether the
    // plate was empty, the food was used up or the held thing is no food, and the idle looks start
    // over.
    if (idle_counter == 0) f_idle_restart();
}

// A bite of the meal served at the table; the player's record eats it only without a partner
// who eats it herself.
void cs_body::f_table_bite() {
    // The meal is the first item of rack 2, unless the avatar sits at a desk whose spawn top
    // points into the cafe's array.
    std::string* slot = &cs_main::storage.racks[2].items[0];
    bool cafe = false;
    engine::object* seat = cs_main::bench_spot.get();
    if (seat && seat->name == "trigger_2desk" && seat->parent())
        if (auto* top =
                engine::component_on<cs_spawn_top>(seat->parent()->find_child("obj_spawn_top"))) {
            // A negative id becomes a huge unsigned number, fails the bounds check below and
            // leaves the rack's slot in use.
            const auto i = static_cast<std::size_t>(top->array_id);
            if (i < cs_cafe::cafe_array.size()) {
                slot = &cs_cafe::cafe_array[i];
                cafe = true;
            }
        }
    if (*slot == "0") return;
    const food f = parse_food(*slot);
    if (f.portions >= 1) {
        idle_counter = engine::random::range(200, 220);
        // f_hand_eat comes after the stop, so the idle state and head pitch it sets are the ones
        // that stand.
        f_idle_stop();
        f_hand_eat();
        // The routine takes its own copy of the value, so the portion written back below does not
        // change what it shows.
        start_routine(f_ico_alert(*slot));
    }
    const int gfref = cs_main::player.gfref;
    // The avatar always makes the eating gesture, but portions are counted here only when eating
    // alone, with the pillow, or in story mode away from the cafe.
    const bool own = gfref == no_partner || gfref == pillow_partner ||
                     (!cafe && cs_main::player.mode == mode_story);
    if (!own) return;
    // Dinner ends one tick after the last bite: 3 portions are stored as 2, 1 and 0 over three
    // bites, and the fourth tick finds 0 and closes the meal.
    if (f.portions < 1) {
        if (cs_main* m = cs_main::manager()) {
            m->f_dinner_pillow();
            m->f_dinner_end();
        }
        return;
    }
    *slot = food_value(f, f.portions - 1);
}

// A sip or bite of what is in the hand; false when the head is to stay on the held thing.
bool cs_body::f_hand_bite() {
    // A reference into the player's record: every write to it below changes the equipped item
    // itself.
    std::string& held = cs_main::player.equip[hand_slot];
    const std::string name = held_name();
    // The phone is told by its object's name, which keeps it out of the food branch whatever value
    // the slot holds.
    const std::string category =
        name == "obj_phone" ? "900" : std::string(item_value::category(held));
    const food f = parse_food(held);
    auto* clothes = owner().get<cs_clothes>();
    if (category == "300" || category == "310") {
        // Used-up food stays in the hand until the tick after its last portion. The slot is
        // emptied first, so the inventory cell redrawn below already gets "0".
        if (f.portions < 1) {
            held = "0";
            if (clothes) clothes->f_change_hold("0");
            if (cs_main::gui_state == "inv_player")
                for (engine::object* cell : world().find_all_with_tag("tag_inv_cell"))
                    if (auto* c = cell->get<cs_inv_cell>();
                        c && !c->cell_slot.empty() && c->cell_slot[0] == "900")
                        c->f_set_sprite(held);
            return true;
        }
        // Copied before the slot is overwritten, because the icon is chosen from the value as it
        // was before this bite.
        const std::string was = held;
        held = food_value(f, f.portions - 1);
        start_routine(f_ico_alert(was));
        // The animation goes by the model's name; food in neither list falls back to EatOrange.
        f_play_on(
            named(name, {"obj_cola", "obj_ikayaki", "obj_pet_open", "obj_icecream", "obj_icecream1",
                         "obj_crepe", "obj_crepe1", "obj_kakigoori", "obj_mikan", "obj_banana"})
                ? "metarig|DrinkCup"
            : named(name, {"obj_taiyaki", "obj_onigiri", "obj_pocky", "obj_yakibox", "obj_jar"})
                ? "metarig|EatTaiyaki"
                : "metarig|EatOrange",
            1);
        if (obj_look_target) look_target_lock = 1;
        idle_state = 2;
        chest_rot_target = engine::vec3(0.0f);
        const bool back =
            named(name, {"obj_pet_open", "obj_icecream1", "obj_banana", "obj_ikayaki"});
        head_rot_target = {back ? -10.0f : 10.0f, 0.0f, 0.0f};
        idle_counter = engine::random::range(200, 220);
        start_routine(f_idle_stop_delay(1.5f));
        return true;
    }
    // Some things hold the gaze only in context: the tomato during a kiss, the broom and the
    // watering can while their own tool code is active.
    const bool looked_at = named(name, {"obj_phone", "pf_phone2", "obj_book_hold", "obj_pencil",
                                        "pf_ema", "pf_photo"}) ||
                           (name == "obj_tomato" && cs_main::gui_state == "kiss") ||
                           (name == "pf_broom" && wgun == 4) || (name == "pf_wcan" && wgun == 5);
    // True here does not mean a bite was taken: the counter is still 0, so f_idle_tick restarts
    // the idle looks.
    if (!looked_at) return true;
    if (obj_look_target) look_target_lock = 1;
    head_rot_target = {15.0f, 0.0f, 0.0f};
    idle_state = 2;
    // With the counter set and false returned, f_idle_tick skips the restart, and this look is
    // renewed 230 steps later if the thing is still held.
    idle_counter = look_at_hold_steps;
    return false;
}

void cs_body::f_door_open(engine::ref<engine::object> action_trigger) {
    engine::object* spot = action_trigger.get();
    auto* door = engine::component_on<cs_door>(spot ? spot->parent() : nullptr);
    if (!door) return;
    // In these two states the request is dropped before the hand gesture, so nothing moves or
    // sounds.
    if (door->door_state == 1 || door->door_state == 3) return;
    f_hand();
    // door_lock is "0" for unlocked, "1" for locked with no key that fits, and otherwise the uid
    // of the key. A door with no travel is reported as locked as well.
    if (door->move_target == 0.0f || door->door_lock == "1") {
        cs_message::f_gui_message("doorlock");
        f_tool_sound(&cs_sfx::sfx_locked);
        return;
    }
    if (door->door_lock == "0") {
        door->f_door();
        f_tool_sound(&cs_sfx::sfx_door);
        return;
    }
    const std::string key = door->door_lock;
    cs_main* m = cs_main::manager();
    const std::string name = m ? m->f_item_name(key) : key;
    // The bag slot that holds the key is the one used up, whatever fields the key carries.
    for (std::string& slot : cs_main::storage.inventory) {
        if (slot == "0" || item_value::uid(slot) != key) continue;
        // The key is spent and its slot becomes empty. The door is only unlocked here; it takes
        // another call, which then finds "0", to open it.
        slot.assign(1, '0');
        cs_message::f_gui_message("useditem", name);
        door->door_lock = "0";
        f_tool_sound(&cs_sfx::sfx_unlock);
        return;
    }
    // Reached only when no bag slot held the key; the name shown is the raw key when there is no
    // manager to look it up.
    cs_message::f_gui_message("needitem", name);
    f_tool_sound(&cs_sfx::sfx_locked);
}

// Acts only in pillow mode outside VR. A pillow lying in the world is removed first, so that the
// one put back in the hand does not become a second one.
void cs_body::f_pillow_restore() {
    if (cs_main::player.mode != mode_pillow || cs_main::vr != vr_none) return;
    if (engine::object* pillow = world().find("pf_pillow"))
        world().destroy(engine::ref<engine::object>(pillow));
    const std::string& value = cs_main::player.pillow;
    // Compares whole values, not just uids. If the bag, the equipment or any rack has the pillow,
    // the hand is left as it is.
    auto holds = [&](const auto& slots) {
        return std::find(slots.begin(), slots.end(), value) != slots.end();
    };
    if (holds(cs_main::storage.inventory) || holds(cs_main::player.equip)) return;
    for (const auto& rack : cs_main::storage.racks)
        if (holds(rack.items)) return;
    // The slot is the record and f_change_hold the visible side, so both are set to the same
    // value.
    cs_main::player.equip[hand_slot] = value;
    if (auto* clothes = owner().get<cs_clothes>()) clothes->f_change_hold(value);
}

}  // namespace game
