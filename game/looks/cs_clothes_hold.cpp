// The held item: an object made from the item's template in the right hand, with the hold
// pose its name asks for. The object is placed while the body stands frozen in the reference
// pose "metarig|AAAIdle" and turned to no rotation, so a fixed rotation and offset per name put
// it the same way in the hand whatever the character was doing; the body's state and facing
// come back afterwards. Which object is held is always told by its name.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_ref.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/looks/item_look.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {

constexpr float capsule_radius = 0.42f;  // metres
constexpr float capsule_height = 1.6f;   // metres
constexpr float float_radius = 0.8f;     // metres, a swim ring or the dolphin held
constexpr float empty_fade = 0.2f;       // seconds
// Written to the idle counter by f_idle_reset at each change of hand.
constexpr int idle_postpone = 50;        // physics steps
constexpr float balloon_height = 2.0f;   // metres above the character
constexpr const char* reference_pose = "metarig|AAAIdle";
const engine::vec3 balloon_bone_turn{-15.0f, 0.0f, 10.0f};  // degrees
const engine::vec3 balloon_bone_offset{0.0005f, 0.0008f, -0.0002f};

using names = std::initializer_list<std::string_view>;

// An empty list matches no name, which is why hand_place_of tests for the closing empty row
// separately.
bool listed(std::string_view name, names list) {
    for (std::string_view n : list)
        if (n == name) return true;
    return false;
}

// Balloons are placed differently from all other items: their "Bone.Hand" goes into the hand,
// while the object itself hangs free above the character.
bool is_balloon(std::string_view name) { return listed(name, {"pf_balloon", "pf_balloon1"}); }

// Objects that f_restore_hold replaces by the item in the hand slot. Anything else found in the
// hand is left there.
bool temporary(std::string_view name) {
    return listed(name, {"obj_phone", "pf_phone1", "pf_phone2", "obj_book_hold", "pf_pillow",
                         "obj_tennis_racket", "obj_pencil"});
}

// The lists do not own their names: the arrays behind them live as long as the static table, so
// rows should be defined there and not built on the fly.
struct pose_row {
    names held;
    const char* state;
    int layer;
    int pose;  // along "metarig|Holds" or "metarig|RHand"; 0: played without a time
};

// The first row listing a name wins, and an unlisted name gets the cup pose. Names are those after
// template_path, so a book is found as obj_book_hold. The pose numbers form one series over two
// states: 8 and 12 belong to RHand, the rest of 1 to 13 to Holds.
const pose_row pose_rows[] = {
    {{"pf_ball", "obj_ball2", "pf_football", "obj_pumpkin"}, "metarig|HoldBall", 4, 0},
    {{"pf_pillow"}, "metarig|Holds", 1, 1},
    {{"obj_book_hold", "pf_ema", "pf_photo"}, "metarig|Holds", 1, 2},
    {{"obj_plate", "obj_plate1", "obj_plate_sticks", "obj_plate_balls", "obj_plate_katsu",
      "obj_lbox", "obj_cboard", "obj_cboard1"},
     "metarig|Holds",
     1,
     3},
    {{"obj_phone"}, "metarig|Holds", 1, 4},
    {{"obj_umbrella", "obj_wagasa", "obj_sign"}, "metarig|Holds", 1, 5},
    {{"obj_bowl", "obj_bowl1"}, "metarig|Holds", 1, 6},
    {{"pf_swimring", "pf_swimring2"}, "metarig|Holds", 1, 7},
    {{"obj_leek", "pf_wgun", "obj_tennis_racket", "pf_wcan", "pf_balloon", "pf_balloon1"},
     "metarig|RHand",
     2,
     8},
    {{"pf_phone1"}, "metarig|Holds", 1, 9},
    {{"pf_broom", "obj_staff"}, "metarig|Holds", 1, 10},
    {{"pf_dolphin"}, "metarig|Holds", 1, 11},
    {{"obj_pencil"}, "metarig|RHand", 2, 12},
    {{"pf_phone2"}, "metarig|Holds", 1, 13},
    {{"obj_orange", "obj_tomato", "obj_mango", "obj_apple", "obj_peach", "obj_baum", "obj_dekopon",
      "obj_wm_piece", "obj_coconut", "obj_coconut1", "obj_chocolate"},
     "metarig|HoldOrange",
     1,
     0},
    {{"obj_taiyaki", "obj_onigiri", "obj_pocky", "obj_yakibox", "obj_jar"},
     "metarig|HoldTaiyaki",
     1,
     0},
};

// Turn and offset are meant for the unturned body, where the character's axes are the world's;
// place_held converts both into the axes of the hand.
struct place_row {
    names held;
    engine::vec3 turn;    // degrees, relative to the character
    engine::vec3 offset;  // in the character's axes, hand-bone units
};

// Each name stands in one row; a name no row lists takes the last placement.
const place_row place_rows[] = {
    {{"obj_phone"}, {0, 0, 0}, {-0.0006f, 0.0003f, 0.0008f}},
    {{"pf_phone1"}, {0, 0, 0}, {-0.00095f, 0.001f, 0.00045f}},
    {{"pf_phone2"}, {35, 0, 0}, {-0.001f, 0.0008f, 0.00065f}},
    {{"obj_wm_piece"}, {0, 0, 0}, {-0.00045f, 0.00055f, 0.00045f}},
    {{"pf_ball", "obj_ball2", "pf_football", "obj_pumpkin"},
     {0, 0, 0},
     {-0.00117f, 0.00085f, 0.00033f}},
    {{"obj_tomato"}, {35, 0, 0}, {-0.0005f, 0.00065f, 0.00065f}},
    {{"obj_baum"}, {0, 0, 0}, {-0.0005f, 0.00065f, 0.00065f}},
    {{"obj_orange", "obj_dekopon", "obj_apple", "obj_peach"},
     {0, 0, 0},
     {-0.0005f, 0.00065f, 0.00055f}},
    {{"obj_banana"}, {-65, 0, 0}, {-0.0005f, 0.00065f, 0.00055f}},
    {{"obj_mango", "obj_coconut", "obj_coconut1", "obj_chocolate"},
     {0, 0, 0},
     {-0.0005f, 0.00055f, 0.00055f}},
    {{"obj_pocky"}, {0, 0, 0}, {-0.00048f, 0.0007f, 0.0006f}},
    {{"obj_yakibox", "obj_jar"}, {0, 0, 0}, {-0.00048f, 0.0005f, 0.00045f}},
    {{"obj_taiyaki", "obj_onigiri"}, {0, 0, 0}, {-0.00045f, 0.00032f, 0.0005f}},
    {{"pf_sq"}, {0, 180, 0}, {-0.0005f, 0.00004f, 0.00025f}},
    {{"obj_plate", "obj_plate1", "obj_plate_sticks", "obj_plate_balls", "obj_plate_katsu",
      "obj_book_hold"},
     {0, 0, 0},
     {-0.00077f, 0.000045f, 0.00065f}},
    {{"obj_lbox", "obj_cboard", "obj_cboard1"}, {0, 0, 0}, {-0.00077f, 0.000145f, 0.00065f}},
    {{"obj_bowl", "obj_bowl1"}, {0, 0, 0}, {-0.0008f, -0.000045f, 0.00045f}},
    {{"obj_umbrella", "obj_wagasa", "obj_sign"}, {0, 0, 0}, {-0.00017f, 0.00003f, 0.00043f}},
    {{"pf_pillow"}, {0, 0, 0}, {-0.00132f, -0.0004f, 0.0006f}},
    {{"obj_kakigoori"}, {0, 0, 0}, {-0.0005f, 0.0004f, 0.00045f}},
    {{"obj_mikan"}, {0, 0, 0}, {-0.0005f, 0.0003f, 0.00055f}},
    {{"obj_leek"}, {83, 30, 0}, {0, -0.00083f, 0.00005f}},
    {{"pf_wgun", "obj_tennis_racket"}, {0, 0, 0}, {0, -0.00083f, 0.00005f}},
    {{"pf_wcan"}, {50, 94, 52.5f}, {0.0002f, -0.00078f, 0.0003f}},
    {{"obj_pencil"}, {25, 90, 0}, {0.0003f, -0.0008f, 0.00047f}},
    {{"pf_broom", "obj_staff"}, {0, 13, 13}, {0.0004f, 0.00025f, 0.00057f}},
    {{"pf_dolphin"}, {-45, 65, -90}, {-0.00135f, 0.0025f, 0.0027f}},
    {{"pf_ema", "pf_photo"}, {75, 0, 0}, {-0.00077f, 0.00042f, 0.0009f}},
    {{"pf_swimring"}, {0, 0, 100}, {0.0026f, -0.0028f, -0.0007f}},
    {{"pf_swimring2"}, {0, 0, 100}, {0.0026f, -0.0028f, -0.0046f}},
    {{"obj_cola", "obj_pet", "obj_pet_open"}, {0, 0, 0}, {-0.0005f, 0.0005f, 0.0006f}},
    {{}, {0, 0, 0}, {-0.0005f, 0, 0.0006f}},
};

// Swaps some items' files for the version to be held. The object's name is taken from the result,
// so "holds/obj_book" gives obj_book_hold, with the pose and placement listed under that name.
std::string template_path(std::string path) {
    if (path == "holds/obj_pet") return "holds/obj_pet_open";
    if (path == "holds/obj_book" || path == "holds/obj_book_grimoire") return "holds/obj_book_hold";
    return path;
}

// "holds/obj_leek" gives "obj_leek"; a path without a slash is returned whole.
std::string last_component(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Looks one level down and accepts a null parent, so callers can pass a hand bone that may not
// exist.
engine::object* direct_child(engine::object* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (engine::object* c : parent->children())
        if (c->name == name) return c;
    return nullptr;
}

// The first object of that name in a breadth-first walk, the root first.
engine::object* deep_child(engine::object* root, std::string_view name) {
    if (!root) return nullptr;
    std::vector<engine::object*> queue{root};
    // Goes by index because the loop appends to the vector it reads: growing may move its storage,
    // which would invalidate iterators.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (queue[i]->name == name) return queue[i];
        for (engine::object* c : queue[i]->children()) queue.push_back(c);
    }
    return nullptr;
}

// The layer-0 state by the clip it is named after; the reference pose when none matches.
std::string playing_body_state(const engine::animator& a) {
    // The animator can only be asked whether its state has a given name, so every clip name is
    // tried. If several match, the last one is kept.
    const engine::anim_state_info now = a.current_state(0);
    std::string found = reference_pose;
    for (const std::string& clip : a.clip_names())
        if (now.is_name(clip)) found = clip;
    return found;
}

// Keeps the body frozen in the reference pose and unturned while the held object is placed;
// whatever happens in between, the facing and the body's own state come back and the
// animator runs again.
class frozen_body {
public:
    // The state must be read before the reference pose replaces it. The update of zero seconds
    // applies the pose to the bones at once; without it the hand would still stand where the
    // previous animation left it. The turn is saved and cleared even without an animator.
    frozen_body(engine::object& character, engine::animator* a) : character_(character), a_(a) {
        if (a_) {
            state_ = playing_body_state(*a_);
            a_->play(reference_pose, 0);
            a_->set_enabled(false);
            a_->update(0.0f);
        }
        rotation_ = character_.transform().rotation();
        character_.transform().set_rotation(engine::identity_quat());
    }
    // Runs on every way out of place_held. Only the name of the layer-0 state was kept, not the
    // time reached in it.
    ~frozen_body() {
        character_.transform().set_rotation(rotation_);
        if (!a_) return;
        a_->play(state_, 0);
        a_->set_enabled(true);
    }
    // A copy would put the facing and the state back a second time, so copying is ruled out.
    frozen_body(const frozen_body&) = delete;
    frozen_body& operator=(const frozen_body&) = delete;

private:
    engine::object& character_;
    engine::animator* a_;
    std::string state_;
    engine::quat rotation_;
};

}  // namespace

cs_clothes::hold_pose cs_clothes::hold_pose_of(std::string_view name) {
    for (const pose_row& r : pose_rows) {
        if (!listed(name, r.held)) continue;
        std::optional<float> time;
        // The pose number becomes a fraction of the clip: obj_phone, pose 4, plays at 4 /
        // total_holds. Both sides are converted first, as integer division would drop the
        // fraction. Rows with 0 leave the time unset.
        if (r.pose > 0)
            time = static_cast<float>(r.pose) / static_cast<float>(cs_main::total_holds);
        return {r.state, r.layer, time};
    }
    return {"metarig|HoldCup", 1, std::nullopt};
}

// Balloons are the one case without a placement. The row with an empty list takes every other
// name, so it must stay last: a row after it would never be reached.
std::optional<cs_clothes::hand_place> cs_clothes::hand_place_of(std::string_view name) {
    if (is_balloon(name)) return std::nullopt;
    for (const place_row& r : place_rows)
        if (r.held.size() == 0 || listed(name, r.held)) return hand_place{r.turn, r.offset};
    return std::nullopt;
}

// Does nothing for characters other than the player. The height is written along with the radius,
// so each call leaves the capsule in a fully known size.
void cs_clothes::set_capsule(float radius) {
    engine::object& self = owner();
    if (self.name != "obj_player") return;
    if (auto* capsule = self.get<engine::capsule_collider>()) {
        capsule->radius = radius;
        capsule->height = capsule_height;
    }
}

namespace {
// Every character's set-up and every change of hand plays these: the names are made once.
const std::string hold_none = "metarig|HoldNone";
}  // namespace

// Puts layers 1 to 4 into their empty states, covering every layer a pose row can use, and leaves
// the body's layer 0 alone. Capsule and idle counter are reset even without an animator.
void cs_clothes::reset_hand(engine::animator* a) {
    if (a) {
        static const std::string arm_none = "metarig|RArmNone", hand_none = "metarig|RHandNone",
                                 hold_s_none = "metarig|HoldSNone";
        a->play(arm_none, 3);
        a->play(hand_none, 2);
        a->play(hold_none, 1);
        a->play(hold_s_none, 4);
    }
    set_capsule(capsule_radius);
    f_idle_reset();
}

// Empties the hand completely, then builds the new item: pose, placement, materials. A failure on
// the way leaves the hand empty, though held already names the new item.
void cs_clothes::f_change_hold(const std::string& item) {
    engine::object& self = owner();
    // For an inactive character nothing changes, not even held.
    if (!self.active_in_hierarchy()) return;
    // The first five characters are the item's id: "1234567" becomes "12345", and shorter text
    // such as "0" stays as it is.
    const std::string id = item.size() > 5 ? item.substr(0, 5) : item;
    held = id;
    // Read before the object is destroyed, as it is needed further down.
    const bool had_object = static_cast<bool>(obj_hold);
    world().destroy(obj_hold);
    // A balloon's bone was moved from the balloon to the hand, so it does not go away with
    // obj_hold and has to be found by name.
    world().destroy(direct_child(body_hand_r.get(), "Bone.Hand"));
    auto* a = self.get<engine::animator>();
    reset_hand(a);
    if (id == "0") {
        // The hand normally opens over 0.2 seconds; in the final scene it switches at once.
        if (a && cs_chara::sit_state == posture::final_scene)
            a->play(hold_none, 1);
        else if (a)
            a->cross_fade_fixed(hold_none, empty_fade, 1);
        return;
    }
    // Makes the empty states take effect before a new pose is played over them, when another
    // object was held until now.
    if (had_object && a) a->update(0.0f);
    // dress_held reads this entry without testing it again, so an item lacking it must be turned
    // away here.
    const auto tex = item_look::field(id, "tex");
    if (!tex) {
        engine::log::warn("cs_clothes on '", self.name, "': item '", id,
                          "' has no entry with a texture; the hand stays empty");
        return;
    }
    const std::string path = template_path(item_look::field(id, "file").value_or(""));
    engine::object* tmpl = item_look::template_at(path, "held item");
    if (!tmpl) return;
    if (!body_hand_r) {
        engine::log::warn("cs_clothes on '", self.name, "': no right hand bone for item '", id,
                          "'; the hand stays empty");
        return;
    }
    pf_hold = tmpl;
    const std::string name = last_component(path);
    const hold_pose pose = hold_pose_of(name);
    // Played before place_held, whose zero-length update then takes up this pose together with the
    // reference pose, so the hand is measured as it will hold the item.
    if (a) a->play(pose.state, pose.layer, pose.time);
    // These items widen the player's capsule from 0.42 to 0.8; the next change of hand narrows it
    // again through reset_hand.
    if (name == "pf_swimring" || name == "pf_swimring2" || name == "pf_dolphin")
        set_capsule(float_radius);
    place_held(*tmpl, name, a);
    // place_held leaves obj_hold empty when no instance could be made, and dress_held needs one.
    if (obj_hold) dress_held(id);
}

void cs_clothes::place_held(engine::object& tmpl, const std::string& name, engine::animator* a) {
    engine::object& self = owner();
    engine::object* hand = body_hand_r.get();
    // Must be created before anything is measured and live until the function returns, since the
    // placement below relies on the body being frozen and unturned.
    const frozen_body frozen(self, a);
    engine::object* held_object =
        world().instantiate(tmpl, engine::vec3(0.0f), engine::identity_quat());
    if (!held_object) return;
    obj_hold = held_object;
    const auto* looks = customize();
    const float base = looks && looks->default_scale.y != 0.0f ? looks->default_scale.y : 1.0f;
    // At the default scale this gives 100 for most items and 1 for pf_sq.
    const float factor = name == "pf_sq" ? 1.0f : 100.0f;
    held_object->transform().set_local_scale(self.transform().local_scale() * factor / base);
    held_object->set_parent(hand, true);
    const bool balloon = is_balloon(name);
    if (balloon) {
        // The bone has to be found and moved while the balloon still hangs in the hand; afterwards
        // the balloon is released from the character. Without such a bone it just floats.
        if (engine::object* bone = deep_child(held_object, "Bone.Hand")) {
            bone->set_parent(hand, true);
            bone->transform().set_local_rotation(engine::euler(balloon_bone_turn));
            bone->transform().set_local_position(balloon_bone_offset);
        }
        held_object->set_parent(nullptr, true);
    }
    held_object->set_layer(clothes_layer);
    // A child named cam_block keeps the layer it has in the template.
    for (engine::object* c : held_object->children())
        if (c->name != "cam_block") c->set_layer(clothes_layer);
    if (balloon) {
        const engine::transform& t = self.transform();
        held_object->transform().set_position(t.position() + t.up() * balloon_height);
    } else if (const auto place = hand_place_of(name)) {
        // The inverse of the hand's rotation cancels the hand itself: hand * inverse(hand) * turn
        // leaves just turn. The offset is rotated in the same way, so {0, 180, 0} for pf_sq is a
        // half turn from the character's facing however the hand bone is oriented.
        const engine::quat into_hand = engine::inverse(hand->transform().rotation());
        held_object->transform().set_local_rotation(into_hand * engine::euler(place->turn));
        held_object->transform().set_local_position(into_hand * place->offset);
    }
    // Set for f_restore_hold, which compares this name with the list of temporary objects.
    held_object->name = name;
}

// Needs a held object and an item with a "tex" entry; f_change_hold has checked both. It first
// settles which material fills each slot, then hands the list over, and only then sets colours and
// textures.
void cs_clothes::dress_held(const std::string& id) {
    const std::string category(item_value::category(id));
    const auto tex = item_look::field(id, "tex");
    const auto tex2 = item_look::field(id, "tex2");
    const auto mat = item_look::field(id, "mat");
    const auto mat2 = item_look::field(id, "mat2");
    const engine::colour colour1 = item_look::colour(id, "color", item_look::item_grey);
    const engine::colour colour2 = item_look::colour(id, "color2", item_look::item_grey);
    tex_hold = item_look::texture_at(*tex, "held item");
    if (tex2) tex_hold2 = item_look::texture_at(*tex2, "held item");
    auto* r = obj_hold->get_in_children<engine::renderer>(true);
    engine::set_active(direct_child(obj_hold.get(), "scale"), false);
    if (!r) {
        engine::log::warn("held item '", id, "' has no renderer to dress");
        return;
    }
    material_list list = r->materials();
    if (list.empty()) list.push_back(std::make_shared<engine::material>());
    if (mat_item) list[0] = mat_item;
    const bool photo = category == "909";
    // A second material is needed for an own "mat2", for category 909 or for a second texture. The
    // list is then filled up to two slots, so index 1 is valid in all the steps below.
    const bool second = mat2 || photo || tex2;
    if (second && list.size() < 2) {
        engine::log::warn("held item '", id, "' needs a second material slot; it gets one");
        list.push_back(std::make_shared<engine::material>());
    }
    // The item's own material replaces the shared one as a copy; if it cannot be loaded, the slot
    // keeps what it had.
    if (mat)
        if (auto m = item_look::material_at(*mat, "held item"))
            list[0] = std::make_shared<engine::material>(*m);
    if (mat2)
        if (auto m = item_look::material_at(*mat2, "held item"))
            list[1] = std::make_shared<engine::material>(*m);
    // For category 909 the shared second material wins even over "mat2"; for other items it is
    // used when there is a second texture but no "mat2".
    if ((photo || (!mat2 && tex2)) && mat_item2) list[1] = mat_item2;
    // From here on the renderer's own copies: the shared item materials stay as they are.
    r->set_materials(list);
    const auto& own = r->materials();
    if (second) own[1]->set_color(colour2);
    own[0]->set_main_texture(tex_hold);
    own[0]->set_color(colour1);
    if (tex2) own[1]->set_main_texture(tex_hold2);
    // Comes after the second texture is set, so category 909 ends without one in that slot even if
    // it names a "tex2".
    if (photo) own[1]->set_main_texture(nullptr);
}

// Brings the hand back to the slot's item when it is empty or holds something temporary. With "0"
// in the slot an empty hand is left alone and a temporary object is removed; a lasting object
// stays even if the slot names another.
void cs_clothes::f_restore_hold() {
    const record& r = restore_record();
    const std::string& slot = r[hand_slot];
    const engine::object* now = obj_hold.get();
    if (!now) {
        if (slot != "0") f_change_hold(slot);
        return;
    }
    if (temporary(now->name)) f_change_hold(slot);
}

// The counter lives in a different component for the companion and the player, so the name decides
// where to look. Other characters, or ones lacking the component, are passed over.
void cs_clothes::f_idle_reset() {
    engine::object& self = owner();
    if (self.name == "obj_chara") {
        if (auto* c = self.get<cs_chara>()) c->idle_counter = idle_postpone;
    } else if (self.name == "obj_player") {
        if (auto* b = self.get<cs_body>()) b->idle_counter = idle_postpone;
    }
}

}  // namespace game
