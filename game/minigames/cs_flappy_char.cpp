/*
 * Integrates a height from a steady pull and a fading push, then tests the character's rectangle
 * against the parts of both column rows. Movement comes before the contact check in on_update, so
 * overlaps are judged at this frame's height. Contacts go back to cs_flappy_game as a point or a
 * crash, and the touching list carried between frames makes one overlap count once.
 */
#include "game/minigames/cs_flappy_char.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "game/dialogue/ui_bridge.h"
#include "game/minigames/cs_flappy_game.h"

namespace game {

namespace {
constexpr float jump_fade = 60.0f;  // push lost per second
constexpr float lowest = -61.5f;    // canvas units
constexpr float highest = 78.0f;    // canvas units

bool overlap(const engine::ui_rect& a, const engine::ui_rect& b) {
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
}  // namespace

engine::ui_rect cs_flappy_char::f_rect_in(const engine::object& part, const engine::object& game) {
    engine::vec2 at{0.0f};
    const engine::object* o = &part;
    while (o && o != &game) {
        at += ui::anchored_position(o);
        o = o->parent();
    }
    // The walk ran out of parents without meeting the game, so the sum is in another frame of
    // reference and is dropped.
    if (!o) return {};
    const auto* rt = part.get<engine::rect_transform>();
    if (!rt) return {};
    const engine::vec3 s = part.transform().local_scale();
    const engine::vec2 size = rt->size_delta * engine::vec2(s.x, s.y);
    // The pivot splits the size round the position: 20 x 100 with pivot (0.5, 0.5) at (240, 40)
    // spans (230, -10) to (250, 90).
    const engine::vec2 min = at - size * rt->pivot;
    return {min, min + size};
}

void cs_flappy_char::on_awake() {
    if (auto* rt = owner().get<engine::rect_transform>())
        rect = {engine::vec2(0.0f), rt->size_delta};
}

void cs_flappy_char::f_action() { jump = 25.0f; }

void cs_flappy_char::on_update() {
    const float dt = engine::time::delta();
    // A push of 25 fades in about 0.42 s. It lifts at 250 units per second against a fall of 56,
    // and stops winning below 5.6.
    if (jump > 0.0f) jump -= jump_fade * dt;
    velocity += gravity * 8.0f * dt;
    velocity += jump * 10.0f * dt;
    velocity = std::clamp(velocity, lowest, highest);
    engine::object& self = owner();
    ui::set_anchored_position(&self, engine::vec2(ui::anchored_position(&self).x, velocity));
    check_contacts();
}

// The columns' rectangles stand in for trigger volumes: an overlap that begins is an enter,
// and a part switched off leaves at once, as a disabled trigger would.
void cs_flappy_char::check_contacts() {
    auto* game = engine::component_on<cs_flappy_game>(pf_game);
    if (!game) return;
    const engine::ui_rect me = f_rect_in(owner(), game->owner());
    std::vector<engine::ref<engine::object>> now;
    std::vector<engine::object*> entered;
    for (const auto& row : {game->col_row1, game->col_row2}) {
        engine::object* r = row.get();
        if (!r) continue;
        for (const char* name : {"col_top", "col_bottom", "col_score"}) {
            engine::object* part = r->find_child(name);
            if (!part || !part->active_in_hierarchy()) continue;
            if (!overlap(me, f_rect_in(*part, game->owner()))) continue;
            engine::ref<engine::object> ref(part);
            now.push_back(ref);
            if (std::find(touching.begin(), touching.end(), ref) == touching.end())
                entered.push_back(part);
        }
    }
    touching = std::move(now);
    // Handled after the scan because scoring switches its part off; the gap then drops out of
    // touching and can count again once its row shows it.
    for (engine::object* part : entered) {
        if (part->name == "col_score") {
            part->set_active(false);
            game->f_game_score();
        } else {
            game->f_game_over();
        }
    }
}

}  // namespace game
