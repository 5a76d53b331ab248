#pragma once
// The modes of the main camera, as `f_camera_lock` takes them and `cs_camera::camera_lock`
// holds them. Ints, because scenes and the other parts pass the numbers themselves.

namespace game::camera_mode {

constexpr int free = 0;          // orbits the player under the mouse or the stick
constexpr int inventory = 1;     // frames the player or the companion beside the inventory
constexpr int conversation = 2;  // the spot, person or player spoken to
constexpr int room = 3;          // inside a camera zone, from the zone's anchor
constexpr int close_up = 4;      // books, drawing and the phone
constexpr int kiss = 5;
constexpr int title_stand = 6;
constexpr int zoom_spot = 7;     // a person or a spot zoomed in on
constexpr int item_details = 8;  // the item info box turns its pivot
constexpr int fixed = 9;         // a night camera's anchor, or a spot
constexpr int water_slide = 10;  // rides along with the player's head
constexpr int stats = 11;
constexpr int cart_ride = 12;  // rides along with the player's head as its child
constexpr int plain = 13;
constexpr int ending = 14;

// The modes the close step leaves as they are: a room zone and the rides carry on.
constexpr bool kept_on_close(int mode) {
    return mode == room || mode == water_slide || mode == cart_ride;
}

}  // namespace game::camera_mode
