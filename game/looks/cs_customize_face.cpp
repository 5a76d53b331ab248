// The living face of cs_customize: expressions with their arm poses, the timed return, the
// mouth while talking and blinking.
#include <array>
#include <string_view>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/renderer.h"
#include "engine/routine/routine.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"
#include "game/town/cs_npc.h"

namespace game {

namespace {

// Negative because 0 is a real index, that of the closed eyes. f_emotion swaps it for eyes_default
// or mouth_default before any shape is set.
constexpr int own_shape = -1;          // the character's own eyes or mouth
constexpr int expression_mouth = 15;   // blend shape
// pose_kiss writes this same index 13 in the late update, so while a kiss leans the pair its value
// replaces the one from step_talk.
constexpr int talking_mouth = 13;      // blend shape
constexpr std::size_t eyes_slot = 4;   // body material of the eyes
constexpr std::size_t face_slot = 5;   // body material of blush and brows
// Dividing a pose's index by this gives its starting point within the state: "shy" is 4 / 12, a
// third of the way in.
constexpr int poses_along_state = 12;  // arm poses laid out along "metarig|Pose"
constexpr float pose_fade = 0.2f;      // of the state's length, or seconds back to none

using tex_field = cs_customize::texture_ptr cs_customize::*;

// The textures are pointers to members, so one constant row serves every character while each
// brings its own textures.
struct expression {
    std::string_view id;
    int eyes, mouth;
    tex_field eye_tex, eye_light, blush, brows;
    std::string_view pose;
};

using c = cs_customize;
// A mouth of 0 means no mouth shape, since f_emotion raises only mouth indexes above 0. The pose
// "none" empties the arm layer; a new pose name also needs an index in pose_index, or it plays
// from the start of the state.
constexpr expression expressions[] = {
    {"std", own_shape, own_shape, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty,
     &c::tex_ebrows_std, "none"},
    {"neutral", own_shape, 15, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty,
     &c::tex_ebrows_std, "none"},
    {"happy", own_shape, 0, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty, &c::tex_ebrows_std,
     "none"},
    {"angry", 1, 15, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_blush2, &c::tex_ebrows_angry,
     "none"},
    {"shock", 17, 0, &c::tex_eyes_small, &c::tex_eyes_light_s, &c::tex_blush3, &c::tex_ebrows_std,
     "none"},
    {"surprize", 17, 15, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty, &c::tex_ebrows_std,
     "none"},
    {"scared", 17, 15, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty, &c::tex_ebrows_std,
     "scared"},
    {"sad", 3, 15, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty, &c::tex_ebrows_sad, "none"},
    {"sly", 12, 0, &c::tex_eyes_round, &c::tex_eyes_light_r, &c::tex_empty, &c::tex_ebrows_std,
     "none"},
    {"unhappy", 12, 15, &c::tex_eyes_round, &c::tex_eyes_light_r, &c::tex_empty, &c::tex_ebrows_std,
     "none"},
    {"blush", 4, 0, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_blush, &c::tex_ebrows_std,
     "none"},
    {"think", own_shape, 15, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty,
     &c::tex_ebrows_std, "think"},
    {"sleep", 0, own_shape, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty, &c::tex_ebrows_std,
     "none"},
    {"kiss", 0, 0, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_blush2, &c::tex_ebrows_std,
     "kiss"},
    {"sitkiss", 0, 0, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_blush2, &c::tex_ebrows_std,
     "none"},
    {"kissangry", 1, 0, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_blush2, &c::tex_ebrows_angry,
     "kiss"},
    {"camera", own_shape, own_shape, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty,
     &c::tex_ebrows_std, "camera"},
    {"hungry", 3, 15, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_blush3, &c::tex_ebrows_angry,
     "none"},
    {"overeat", 12, 0, &c::tex_eyes_small, &c::tex_eyes_light_s, &c::tex_empty, &c::tex_ebrows_std,
     "none"},
    {"shy", 0, 0, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_blush2, &c::tex_ebrows_std, "shy"},
    {"hide", 0, 0, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty, &c::tex_ebrows_std, "hide"},
    {"crossarms", 1, 15, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty, &c::tex_ebrows_angry,
     "crossarms"},
    {"foldarms", own_shape, 0, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty,
     &c::tex_ebrows_std, "kiss"},
    {"nyan", 0, 0, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_blush, &c::tex_ebrows_std, "nyan"},
    {"commander", 1, 0, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty, &c::tex_ebrows_angry,
     "commander"},
    {"rc", own_shape, own_shape, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty,
     &c::tex_ebrows_std, "rc"},
    {"dolphin", own_shape, own_shape, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty,
     &c::tex_ebrows_std, "dolphin"},
    {"bicycle", own_shape, own_shape, &c::tex_eyes_std, &c::tex_eyes_light, &c::tex_empty,
     &c::tex_ebrows_std, "bicycle"},
};

const expression* find_expression(std::string_view id) {
    for (const expression& e : expressions)
        if (e.id == id) return &e;
    // An unknown id is not fatal: f_emotion logs it and leaves the shapes and textures as they
    // were.
    return nullptr;
}

// Where the pose lies along "metarig|Pose"; "camera" picks one of its two at random.
int pose_index(std::string_view pose) {
    constexpr std::pair<std::string_view, int> poses[] = {
        {"kiss", 1},      {"think", 2},     {"hide", 3},    {"shy", 4},
        {"crossarms", 5}, {"commander", 6}, {"nyan", 7},    {"rc", 8},
        {"dolphin", 9},   {"scared", 10},   {"bicycle", 11}};
    for (const auto& [name, k] : poses)
        if (name == pose) return k;
    return pose == "camera" ? engine::random::range(0, 2) : 0;
}

// These poses hold the hands on a ride, so they are allowed while seated and outlast a change of
// expression until the rider stands or gets off.
bool riding_pose(std::string_view pose) {
    return pose == "rc" || pose == "dolphin" || pose == "bicycle";
}

}  // namespace

// Anyone with a cs_npc reports its posture here, while pose_posture accepts only two npc names.
// Without the component the character counts as standing.
int cs_customize::posture_code() const {
    if (owner().name == "obj_player") return cs_body::sit_state;
    if (owner().name == "obj_chara") return cs_chara::sit_state;
    const cs_npc* npc = npc_marker_.on(owner());
    return npc ? npc->sit_state : posture::standing;
}

void cs_customize::f_emotion(const std::string& id) {
    // Copied before pose_shape is overwritten, because set_pose decides what to play by comparing
    // the old pose with the new one.
    const std::string old_pose = pose_shape;
    if (eyes_shape > 0) set_shape(eyes_shape, 0.0f);
    if (mouth_shape > 0) set_shape(mouth_shape, 0.0f);
    engine::renderer* r = body_renderer();
    // The list is fetched anew on each call, edited in place below and handed back by write_back
    // once all four textures are in.
    if (r) body_materials = r->materials();
    if (const expression* e = find_expression(id)) {
        eyes_shape = e->eyes == own_shape ? eyes_default : e->eyes;
        mouth_shape = e->mouth == own_shape ? mouth_default : e->mouth;
        pose_shape = e->pose;
        auto put = [&](std::size_t slot, const char* prop, tex_field f) {
            // A body with fewer materials, or an empty slot, simply keeps its look.
            if (slot < body_materials.size() && body_materials[slot])
                body_materials[slot]->set_texture(prop, this->*f);
        };
        put(eyes_slot, "_MainTex2", e->eye_tex);
        put(eyes_slot, "_MainTex3", e->eye_light);
        put(face_slot, "_MainTex2", e->blush);
        put(face_slot, "_MainTex3", e->brows);
    } else {
        engine::log::warn("emotion not set: ", id);
    }
    if (r) write_back(*r, body_materials);
    // After an unknown id these are still the previous indexes, so the face cleared above comes
    // back unchanged.
    set_shape(eyes_shape, 100.0f);
    if (mouth_shape > 0) set_shape(mouth_shape, 100.0f);
    // The arms move only with empty hands, and then only when standing, in the final scene, for a
    // riding pose or for "none". At a desk "scared" therefore changes the face alone.
    const int s = posture_code();
    const auto* clothes = clothes_.on(owner());
    const bool hand_empty = !clothes || !clothes->obj_hold;
    if ((posture::any_of(s, {posture::standing, posture::final_scene}) || riding_pose(pose_shape) ||
         pose_shape == "none") &&
        hand_empty)
        set_pose(old_pose, s);
    // The next fixed step counts down to 9 and does nothing, the one after reaches 8 and starts a
    // blink, so every new expression is soon followed by one.
    blink_count = 10;
    emotion_state = id;
}

// Layer 1 of the character's animation: the arm pose of `pose_shape`, or back to none.
void cs_customize::set_pose(const std::string& old_pose, int posture) {
    // Keeps the hands on the ride: with "rc" playing, "happy" asks for "none", gets "rc" back and
    // returns below as unchanged, so the animation does not restart.
    if (!posture::any_of(
            posture, {posture::standing, posture::rising_from_seat, posture::getting_off_float}) &&
        riding_pose(old_pose))
        pose_shape = old_pose;
    auto* anim = owner().get_in_children<engine::animator>(true);
    if (pose_shape == "none") {
        if (old_pose != "none" && anim) anim->cross_fade_fixed("metarig|HoldNone", pose_fade, 1);
        return;
    }
    if (pose_shape == old_pose || !anim) return;
    // All poses share one state and differ only in where they start. Dropping to HoldNone and
    // evaluating it with zero time makes the fade start from empty arms instead of from another
    // place in the same state.
    if (old_pose != "none") {
        anim->play("metarig|HoldNone", 1);
        anim->update(0.0f);
    }
    anim->cross_fade("metarig|Pose", pose_fade, 1,
                     static_cast<float>(pose_index(pose_shape)) / poses_along_state);
}

// A counter of 1 or more only arms the timer; 0 restores the resting face at once. On a date or in
// the final the girlfriend ignores both. A return that falls due then is dropped, since the count
// goes on from 1 to 0 without firing again.
void cs_customize::f_reset_emotion(int counter) {
    const bool girlfriend = owner().name == "obj_chara";
    if (girlfriend && (cs_main::gui_state == "date" || cs_main::gui_state == "final")) return;
    std::string id = emotion_default;
    if (girlfriend) {
        const std::string& mood = cs_chara::mood;
        if (mood == "hungry" || mood == "angry" || mood == "overeat") {
            id = mood;
        } else if (mood == "kiss") {
            id = "kiss";
        }
        // Tested last so that sleep wins over any mood.
        if (cs_chara::sit_state == posture::in_bed) id = "sleep";
    }
    if (counter >= 1) {
        emotion_counter = counter;
        return;
    }
    emotion_counter = 0;
    f_emotion(id);
}

// Despite its name, id sets the length: 30 gives a talk_time of 45, and the mouth stops after 45
// fixed steps. A new call while talking restarts the count.
void cs_customize::f_talk(int id) {
    talk_counter = 1;
    talk_time = id + 15;
}

void cs_customize::f_restore_pose() { start_routine(f_restr_pose()); }

engine::routine cs_customize::f_restr_pose() {
    co_await engine::wait_seconds{1.0f};
    // Checked after the wait, since the kiss may have ended within that second.
    if (cs_main::gui_state == "kiss") {
        // A name that matches no pose. Without it set_pose could find "kiss" already current and
        // return without playing it again.
        pose_shape = "remove";
        f_emotion("kiss");
    }
}

void cs_customize::on_fixed_update() {
    // A countdown of c returns the face c - 1 steps later: the return fires as it reaches 1.
    if (emotion_counter > 0 && --emotion_counter == 1) f_reset_emotion(0);
    if (talk_counter > 0) step_talk();
    step_blink();
}

// Eleven phases: the mouth opens at phase 1 and closes at phase 5.
void cs_customize::step_talk() {
    ++talk_counter;
    talk_state = talk_state + 1 > 10 ? 0 : talk_state + 1;
    // From rest the phase goes from 0 to 1 on the first step, so the mouth opens at once, by a
    // random amount each cycle.
    if (talk_state == 1)
        set_shape(talking_mouth, static_cast<float>(engine::random::range(20, 90)));
    if (talk_state == 5) set_shape(talking_mouth, 0.0f);
    // Speech can run out while the mouth is open, so the shape is cleared here too, and phase 0
    // readies the next talk to open at once.
    if (talk_counter > talk_time) {
        set_shape(talking_mouth, 0.0f);
        talk_counter = 0;
        talk_state = 0;
    }
}

// Eight steps through 75, 50, 25, 0, 25, 50, 75, 100 on the eyes shown; closed eyes skip it.
void cs_customize::step_blink() {
    if (blink_count > 0) {
        --blink_count;
    } else {
        // The draw includes the wait: with 180 the blink starts 172 steps later, when the count is
        // down to 8.
        blink_count = engine::random::range(180, 600);
    }
    if (blink_count < 1 || blink_count > 8) return;
    // A count of 8 gives 75, 5 gives 0, 4 gives 25 and 1 gives 100, so the last step leaves the
    // eyes at full weight.
    blink_state = blink_count >= 5 ? 25 * blink_count - 125 : 125 - 25 * blink_count;
    if (eyes_shape != 0) set_shape(eyes_shape, static_cast<float>(blink_state));
}

}  // namespace game
