#pragma once
// The game's shared integer codes: partners (`player.gfref`), ways of play (`player.mode`),
// equipment slots (indices into `equip`), running events (`cs_main::vr`) and physics layers.
// They stay ints because saves, content and scenes carry the numbers themselves.

namespace game {

// Partners, `player.gfref`: 1..6 are the town's girls, 7 holds a default record.
constexpr int no_partner = 0;
constexpr int pillow_partner = 8;  // the body pillow that stands in for a girlfriend
constexpr int created_girl = 9;    // the girl made on the title screen

// A girl who walks beside the player: neither nobody nor the body pillow.
constexpr bool is_girl_partner(int gfref) { return gfref != no_partner && gfref != pillow_partner; }

// Ways of play, `player.mode`.
constexpr int mode_created_girl = 0;
constexpr int mode_pillow = 1;
constexpr int mode_story = 2;

// Indices into an equipment array of twelve item strings.
constexpr int chest_slot = 0;
constexpr int panties_slot = 1;
constexpr int tights_slot = 2;
constexpr int shoes_slot = 3;
constexpr int skirt_slot = 4;
constexpr int shirt_slot = 5;  // shirt or dress
constexpr int tail_slot = 6;   // tail or back item
constexpr int hat_slot = 7;
constexpr int hand_slot = 8;  // the held item
constexpr int left_wrist_slot = 9;
constexpr int right_wrist_slot = 10;
constexpr int charm_slot = 11;  // accessory or charm

// Running events, `cs_main::vr`.
constexpr int vr_none = 0;
constexpr int vr_water_gun = 1;
constexpr int vr_tennis = 2;
constexpr int vr_hide_and_seek = 3;
constexpr int vr_leaf_job = 4;
constexpr int vr_cafe_job = 5;
constexpr int vr_race = 6;  // the 100 m race

// Physics layers; the scenes are built with these numbers.
constexpr int layer_player = 8;
constexpr int layer_loose = 9;   // loose objects, and a float while it is ridden
constexpr int layer_chara = 11;  // the companion
constexpr int layer_worn = 12;   // worn and held items
// Things the avatar and the companion pass through; their ground rays and space checks skip them.
constexpr int layer_pass = 14;
constexpr int layer_pass2 = 15;
constexpr int layer_pedals = 17;    // the bicycle's pedals
constexpr int layer_creature = 18;  // the box cats

}  // namespace game
