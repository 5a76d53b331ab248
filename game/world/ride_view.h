#pragma once
// The main camera's field of view, for the coaster. Kept apart from the clip player's header,
// whose wrap modes share a name with the textures' ones.
namespace game::ride_view {

void set_field_of_view(float degrees);
float field_of_view();  // 0 without a main camera

}  // namespace game::ride_view
