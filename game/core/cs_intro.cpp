/*
 * Gives the impression of a moving train by moving the scenery past it: seven rail blocks slide
 * towards negative z and are put back at the front in a ring, while passing objects run the other
 * way until they are destroyed. Both take their distance from step, so the static train_speed
 * governs them together. A routine started with the scene plays the announcements beside this.
 */
#include "game/core/cs_intro.h"

#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/scene/world.h"

namespace game {

namespace {
// The call in the initialiser is the point: it registers the reset of train_speed during static
// initialisation.
const bool registered = engine::statics::on_reset(&cs_intro::reset_statics);

constexpr float units_per_speed = 50.0f;  // units per second at train_speed 1
constexpr float recycle_z = -500.0f;      // a block this far behind goes to the front
constexpr float block_length = 138.799f;  // units
constexpr float vanish_z = 100.0f;        // passing objects go beyond this
constexpr float tree_height = -3.0f;
constexpr std::string_view block_prefix = "obj_rail_block";

// Distance for this frame: at the default speed of 0.25 the scenery covers 12.5 units a second, or
// 0.25 units in a frame of 0.02 s.
float step() { return cs_intro::train_speed * engine::time::delta() * units_per_speed; }
}  // namespace

void cs_intro::reset_statics() { train_speed = 0.25f; }

void cs_intro::on_start() { start_routine(f_announce()); }

engine::routine cs_intro::f_announce() {
    for (;;) {
        co_await engine::wait_seconds(30.0f);
        if (auto* src = sfx_src.get()) src->play_one_shot(sfx_tune, 1.0f);
        co_await engine::wait_seconds(4.0f);
        const std::shared_ptr<const engine::audio_clip>& line = sfx_count == 0   ? sfx0
                                                                : sfx_count == 1 ? sfx1
                                                                                 : sfx2;
        if (auto* src = sfx_src.get()) src->play_one_shot(line, 1.0f);
        sfx_count = (sfx_count + 1) % 3;
    }
}

void cs_scroll::on_start() { pf_tree = engine::ref<engine::object>(owner().find_child("Sakura")); }

void cs_scroll::on_update() {
    engine::transform& t = transform();
    if (t.position().z < recycle_z) recycle();
    // The position is read again here, so a block that was just recycled moves on from its new
    // place.
    t.set_position({0.0f, 0.0f, t.position().z - step()});
}

void cs_scroll::recycle() {
    engine::transform& t = transform();
    const std::array<engine::object*, 7> blocks{
        rail_block0.get(), rail_block1.get(), rail_block2.get(), rail_block3.get(),
        rail_block4.get(), rail_block5.get(), rail_block6.get()};
    const std::string& name = owner().name;
    if (name.size() == block_prefix.size() + 1 &&
        name.compare(0, block_prefix.size(), block_prefix) == 0) {
        // The last digit of the name is the block's place in the ring, and block 6 follows on from
        // block 0. A block at -500.1 whose neighbour is six lengths ahead, at 332.694, goes to
        // 471.493, one length beyond it.
        const int n = name.back() - '0';
        if (n >= 0 && n <= 6)
            if (engine::object* next = blocks[static_cast<std::size_t>((n + 1) % 7)])
                t.set_position({0.0f, 0.0f, next->transform().position().z + block_length});
    }
    engine::object* tree = pf_tree.get();
    if (!tree) return;
    tree->set_active(true);
    tree->transform().set_rotation(
        engine::euler(0.0f, static_cast<float>(engine::random::range(0, 360)), 0.0f));
    const float x = tree->transform().position().x;
    // Taken from the block's new position, so the tree must be placed after the block has moved.
    const float z = t.position().z + static_cast<float>(engine::random::range(-90, 90));
    tree->transform().set_position({x, tree_height, z});
}

void cs_scroll_object::on_update() {
    engine::transform& t = transform();
    const engine::vec3 p = t.position();
    t.set_position({p.x, p.y, p.z + step()});
    if (t.position().z > vanish_z) world().destroy(&owner());
}

}  // namespace game
