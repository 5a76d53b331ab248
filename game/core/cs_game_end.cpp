/*
 * Plays the landing in two halves: a reset sets the starting pose and the number of steps, and the
 * fixed update then uses up one step at a time, changing scale and alpha from where they stand.
 * The photo is handled apart from this.
 */
#include "game/core/cs_game_end.h"

#include <utility>

#include "engine/render/texture.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"

namespace game {

namespace {
// Fits a reset count of 20: 20 * 0.05 takes the scale from 2 to 1 and alpha from 0 to 1.
constexpr float landing_step = 0.05f;  // scale and alpha per physics step
}

void cs_game_end::f_reset(int count) {
    counter = count;
    engine::object* stamp = gui_stamp.get();
    if (!stamp) return;
    if (count > 0) stamp->set_active(true);
    stamp->transform().set_local_scale({2.0f, 2.0f, 1.0f});
    if (auto* g = stamp->get<engine::graphic>()) g->set_alpha(0.0f);
}

void cs_game_end::f_show_photo(std::shared_ptr<engine::texture> portrait) {
    photo = std::move(portrait);
    engine::object* shown = owner().find_child("game_over/gui_photo");
    if (auto* raw = engine::component_on<engine::raw_image>(shown)) raw->runtime_texture = photo;
}

void cs_game_end::on_fixed_update() {
    if (counter <= 0) return;
    --counter;
    engine::object* stamp = gui_stamp.get();
    if (!stamp) return;
    engine::vec3 s = stamp->transform().local_scale();
    stamp->transform().set_local_scale({s.x - landing_step, s.y - landing_step, s.z});
    if (auto* g = stamp->get<engine::graphic>()) g->set_alpha(g->colour.a + landing_step);
}

}  // namespace game
