#pragma once
// The kinds of kiss in `cs_gui_kiss::kiss_mode`, as the interaction code sets them.
namespace game::kiss_mode {

constexpr int standing = 0;  // with the girlfriend, both standing
constexpr int pillow = 1;    // with the body pillow
constexpr int sitting = 2;   // with the girlfriend, both on the ground
constexpr int snack = 3;     // the "simkiss" spot while eating a held item: no intimacy result
constexpr int bench = 4;     // with the girlfriend, both on a bench

// The kinds that pose the girlfriend.
constexpr bool with_girl(int mode) { return mode == standing || mode == sitting || mode == bench; }

}  // namespace game::kiss_mode
