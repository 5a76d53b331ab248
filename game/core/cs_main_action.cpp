// The action button: reads the interaction spot the avatar's scan found, refuses what the
// player cannot do now (too tired, the girlfriend too hungry, rain, seated, in a minigame)
// and runs the spot's kind: a panel, a pickup, a seat, a ride, a minigame, or a yes/no
// question whose answer the request dispatcher carries out. Also the nudity test the
// patrols share and the invitation of a townsgirl.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/text.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/class_deepchild.h"
#include "game/dialogue/cs_alerter.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/dialogue/cs_trigger_menu.h"
#include "game/dialogue/ui_bridge.h"
#include "game/interaction/cs_action.h"
#include "game/items/cs_gui_inv.h"
#include "game/items/cs_spawn_top.h"
#include "game/looks/cs_clothes.h"
#include "game/minigames/cs_gui_kiss.h"
#include "game/minigames/cs_gui_ufo.h"
#include "game/minigames/cs_hideseek.h"
#include "game/town/cs_cafe.h"
#include "game/town/cs_cook_btn.h"
#include "game/town/cs_cook_spot.h"
#include "game/town/cs_npc.h"
#include "game/town/cs_screen.h"
#include "game/world/cs_door.h"
#include "game/world/cs_fruit.h"
#include "game/world/cs_rope.h"

namespace game {

namespace {

// Index of the finished dish in a 20-item cooking array. The cooking kinds refuse to start while
// this slot is not "0", and empty_display_slot clears it when the dish is taken.
constexpr int cook_result_slot = 9;
// Passed to f_check_hungry for spots that cost 2 or more stamina.
constexpr int hungry_level = 50;
constexpr float salon_reach = 10.0f;  // units between the avatar and the created girl

using engine::object;
using obj_ref = engine::ref<object>;

// Turns a possibly null pointer into a ref, so a failed lookup becomes an empty ref.
obj_ref ref_to(object* o) { return o ? obj_ref(o) : obj_ref(); }

object* named(std::string_view name) { return engine::world::current().find(name); }

// Accepts a null object and returns null for it, so lookups can be nested without a check at each
// step.
object* child_of(object* o, std::string_view path) { return o ? o->find_child(path) : nullptr; }

object* grandparent(object& o) { return o.parent() ? o.parent()->parent() : nullptr; }

bool is_one_of(std::string_view v, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), v) != set.end();
}

// Reduces the equipped value to its uid, the form the item requirements are written in. The slot
// is used as an index without a range check, so pass only the slot constants.
std::string uid_in(int slot) {
    return std::string(item_value::uid(cs_main::player.equip[static_cast<std::size_t>(slot)]));
}

std::string held_uid() { return uid_in(hand_slot); }

// "0" marks an empty slot and comes back unchanged without going through item_value, so an empty
// slot never matches a real category such as "902".
std::string category_of(const std::string& value) {
    return value == "0" ? std::string("0") : std::string(item_value::category(value));
}

std::string held_category() { return category_of(cs_main::player.equip[hand_slot]); }

bool hand_empty() { return cs_main::player.equip[hand_slot] == "0"; }

// Being present is not enough: a girlfriend who is walking to a spot, hiding or otherwise busy
// does not count as company for a date, a game or the kiss stick.
bool she_follows(const cs_main& m) {
    return girlfriend_present(m) && cs_chara::behavior == "follow";
}

void say(std::string_view key) { cs_message::f_gui_message(key); }

// What one press of the button works on.
struct press {
    press(cs_main& manager, object& at) : m(manager), spot(at) {}

    cs_main& m;
    object& spot;
    // Stays in place when the spot has no cs_action. Neither table has a row of this name, so such
    // a press by a standing avatar in free play ends in the "noaction" message.
    std::string kind = "noaction";
    // "0" means the spot gives nothing; f_action_btn also maps an empty obtain field to it, so
    // rows need to test for one value only.
    std::string item = "0";
    std::string message;
    int cost = 0;
    // The object the spot's cs_action names as its parent_obj, such as the townsperson behind an
    // npc spot. It may be null.
    object* owner = nullptr;

    cs_body* body() const { return component_on<cs_body>(m.obj_player); }
    void hand() const {
        if (cs_body* b = body()) b->f_hand();
    }
    void sit() const {
        if (cs_body* b = body()) b->f_sit();
    }
    void need(const char* uid) const { cs_message::f_gui_message("needitem", m.f_item_name(uid)); }
    // Stores the request and asks the event question at this spot's cost.
    void ask(const char* key, const char* ev, const char* s1, const char* s2 = nullptr) const {
        cs_main::date_spot = obj_ref(&spot);
        // Names what a "yes" stands for. It is stored together with the spot before the question
        // is raised, because the answer arrives after this press has ended and the press object is
        // gone.
        cs_main::req_action = key;
        cs_message::f_event_req(ev, cost, s1, s2, nullptr);
    }
    // An inventory screen of that kind.
    void opens(const std::string& screen) const {
        // Any state other than "none" or "nogui" makes f_action_btn return at once, so setting it
        // also blocks further presses while the screen is open.
        cs_main::gui_state = screen;
        // Locks only a free camera, so a lock that another mode already holds is not replaced.
        if (cs_camera::camera_lock == camera_mode::free)
            lock_camera(camera_mode::conversation, m.obj_player);
        inventory(screen);
    }
    // Shows the screen without touching gui_state or the camera. Rows that need a different state
    // name or camera target set those themselves and call this instead of opens.
    void inventory(const std::string& screen) const {
        engine::set_active(m.gui_inv.get(), true);
        if (auto* inv = component_on<cs_gui_inv>(m.gui_inv)) inv->f_inv_appear(screen);
    }
    void lock_if_free() const {
        if (cs_camera::camera_lock == camera_mode::free)
            lock_camera(camera_mode::conversation, m.obj_player);
    }
    // Relies on the scene layout: the display component sits two levels above the spot. Returns
    // null where the spot is nested differently, and callers have to check for that.
    cs_spawn_top* display_above() const { return component_on<cs_spawn_top>(grandparent(spot)); }
};

// Row order matters where run is null: such a row borrows the code of the next row that has some,
// so inserting or moving a row between them changes what the kind does.
struct branch_row {
    std::string_view kind;
    void (*run)(press&);
};

// The curtain's house slot holds uid + "/" + weight (0 closed .. 100 drawn).
void toggle_curtain(press& p) {
    cs_spawn_top* display = p.display_above();
    if (!display) return;
    auto& house = cs_main::storage.house;
    // The id comes from the scene while the house array comes from storage, so it is checked
    // before it is used as an index.
    if (display->array_id < 0 || display->array_id >= static_cast<int>(house.size())) {
        engine::log::warn("curtain spot '", p.spot.name, "': no house slot ", display->array_id);
        return;
    }
    std::string& slot = house[static_cast<std::size_t>(display->array_id)];
    std::string uid = slot;
    int weight = 0;
    // A uid takes five characters, so six is the least length that can hold a separator as well. A
    // shorter slot is taken whole as the uid with weight 0: "abcde" becomes "abcde/100" after the
    // first press.
    if (slot.size() >= 6) {
        uid = slot.substr(0, 5);
        const auto cut = slot.find('/');
        if (cut != std::string::npos) {
            const std::string_view rest = std::string_view(slot).substr(cut + 1);
            // Reads only up to a second slash, if there is one. The leading "0" turns an empty
            // part into "0", so "abcde/" counts as closed.
            const std::string part = "0" + std::string(rest.substr(0, rest.find('/')));
            weight = engine::parse_int_or(part, 0);
        }
    }
    // Only a fully drawn curtain closes; a partial weight is drawn the rest of the way.
    // "abcde/100" becomes "abcde/0", while "abcde/40" becomes "abcde/100". The scene object and
    // the stored slot get the same number, which keeps them in step.
    const int next = weight < 100 ? 100 : 0;
    if (auto* a = p.spot.get<cs_action>()) a->f_curtains(next);
    slot = uid + "/" + std::to_string(next);
}

// The floats that the held body pillow can be seated on, and their seats.
struct float_seat {
    std::string_view uid;
    std::string_view seat;
};
// Matches a float's item uid to the child under the spot's parent that serves as its seat; pickup
// hands that child to f_pillow.
constexpr std::array<float_seat, 3> float_seats{
    {{"90601", "trigger_swimring"}, {"90602", "trigger_swimring2"}, {"90605", "trigger_dolphin"}}};

// Removes a taken item from the array its display stands for, so that it does not remain there
// while the player also has it. array_ref selects the array: both cooking arrays clear the result
// slot, the rack one found by rack_id, while cafe_array clears the table given by array_id. Other
// names leave everything unchanged.
void empty_display_slot(const cs_spawn_top& display) {
    // An index outside the array is ignored without a message.
    auto clear = [](auto& array, int i) {
        if (i >= 0 && i < static_cast<int>(array.size())) array[static_cast<std::size_t>(i)] = "0";
    };
    if (display.array_ref == "cook_array") {
        if (display.rack_id >= 0 &&
            display.rack_id < static_cast<int>(cs_main::storage.racks.size()))
            cs_main::storage.racks[static_cast<std::size_t>(display.rack_id)]
                .items[cook_result_slot] = "0";
    } else if (display.array_ref == "cafecook_array") {
        cs_cafe::cafecook_array[cook_result_slot] = "0";
    } else if (display.array_ref == "cafe_array") {
        clear(cs_cafe::cafe_array, display.array_id);
    }
}

void pickup(press& p) {
    object* parent = p.spot.parent();
    const std::string_view uid = item_value::uid(p.item);
    // With the body pillow in hand, pressing on a float seats the pillow there and leaves the
    // float where it is. For example, item uid 90602 sends the child "trigger_swimring2" to
    // f_pillow. Items that are not floats go on to the normal pickup.
    if (held_category() == "902") {
        for (const float_seat& f : float_seats) {
            if (f.uid != uid) continue;
            p.m.f_pillow(ref_to(child_of(parent, f.seat)));
            return;
        }
    }
    // A float that carries the girl or the pillow cannot be picked up, since its rider is a child
    // in the same hierarchy.
    for (const char* rider : {"trigger_swimring2/obj_chara", "trigger_swimring2/pf_pillow",
                              "trigger_dolphin/obj_chara", "trigger_dolphin/pf_pillow"}) {
        if (child_of(parent, rider)) {
            say("notnow");
            return;
        }
    }
    // f_item_obtain shows its own refusal message, so nothing is said here. It has to succeed
    // before the scene or storage is changed, or a refused item would vanish.
    if (!p.m.f_item_obtain(p.item)) return;
    if (object* grand = grandparent(p.spot)) {
        // A float's pickup effect lives further up the hierarchy, outside the part that is taken
        // away, and is found by name from the great-grandparent.
        if (is_one_of(grand->name, {"trigger_swimring", "trigger_swimring2", "trigger_dolphin"}))
            if (object* above = grand->parent())
                if (engine::transform* fx =
                        class_deepchild::FindDeepChild(above->transform(), "pf_item_obtain"))
                    fx->owner().set_active(true);
        if (auto* display = grand->get<cs_spawn_top>()) empty_display_slot(*display);
    }
    if (auto* fruit = p.spot.get<cs_fruit>()) fruit->f_fruit_update("0");
    // Comes after all other uses of the spot; what follows works on the manager only.
    if (auto* a = p.spot.get<cs_action>()) a->f_destroy();
    p.m.f_hold_update();
}

// The kiss stick: she sits down beside the spot and the avatar walks onto it.
void kiss_stick(press& p) {
    engine::transform& at = p.spot.transform();
    if (she_follows(p.m))
        if (object* chara = p.m.obj_chara.get())
            cs_main::park_companion(*chara, at.position() - at.forward() * 2.2f + at.right() * 1.2f,
                                    at.rotation() * engine::euler(0.0f, -35.0f, 0.0f));
    cs_gui_kiss::kiss_mode = 3;
    // Walks to the spot's position but keeps the avatar's present rotation.
    if (cs_body* b = p.body()) b->f_walkto_spot(at.position(), b->transform().rotation());
    p.m.f_gui_kiss();
}

// The house panel brings the partners back to its return place.
void come_home(press& p) {
    // Without a return_spot child nobody is moved, and the panel still opens.
    object* home = p.spot.find_child("return_spot");
    if (!home) return;
    engine::transform& at = home->transform();
    // A pillow in the hand (result 1) is already with the player; only one left in the world is
    // fetched.
    if (cs_main::player.gfref == pillow_partner && p.m.f_check_pillow() != 1) {
        if (object* pillow = named("pf_pillow")) {
            // The pillow may be seated on a float as its child. It is detached first so that it no
            // longer moves with that float.
            pillow->set_parent(nullptr);
            pillow->transform().set_position_and_rotation(at.position() + at.up() * 0.4f,
                                                          at.rotation());
            // Hands the pillow back to physics: with kinematic off it drops from 0.4 units above
            // the spot, and continuous detection keeps it from passing through the floor. The
            // collider is enabled again for the same landing.
            if (auto* body = pillow->get<engine::rigidbody>()) {
                body->is_kinematic = false;
                body->collision_detection = engine::collision_detection_mode::continuous_dynamic;
                body->interpolation = engine::rigidbody_interpolation::interpolate;
            }
            if (auto* col = pillow->get<engine::collider>()) col->set_enabled(true);
        }
    }
    // A girlfriend lying in bed is left there.
    if (girlfriend_present(p.m) && cs_chara::sit_state != posture::in_bed)
        if (auto* chara = component_on<cs_chara>(p.m.obj_chara)) chara->f_spot_warp(ref_to(home));
}

void serve(press& p) {
    // Tested first because a held pillow also makes the hand non-empty and would otherwise end in
    // "handsfull".
    if (p.m.f_check_pillow() == 1) {
        p.m.f_item_drop_pre(0);
        return;
    }
    // A reference to the hand slot, not a copy. The dish must be written to the table before this
    // is set to "0", or the table would receive "0".
    std::string& held = cs_main::player.equip[hand_slot];
    // During the café job a held item of category 330 is served: it goes to the table's slot, the
    // display is refreshed, the order is completed, and then both the hand slot and the visible
    // held object are cleared.
    if (held_category() == "330" && cs_main::vr == vr_cafe_job) {
        object* parent = p.spot.parent();
        if (auto* display = component_on<cs_spawn_top>(child_of(parent, "obj_spawn_top"))) {
            const int table = display->array_id;
            if (table >= 0 && table < static_cast<int>(cs_cafe::cafe_array.size()))
                cs_cafe::cafe_array[static_cast<std::size_t>(table)] = held;
            display->f_spawn_top();
        }
        if (auto* screen = component_on<cs_screen>(child_of(parent, "obj_screen")))
            screen->f_order_complete();
        held = "0";
        if (auto* clothes = component_on<cs_clothes>(p.m.obj_player)) clothes->f_change_hold("0");
        cs_body* b = p.body();
        cs_sfx* bank = cs_sfx::bank();
        if (b && bank)
            if (auto* src = b->audio_src.get()) src->play_one_shot(bank->clip("sfx_knock"));
        return;
    }
    // Nothing to serve: an empty hand sits down. During the job a hand holding something else does
    // nothing, without a message; outside the job it gets "handsfull".
    if (cs_main::vr == vr_cafe_job || hand_empty()) {
        if (hand_empty()) p.sit();
        return;
    }
    say("handsfull");
}

void cooking_panel(press& p, std::array<std::string, 20>& items, const std::string& screen) {
    // Looks up the hierarchy for the cooking place and ends without a message unless its
    // cook_allow is 1. This comes before any state changes, so a refused press leaves the camera
    // and gui_state alone.
    if (auto* cook = p.spot.get_in_parent<cs_cook_spot>(); !cook || cook->cook_allow != 1) return;
    cs_main::gui_state = screen;
    p.lock_if_free();
    if (object* btn = p.m.owner().find_child("gui_inv/gui_inv_right/gui_cooking/gui_cook_btn"))
        if (auto* cb = btn->get<cs_cook_btn>()) {
            // The button is given the cooking place and a pointer to the caller's array, not a
            // copy. The array must therefore stay where it is in memory while the panel can use
            // it.
            cb->cook_spot = ref_to(p.spot.parent());
            cb->cook_array = &items;
        }
    p.inventory(screen);
}

// Kinds that work in every posture and during minigames.
const std::array<branch_row, 10> any_posture{{
    {"swimup",
     [](press& p) {
         if (cs_body* b = p.body()) {
             b->target_bench = obj_ref(&p.spot);
             b->f_swim_up_pre();
         }
     }},
    {"npc", nullptr},  // shared with "npcgirl" below
    {"npcgirl",
     [](press& p) {
         auto* npc = component_on<cs_npc>(p.owner);
         // The "npc" kind shares this code but skips this step; only a townsgirl met while the
         // player has no partner is disabled and gets the f_gui_tr panel.
         if (p.kind == "npcgirl" && cs_main::player.gfref == no_partner) {
             if (npc) npc->f_npc_disable();
             p.m.f_gui_tr(1);
         }
         // f_gui_invite reads this later to find the girl, so it must be set on each talk.
         cs_main::interact_spot = obj_ref(&p.spot);
         const std::string role = npc ? npc->behavior : std::string();
         // During the café job a customer names the order instead of greeting. The order is read
         // from the screen next to the bench, and "0" falls through to the ordinary line. npc
         // cannot be null here, since a null one gives an empty role.
         if (role == "customer" && cs_main::vr == vr_cafe_job) {
             object* seat = npc->bench_spot.get();
             auto* screen =
                 component_on<cs_screen>(seat ? child_of(seat->parent(), "obj_screen") : nullptr);
             const std::string order = screen ? screen->order_id : std::string("0");
             if (order != "0") {
                 cs_message::f_gui_message("npcorder", p.m.f_item_name(order));
                 return;
             }
         }
         // Results 1 and 2 replace the spot's own line with a reaction to the player or to the
         // girlfriend. Patrols skip the test here and say their line.
         if (role != "patrol") {
             const int nude = p.m.f_check_nude();
             if (nude == 1 || nude == 2) {
                 say(nude == 1 ? "npcnude" : "npcnudechara");
                 return;
             }
         }
         say(p.message);
     }},
    {"water",
     [](press& p) {
         if (!is_one_of(held_uid(), {"90700", "90703"})) {
             say("watersource");
             return;
         }
         if (cs_body* b = p.body()) b->f_wgun_charge();
     }},
    {"message", [](press& p) { say(p.message); }},
    {"curtains",
     [](press& p) {
         p.hand();
         toggle_curtain(p);
     }},
    {"music",
     [](press& p) {
         p.hand();
         auto* src = component_on<engine::audio_source>(p.spot.parent());
         // Checked before the flag is touched, so bgm changes only together with a source that
         // really starts or stops.
         if (!src) return;
         if (cs_main::bgm == 1) {
             cs_main::bgm = 0;
             src->stop();
         } else {
             cs_main::bgm = 1;
             src->play();
         }
     }},
    {"chara", [](press& p) { p.m.f_chara_action(); }},
    {"pillow",
     [](press& p) {
         // The room check applies to a standing avatar only; a true result from f_player_space
         // refuses the kiss.
         if (cs_body::sit_state == posture::standing && p.m.f_player_space("kiss")) {
             say("poslock");
             return;
         }
         if (cs_chara::mood != "kiss") return;
         cs_gui_kiss::kiss_mode = 1;
         p.m.f_gui_kiss();
     }},
    {"hspillow",
     [](press&) {
         if (auto* hs = component_on<cs_hideseek>(named("trigger_hs"))) hs->f_hideseek_win();
     }},
}};

// Kinds for a standing avatar in free play.
const std::array<branch_row, 40> standing{{
    {"obtain",
     [](press& p) {
         if (p.item == "0")
             say("noaction");
         else
             pickup(p);
     }},
    {"suzu",
     [](press& p) {
         object* bell = named("obj_suzu");
         if (!bell) return;
         p.hand();
         if (auto* rope = bell->get<cs_rope>()) rope->f_rope_start();
     }},
    {"grades",
     [](press& p) {
         if (auto* btns = component_on<cs_gui_btns>(p.m.gui_btns)) btns->f_activate("grades");
     }},
    {"wslide",
     [](press& p) {
         // Either swim ring will do, but the message names 90602 when both are missing.
         if (!is_one_of(held_uid(), {"90601", "90602"})) {
             p.need("90602");
             return;
         }
         p.m.f_item_drop_pre(0);
     }},
    {"simkiss",
     [](press& p) {
         if (held_uid() != "32104") {
             p.need("32104");
             return;
         }
         kiss_stick(p);
     }},
    {"hair_player",
     [](press& p) {
         // The posture is read again after sit(). If the avatar is seated by then, the hairstyle
         // panel opens in the same press; otherwise a later press opens it, which f_action_btn
         // lets through for this kind even when seated.
         if (cs_body::sit_state == posture::standing) p.sit();
         if (cs_body::sit_state == posture::seated) p.m.f_hairstyle_player();
     }},
    {"hair_chara",
     [](press& p) {
         object* chara = p.m.obj_chara.get();
         object* player = p.m.obj_player.get();
         // Only the created girl can have her hair done here; any other partner gets "noaction".
         if (!chara || cs_main::player.gfref != created_girl) {
             say("noaction");
             return;
         }
         if (!player || engine::distance(player->transform().position(),
                                         chara->transform().position()) > salon_reach) {
             say("notnow");
             return;
         }
         engine::transform& at = p.spot.transform();
         cs_main::gui_state = "hair_chara";
         lock_camera(camera_mode::conversation, obj_ref(&p.spot));
         const engine::vec3 pos = at.position();
         // Puts the avatar beside the spot, 2 units along world x and -0.5 along world z, at its
         // present height and facing opposite to the spot. The offset uses world axes, so turning
         // the spot does not turn it.
         player->transform().set_position_and_rotation(
             {pos.x + 2.0f, player->transform().position().y, pos.z - 0.5f},
             at.rotation() * engine::euler(0.0f, 180.0f, 0.0f));
         // The target is set before her behavior changes to "walktospot", so she never has that
         // behavior with an older target.
         cs_main::walk_spot = obj_ref(&p.spot);
         cs_chara::behavior = "walktospot";
         // Uses inventory rather than opens because gui_state and the camera, aimed at the spot
         // instead of the player, are already set.
         p.inventory("hair_chara");
     }},
    {"shop", nullptr},
    {"gachapon",
     [](press& p) {
         cs_main::interact_spot = obj_ref(&p.spot);
         cs_main::gui_state = p.kind;
         lock_camera(camera_mode::conversation, p.m.obj_player);
         p.inventory(p.kind);
     }},
    {"gachapon1",
     [](press& p) {
         if (cs_main::mobile) {
             say("noaction");
             return;
         }
         cs_main::interact_spot = obj_ref(&p.spot);
         cs_main::gui_state = "gachapon1";
         lock_camera(camera_mode::conversation, p.m.obj_player);
         p.inventory("gachapon1");
     }},
    {"zoom",
     [](press& p) {
         engine::set_active(p.m.gui_toolbar.get(), false);
         cs_main::gui_state = "zoom";
         object* target = p.spot.find_child("zoom_target");
         if (cs_camera::camera_lock == camera_mode::free && target)
             if (cs_camera* cam = main_camera()) cam->f_zoom_simple(obj_ref(target));
         if (!p.message.empty()) say(p.message);
     }},
    {"ufo",
     [](press& p) {
         engine::set_active(p.m.gui_toolbar.get(), false);
         cs_main::gui_state = "ufo";
         engine::set_active(p.m.gui_ufo.get(), true);
         object* machine = p.spot.parent();
         if (auto* ufo = component_on<cs_gui_ufo>(p.m.gui_ufo)) ufo->f_activate(ref_to(machine));
         object* target = child_of(machine, "zoom_target");
         if (cs_camera::camera_lock == camera_mode::free && target)
             if (cs_camera* cam = main_camera()) cam->f_zoom_spot(obj_ref(target));
     }},
    {"recycle", [](press& p) { p.opens("recycle"); }},
    {"sell", nullptr},
    {"sellsq",
     [](press& p) {
         cs_main::interact_spot = obj_ref(&p.spot);
         // Both selling kinds share the state "sell", while the inventory receives the kind itself
         // and can tell them apart.
         cs_main::gui_state = "sell";
         p.lock_if_free();
         p.inventory(p.kind);
     }},
    {"cooking",
     [](press& p) {
         cs_spawn_top* display = p.display_above();
         const auto racks = static_cast<int>(cs_main::storage.racks.size());
         // The rack number is used as an index below, so a missing display or a number outside the
         // racks is logged and ends the press before rack_id changes.
         if (!display || display->array_id < 0 || display->array_id >= racks) {
             engine::log::warn("cooking spot '", p.spot.name, "': no storage rack above it");
             return;
         }
         cs_main::rack_id = display->array_id;
         cs_main::interact_spot = obj_ref(&p.spot);
         auto& items = cs_main::storage.racks[static_cast<std::size_t>(cs_main::rack_id)].items;
         // A finished dish has to be taken out before the rack can cook again.
         if (items[cook_result_slot] != "0") {
             say("cookremove");
             return;
         }
         cooking_panel(p, items, "cooking");
     }},
    {"cafecook",
     [](press& p) {
         cs_main::interact_spot = obj_ref(&p.spot);
         if (cs_cafe::cafecook_array[cook_result_slot] != "0") {
             say("cookremove");
             return;
         }
         cooking_panel(p, cs_cafe::cafecook_array, "cafecook");
     }},
    {"table",
     [](press& p) {
         cs_main::interact_spot = obj_ref(&p.spot);
         // The table is stored as the bench too. This kind also works while seated, as
         // f_action_btn exempts it from the posture check.
         cs_main::bench_spot = obj_ref(&p.spot);
         if (p.m.f_check_pillow() == 1) {
             p.m.f_item_drop_pre(0);
             return;
         }
         cs_main::gui_state = "table";
         p.inventory("table");
         p.lock_if_free();
     }},
    {"serve", serve},
    {"sit",
     [](press& p) {
         // The pillow test comes before the empty-hand test: a held pillow is put down at the
         // seat, while other held items are refused.
         if (p.m.f_check_pillow() == 1)
             p.m.f_item_drop_pre(0);
         else if (hand_empty())
             p.sit();
         else
             say("handsfull");
     }},
    {"door",
     [](press& p) {
         if (cs_body* b = p.body()) b->f_door_open(obj_ref(&p.spot));
     }},
    {"map",
     [](press& p) {
         const int pillow = p.m.f_check_pillow();
         // 2 and 3 both mean that the pillow partner was left lying in the world. The map stays
         // closed until it is picked up, and the message uses its name.
         if (pillow == 2 || pillow == 3) {
             cs_message::f_gui_message("nopillow", cs_main::girls[pillow_partner].name);
             return;
         }
         p.m.f_gui_simple();
         cs_main::gui_state = "map";
         ui::set_text(child_of(p.m.gui_map.get(), "gui_text"),
                      engine::to_upper_utf8(cs_message::f_gui_string("map")));
         engine::set_active(p.m.gui_map.get(), true);
         if (cs_camera* cam = main_camera()) cam->blur = true;
         cs_sfx::f_gui_sfx("sfx_paper");
     }},
    {"wg",
     [](press& p) {
         // The requirements are tested in turn and the first one missing is named: 90700 in the
         // hand, 90804 in the charm slot, then 90102 in the bag. If an event is already running,
         // the press ends without a message.
         if (held_uid() != "90700") return p.need("90700");
         if (uid_in(charm_slot) != "90804") return p.need("90804");
         const auto& bag = cs_main::storage.inventory;
         if (std::find(bag.begin(), bag.end(), "90102") == bag.end()) return p.need("90102");
         if (cs_main::vr != vr_none) return;
         p.ask("wgreq", "vrgame", "sports");
     }},
    {"tennis",
     [](press& p) {
         if (cs_main::vr != vr_none) return say("notnow");
         if (held_uid() != "90701") return p.need("90701");
         if (cs_main::player.gfref == no_partner) return say("needsomebody");
         // The pillow partner is accepted wherever it is; a girlfriend has to be following, or the
         // press ends without a message.
         if (cs_main::player.gfref != pillow_partner && !she_follows(p.m)) return;
         p.ask("tennisreq", "tennis", "intimacy", "sports");
     }},
    {"100m",
     [](press& p) {
         if (!is_one_of(uid_in(shirt_slot), {"60002", "60003"})) return p.need("60002");
         if (!is_one_of(uid_in(skirt_slot), {"80003", "80004"})) return p.need("80003");
         const float now = cs_main::player.timecount;
         // Both ends are included: a timecount of 9.0 or 11.0 is accepted, 11.2 is not. Clothing
         // is checked first, so the wrong outfit is reported at any hour.
         if (now < 9.0f || now > 11.0f) return say("notnow");
         p.ask("100mreq", "t-sports", "sports");
     }},
    {"date",
     [](press& p) {
         // Company means the pillow in the hand or a girlfriend who follows; a pillow left lying
         // somewhere does not count.
         if (p.m.f_check_pillow() != 1 && !she_follows(p.m)) return say("datespot");
         cs_main::walk_spot = ref_to(p.spot.find_child("trigger_cspot"));
         p.ask("datereq", "dating", "intimacy", "social");
     }},
    {"hideseek",
     [](press& p) {
         if (p.m.f_check_pillow() != 1 && !she_follows(p.m)) return say("datespot");
         p.ask("hsreq", "hideandseek", "intimacy");
     }},
    {"wardrobe",
     [](press& p) {
         // The wardrobe and the bed have the fixed racks 0 and 1; the other racks take their
         // number from the display above the spot.
         cs_main::rack_id = 0;
         cs_main::interact_spot = obj_ref(&p.spot);
         p.hand();
         if (object* parent = p.spot.parent())
             if (auto* door = parent->get_in_parent<cs_door>()) door->f_door();
         cs_sfx::f_gui_sfx("sfx_door");
         p.opens("wardrobe");
     }},
    {"bed",
     [](press& p) {
         cs_main::rack_id = 1;
         cs_main::interact_spot = obj_ref(&p.spot);
         p.opens("bed");
     }},
    {"racka", nullptr},
    {"rackb", nullptr},
    {"rackc", nullptr},
    {"fridge",
     [](press& p) {
         cs_spawn_top* display = p.display_above();
         if (!display) {
             engine::log::warn("rack spot '", p.spot.name, "': no storage rack above it");
             return;
         }
         cs_main::rack_id = display->array_id;
         cs_main::interact_spot = obj_ref(&p.spot);
         // The racks that share this row open under their own kind, because p.kind still holds the
         // name that was matched.
         p.opens(p.kind);
     }},
    {"emastand",
     [](press& p) {
         cs_main::interact_spot = obj_ref(&p.spot);
         p.opens("emastand");
     }},
    {"house",
     [](press& p) {
         come_home(p);
         cs_main::interact_spot = obj_ref(&p.spot);
         p.opens("house");
     }},
    {"arubaito",
     [](press& p) {
         if (uid_in(shirt_slot) != "61007") return p.need("61007");
         if (held_uid() != "90702") return p.need("90702");
         p.ask("arubaitoreq", "arubaito", "money");
     }},
    {"arubaito1",
     [](press& p) {
         // Comes before the clothing checks: while the job runs, the same spot asks whether to
         // stop it, whatever the player wears by then.
         if (cs_main::vr == vr_cafe_job) {
             cs_main::req_action = "cafestopreq";
             cs_message::f_gui_req("eventstopreq", 2);
             return;
         }
         if (uid_in(shirt_slot) != "61008") return p.need("61008");
         if (uid_in(hat_slot) != "50028") return p.need("50028");
         p.ask("arubaito1req", "arubaito", "money", "cooking");
     }},
    {"cafe_recipes", [](press& p) { p.m.f_book_open("cafe_recipes"); }},
    {"intro",
     [](press& p) {
         cs_main::interact_spot = obj_ref(&p.spot);
         if (cs_body::sit_state == posture::standing) p.sit();
     }},
    {"final",
     [](press& p) {
         cs_main::interact_spot = obj_ref(&p.spot);
         cs_main::gui_state = "final";
         p.m.f_gui_simple();
         if (cs_camera* cam = main_camera()) cam->f_zoom_spot(obj_ref(&p.spot));
         if (auto* box = component_on<cs_message>(cs_message::obj_ref)) {
             // A confession begun earlier and broken off starts again from its first line.
             box->xml_confession_array.reset();
             box->xml_confession_step = 0;
             box->f_confession();
         }
     }},
}};

// Runs the row of the kind; a row without its own code shares the next row's.
template <std::size_t N>
bool run(const std::array<branch_row, N>& table, press& p) {
    for (std::size_t i = 0; i < N; ++i) {
        // An empty kind matches no row, neither a spot's blank action nor a blank row left by a
        // table declared larger than its contents.
        if (table[i].kind.empty() || table[i].kind != p.kind) continue;
        // Walks on to the next row with code: "racka" passes "rackb" and "rackc" and runs the
        // "fridge" code. The result is true for every known kind, even if the action itself
        // refused, so false means only that this table does not list it.
        std::size_t j = i;
        while (j < N && !table[j].run) ++j;
        if (j < N) table[j].run(p);
        return true;
    }
    return false;
}

// Undressed: no skirt, no shirt or dress, nothing on the chest.
bool undressed(const std::array<std::string, 12>& equip) {
    // All three tests must hold. Empty slots go through category_of as "0" and so count as
    // uncovered.
    return equip[skirt_slot] == "0" && !is_one_of(category_of(equip[shirt_slot]), {"610", "620"}) &&
           category_of(equip[chest_slot]) != "120";
}

}  // namespace

// Checks run from general to specific: open screens, a missing spot, stamina, hunger and rain,
// then the kinds allowed everywhere, then minigame and posture limits, and last the standing
// kinds. Each refusal ends the press with at most one message, so moving a check changes which
// reason the player is told.
void cs_main::f_action_btn() {
    if (gui_state != "none" && gui_state != "nogui") return;
    object* spot = action_trigger.get();
    if (!spot) return;
    press p(*this, *spot);
    if (const auto* a = spot->get<cs_action>()) {
        p.kind = a->action;
        p.item = a->obtain.empty() ? std::string("0") : a->obtain;
        p.message = a->message;
        p.cost = a->stamina;
        p.owner = a->parent_obj.get();
    }
    // While an event runs its own cost is already paid.
    if (player.stamina < p.cost && vr == vr_none) return say("tootired");
    // Spots costing 0 or 1 skip hunger and rain. Cooking and the two jobs are exempt from hunger,
    // as a hungry girlfriend would otherwise keep the player from cooking; rain still stops them.
    if (p.cost >= 2) {
        if (!is_one_of(p.kind, {"cooking", "arubaito", "arubaito1"}) && girlfriend_present(*this) &&
            f_check_hungry(hungry_level))
            return say("toohungry");
        if (f_check_wet()) return say("raintalk");
    }
    // Must run before the two checks below, which would otherwise refuse these kinds in a minigame
    // or while seated.
    if (run(any_posture, p)) return;
    // In the "nogui" state the door is the only standing kind left available.
    if (gui_state == "nogui" && p.kind != "door") return say("notnow");
    // The hairstyle chair and the table are exempt because both are used while seated.
    if (cs_body::sit_state != posture::standing && p.kind != "hair_player" && p.kind != "table")
        return say(cs_body::sit_state == posture::swimming ? "notnow" : "sitlock");
    if (!run(standing, p)) say("noaction");
}

// Returns 1 for the player, 2 for the girlfriend, 3 when neither applies but the kiss screen is
// open, and 0 otherwise. The player is tested first, so 1 is returned even when both are
// undressed.
int cs_main::f_check_nude() {
    if (undressed(player.equip)) return 1;
    const int gf = player.gfref;
    // A hiding girlfriend does not count, and gfref must be above 0 and inside the girls array
    // before it is used as an index.
    if (cs_chara::behavior != "hide" && gf > 0 && gf < static_cast<int>(girls.size()) &&
        undressed(girls[static_cast<std::size_t>(gf)].equip))
        return 2;
    return gui_state == "kiss" ? 3 : 0;
}

// Works on interact_spot, which the npcgirl row stored when the girl was spoken to, and not on the
// spot now in reach. It needs a free camera, because it zooms onto her.
void cs_main::f_gui_invite() {
    if (cs_camera::camera_lock != camera_mode::free || !interact_spot) return;
    const auto* spot = interact_spot->get<cs_action>();
    object* girl = spot ? spot->parent_obj.get() : nullptr;
    auto* npc = component_on<cs_npc>(girl);
    if (!npc) return;
    // She can be invited only from these postures; in any other the state, panels and camera stay
    // unchanged.
    if (!posture::any_of(npc->sit_state, {posture::standing, posture::seated, posture::at_desk,
                                          posture::deck_chair}))
        return say("notnow");
    gui_state = "dateinvite";
    engine::set_active(gui_tr.get(), false);
    f_gui_simple();
    if (cs_camera* cam = main_camera()) cam->f_zoom_spot(obj_ref(girl));
    if (auto* box = component_on<cs_message>(cs_message::obj_ref)) box->f_date_invite();
}

// Returns 0 when the partner is not the pillow or no pillow exists in the world, 1 when it is in
// the hand, 2 when it lies in the world and the hand is empty, and 3 when it lies there and the
// hand holds something else.
int cs_main::f_check_pillow() {
    if (player.gfref != pillow_partner) return 0;
    if (held_category() == "902") return 1;
    if (!named("pf_pillow")) return 0;
    return hand_empty() ? 2 : 3;
}

}  // namespace game

namespace game {

// A pick-up spot's item: a pillow or a float into the empty hand, anything else into the bag.
bool cs_main::f_item_obtain(const std::string& item_id) {
    const std::string category(item_value::category(item_id));
    // These two categories are carried in the hand and never enter the bag, so they need it empty.
    // Other items need an empty hand only during the café job.
    const bool hand_item = category == "902" || category == "906";
    const auto refuse = [](const char* key) {
        cs_message::f_gui_message(key);
        return false;
    };
    if (player.equip[hand_slot] != "0" && (hand_item || vr == vr_cafe_job))
        return refuse("handsfull");
    const auto* clothes = engine::component_on<cs_clothes>(obj_player);
    const object* held = clothes ? clothes->obj_hold.get() : nullptr;
    // With nothing held the name is "none", which is looked up like any other, so holds_onehand
    // must contain "none" for an empty hand to pass.
    const std::string held_name = held ? held->name : "none";
    if (std::find(holds_onehand.begin(), holds_onehand.end(), held_name) == holds_onehand.end())
        return refuse("handsfull");
    if (cs_body::wgun >= 2) return refuse("handsfull");
    if (cs_body::sit_state == posture::swimming) return refuse("notnow");
    if (cs_body::sit_state != posture::standing) return refuse("sitlock");
    cs_body* body = engine::component_on<cs_body>(obj_player);
    // During the café job dishes of category 330 go to the hand as well, where serve expects them.
    // The slot keeps the full item_id rather than the uid alone, and this path returns before the
    // counter and the catch movement.
    if (hand_item || (category == "330" && vr == vr_cafe_job)) {
        player.equip[hand_slot] = item_id;
        if (cs_alerter* a = cs_alerter::instance()) a->f_alert(item_id, "item");
        if (auto* c = engine::component_on<cs_clothes>(obj_player)) c->f_change_hold(item_id);
        return true;
    }
    // -1 means there is no room. This is the only step on the bag path that receives the full
    // item_id, as the alert below gets just the uid, and it runs after all other refusals.
    if (cs_gui_inv::f_find_empty(item_id) == -1) return refuse("invfull");
    const std::string uid(item_value::uid(item_id));
    // Counted only once the item has been accepted, so a refused pickup does not use up the limit.
    if (uid == "93011" || uid == "93012" || uid == "32105" || category == "910") ++player.limits[0];
    if (cs_alerter* a = cs_alerter::instance()) a->f_alert(uid, "item");
    const object* spot = action_trigger.get();
    const object* me = obj_player.get();
    constexpr float catch_height = 0.5f;  // units between the spot and the player
    if (body) {
        // Picks the movement by height: with the player at 1.0, a spot at 1.2 differs by 0.2 and
        // plays f_catch, while one at 1.8 differs by 0.8 and plays f_hand. Without a current spot
        // f_hand is used.
        if (spot && me &&
            std::abs(spot->transform().position().y - me->transform().position().y) <= catch_height)
            body->f_catch();
        else
            body->f_hand();
    }
    return true;
}

}  // namespace game
