// The small interface animations: jump, scale, delete and the timed remover.
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/dialogue/cs_anim_delete.h"
#include "game/dialogue/cs_anim_jump.h"
#include "game/dialogue/cs_anim_scale.h"
#include "game/dialogue/cs_destroy.h"

namespace game {

namespace {
// Five steps up and five steps down cancel out: a jump counted from 0 peaks at 75 units and ends
// at the height where it began.
constexpr float jump_step = 15.0f;  // canvas units per step
constexpr float scale_step = 0.1f;

void add_alpha(engine::object* o, float by) {
    if (auto* g = engine::component_on<engine::graphic>(o)) g->set_alpha(g->colour.a + by);
}

void grow(engine::object& o, float by) {
    engine::transform& t = o.transform();
    t.set_local_scale(t.local_scale() + engine::vec3(by, by, 0.0f));
}
}  // namespace

void cs_anim_jump::on_fixed_update() {
    if (counter >= 10) {
        // Removes the component alone and leaves the object in place, whereas the scale and delete
        // animations destroy their whole owner.
        world().destroy(this);
        return;
    }
    if (anim_kind == 0) {
        if (auto* rt = owner().get<engine::rect_transform>())
            rt->anchored_position.y += counter < 5 ? jump_step : -jump_step;
    } else if (anim_kind == 1) {
        engine::transform& t = owner().transform();
        // The turn is applied on top of the current rotation, so ten steps with tmp_angle 3 leave
        // the object turned by 30 degrees about z.
        t.set_local_rotation(t.local_rotation() *
                             engine::euler(0.0f, 0.0f, static_cast<float>(tmp_angle)));
    }
    ++counter;
}

void cs_anim_scale::on_awake() {
    add_img = engine::ref<engine::object>(owner().find_child("gui_img"));
}

void cs_anim_scale::on_fixed_update() {
    if (counter >= 10) {
        world().destroy(&owner());
        return;
    }
    // Ten steps add 1.0 to the x and y scale and take 1.0 from both alphas, so an object at scale
    // 1 and alpha 1 is double the size and invisible when it is destroyed.
    grow(owner(), scale_step);
    add_alpha(&owner(), -0.1f);
    add_alpha(add_img.get(), -0.1f);
    ++counter;
}

void cs_anim_delete::on_awake() {
    add_img = engine::ref<engine::object>(owner().find_child("gui_img"));
}

void cs_anim_delete::on_fixed_update() {
    if (counter >= 20) {
        world().destroy(&owner());
        return;
    }
    // Grows by 1.0 over the first ten steps, then shrinks back by the same amount while the
    // gui_img child fades out.
    if (counter < 10) {
        grow(owner(), scale_step);
    } else {
        grow(owner(), -scale_step);
        add_alpha(add_img.get(), -0.1f);
    }
    ++counter;
}

void cs_destroy::on_start() { start_routine(remove_later()); }

engine::routine cs_destroy::remove_later() {
    co_await engine::wait_seconds{static_cast<float>(delay)};
    world().destroy(&owner());
}

}  // namespace game
