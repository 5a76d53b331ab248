#pragma once
// The posture codes in `sit_state`: the avatar's (`cs_body::sit_state`), the companion's
// (`cs_chara::sit_state`) and each townsperson's (`cs_npc::sit_state`) share one numbering.
// The values are ints because saves, scenes and the seat code carry the numbers themselves.
#include <initializer_list>

namespace game::posture {

constexpr int standing = 0;  // free: standing, walking, running
constexpr int seated = 1;    // bench, chair, Ferris-wheel seat, any seat without a code of its own
constexpr int rising_from_seat = 2;
constexpr int moving_to_seat = 5;
constexpr int at_desk = 6;           // at a desk or a cafe table
constexpr int rising_from_desk = 7;  // from a desk, a cafe table or the bed
constexpr int moving_to_desk = 8;
constexpr int riding = 9;  // swing, seesaw, horses, bicycle, roller coaster
constexpr int on_ground = 11;
constexpr int rising_from_ground = 12;
constexpr int ending_scene = 13;      // kept across scene loads until a new game
constexpr int walking_to_floor = 14;  // to a floor spot, then down onto the ground
constexpr int sitting_down_on_ground = 15;
constexpr int catch_crouch = 21;
constexpr int hiding = 22;  // the companion only, in hide and seek
constexpr int in_train = 23;
constexpr int crawling = 30;
constexpr int going_down_to_crawl = 32;
constexpr int rising_from_crawl = 35;  // back to sitting on the ground
constexpr int swimming = 50;
constexpr int swimming_to_exit = 51;
constexpr int climbing_out = 52;
constexpr int deck_chair = 53;
constexpr int moving_onto_float = 54;  // onto the deck chair or a float
constexpr int swim_ring = 55;
constexpr int getting_off_float = 56;  // off the deck chair or a float
constexpr int dolphin_float = 57;
constexpr int in_bed = 58;  // asleep
constexpr int getting_out_of_bed = 59;
constexpr int final_scene = 99;  // the companion only

constexpr bool any_of(int code, std::initializer_list<int> codes) {
    for (int c : codes)
        if (c == code) return true;
    return false;
}

// On a seat, a desk or a ride, or on the way there: the body is raised by half its size.
constexpr bool raised_on_seat(int code) {
    return any_of(code, {seated, moving_to_seat, at_desk, moving_to_desk, riding});
}

// Feet off the floor or tucked under, so the shoes add no height.
constexpr bool barefoot(int code) {
    return raised_on_seat(code) || any_of(code, {on_ground, ending_scene, sitting_down_on_ground});
}

// Still enough to hold an item in the hand, use the inventory or be handed one back.
constexpr bool hands_free(int code) { return any_of(code, {standing, seated, at_desk, on_ground}); }

// Held still in place: whatever the body drifts, its walk animation stays idle.
constexpr bool holds_idle(int code) {
    return any_of(code, {seated, at_desk, riding, on_ground, catch_crouch, hiding});
}

// Standing or sitting on the ground: the postures in which she can be approached and leave.
constexpr bool standing_or_on_ground(int code) { return code == standing || code == on_ground; }

}  // namespace game::posture
