// The loader's drawing work: the ending's pillow cover and the head portrait, rendered by the
// phone's camera into a texture and written as PNG.
#include <memory>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/data/data_folder.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/loader_render.h"
#include "game/core/manager_helpers.h"

namespace game {

namespace {
const engine::colour pillow_grey{106.0f / 255.0f, 106.0f / 255.0f, 106.0f / 255.0f, 1.0f};
}  // namespace

namespace loader_render {

// Looks the cover up by the player's stored pillow id; text that is no number becomes -1. Without
// a tex child or a renderer the pillow stays as it was.
void dress_pillow(engine::object& pillow, const cs_main* m) {
    const pugi::xml_node item = cs_main::index(cs_main::data_doc::items)
                                    .find_number(engine::parse_int_or(cs_main::player.pillow, -1));
    const pugi::xml_node tex = item.child("tex");
    if (!tex) return;
    auto* r = pillow.get_in_children<engine::renderer>(true);
    if (!r) return;
    // The shared mat_item is copied before texture and tint go in, because editing it in place
    // would recolour whatever else uses it. Without it a plain material is used.
    auto mat = m && m->mat_item ? std::make_shared<engine::material>(*m->mat_item)
                                : std::make_shared<engine::material>();
    if (auto t = engine::resources::load<engine::texture>(tex.text().as_string()))
        mat->set_main_texture(t);
    mat->set_color(pillow_grey);
    r->set_material(mat);
}

}  // namespace loader_render

// Borrows the phone's lens for one shot. The early returns come before anything is changed, so a
// missing manager, camera, lens or player needs no undoing.
void cs_loader::f_save_portrait() {
    cs_main* m = cs_main::manager();
    cs_camera* main_cam = main_camera();
    if (!m || !main_cam) return;
    engine::object* phone = main_cam->camera_phone.get();
    engine::object* player = m->obj_player.get();
    auto* lens = component_on<engine::camera>(phone);
    if (!lens || !player) return;
    auto* body = player->get<cs_body>();
    engine::object* head = body && body->head_bone ? body->head_bone.get() : player;

    const engine::transform& h = head->transform();
    phone->transform().set_position(h.position() + h.forward() * 0.7f + h.up() * 0.08f);
    // The half turn points the lens back at the head: an upright head at a heading of 30 degrees
    // gives the phone 210.
    phone->transform().set_rotation(engine::euler(0.0f, 180.0f, 0.0f) * h.rotation());
    const int mask = lens->culling_mask;
    // A single layer bit keeps the surroundings out of the picture; the old mask was saved because
    // the phone needs it again.
    lens->culling_mask = 1 << layer_player;

    const auto format =
        engine::render_texture::supports_format(engine::render_texture_format::argb32)
            ? engine::render_texture_format::argb32
            : engine::render_texture_format::argb_half;
    auto target = std::make_shared<engine::render_texture>(
        loader_render::portrait_size, loader_render::portrait_size, 24, format);
    target->anti_aliasing = 4;
    lens->target_texture = target;
    lens->render();
    // read_pixels is given no source and copies from the active target, so this must follow the
    // render and precede the read.
    engine::render_texture::set_active(target.get());
    engine::texture shot(loader_render::portrait_size, loader_render::portrait_size,
                         engine::texture_format::rgb24, false);
    shot.read_pixels({0, 0, loader_render::portrait_size, loader_render::portrait_size}, 0, 0);
    // The lens and the active slot let go of the target before its release, so nothing goes on
    // drawing into it.
    lens->target_texture.reset();
    engine::render_texture::set_active(nullptr);
    target->release();

    if (!engine::data_folder::write_bytes(loader_render::portrait_file, shot.encode_png()))
        engine::log::warn("the portrait could not be written");
    lens->culling_mask = mask;
    engine::object& cam_obj = main_cam->owner();
    // The phone's former pose was not kept; it takes the main camera's present pose, even when
    // writing the file failed.
    phone->transform().set_position(cam_obj.transform().position());
    phone->transform().set_rotation(cam_obj.transform().rotation());
}

}  // namespace game
