// Renders the pictures of things that have a model with the game's own renderer, offscreen,
// on a transparent background: the hair-style icons ("hair/hair_" + style, from the hair
// document's templates) and the item pictures ("item/i" + uid, from the `file` template of
// each item document entry that names one) and the creation screen's body-size pictures
// ("sprites/create/body0" .. "body2", from the bare character). Each
// written name goes into the folder's
// rendered.txt, which tools/make_icons.py reads so that it never draws over a rendering.
//   build/<preset>/tools/pictures/tuzk_pictures [--content DIR] [--size N]
// Run from the repository; it writes into the content folder.
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/gl_surface.h"
#include "engine/register_engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/scene/object.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "game/registry.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

struct job {
    std::string template_path;  // content path of the model's template
    std::string picture;        // content path of the picture, without extension
    colour tint;                // "_Color" for models whose colour the game sets at run time
    std::string texture;        // "_MainTex" the game sets at run time, when there is one
};

// Hair is tinted at run time by the chosen colour; the icons show a neutral brown.
constexpr colour hair_tint{0.52f, 0.36f, 0.28f, 1.0f};

std::vector<job> jobs_from(const fs::path& content) {
    std::vector<job> jobs;
    pugi::xml_document hair;
    if (hair.load_file((content / "xml" / "hair.xml").c_str()))
        for (pugi::xml_node item : hair.child("index").children("item"))
            jobs.push_back({item.child_value("file"),
                            std::string("hair/hair_") + item.child_value("uid"), hair_tint,
                            item.child_value("tex")});
    for (const char* doc : {"items", "clothes", "underwear", "food"}) {
        pugi::xml_document items;
        if (!items.load_file((content / "xml" / (std::string(doc) + ".xml")).c_str())) continue;
        for (pugi::xml_node item : items.child("index").children("item"))
            if (*item.child_value("file"))
                jobs.push_back({item.child_value("file"),
                                std::string("item/i") + item.child_value("uid"), colour::white,
                                item.child_value("tex")});
    }
    return jobs;
}

// The box round every renderer under the object.
bool bounds_of(object& o, bounds& out) {
    bool any = false;
    for (renderer* r : o.get_all_in_children<renderer>(true)) {
        const bounds b = r->world_bounds();
        if (!any) {
            out = b;
            any = true;
        } else {
            out.encapsulate(b.min());
            out.encapsulate(b.max());
        }
    }
    return any;
}

// Draws the box's contents from the front, a little from the right and above, filling the
// picture, and writes it as PNG.
void shoot(camera& cam, const bounds& b, int size, const fs::path& file) {
    const float radius = glm::length(b.extents);
    cam.orthographic = true;
    cam.orthographic_size = radius * 1.05f;
    const vec3 eye = b.center + glm::normalize(vec3(0.45f, 0.3f, 1.0f)) * (radius * 4.0f);
    cam.owner().transform().set_position(eye);
    cam.owner().transform().look_at(b.center);
    cam.near_clip = radius * 0.1f;
    cam.far_clip = radius * 10.0f;
    cam.render();
    auto pixels = std::make_shared<texture>(size, size, texture_format::rgba32);
    render_texture::set_active(cam.target_texture.get());
    pixels->read_pixels(pixel_rect{0, 0, size, size}, 0, 0);
    render_texture::set_active(nullptr);
    const std::vector<std::uint8_t> png = pixels->encode_png();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
}

// The creation screen's body-size options: the bare character at each size, framed alike.
// (Its eye shapes stay drawn pictures: the bare model has no face textures until the game
// rebuilds its body, which this renderer cannot do.) Returns the names written.
std::vector<std::string> render_creation(world& w, frame_loop& loop, camera& cam, int size,
                                         const fs::path& content) {
    std::vector<std::string> written;
    object* original = resources::load_template("templates/chars/chara_bare");
    if (!original) return written;
    object* model = w.instantiate(*original);
    if (!model) return written;
    model->set_active(true);
    for (int i = 0; i < 30; ++i) loop.frame(1.0f / 60.0f);
    bounds body;
    if (!bounds_of(*model, body)) {
        w.destroy(model);
        return written;
    }
    const float sizes[] = {0.0f, 0.05f, 0.1f};  // the chooser's body-size offsets, in order
    for (int k = 0; k < 3; ++k) {
        // The size offset drawn as a plain scale: rebuilding the body here loses its mesh.
        model->transform().set_local_scale(vec3(1.0f + sizes[k]));
        loop.frame(1.0f / 60.0f);
        // The same framing for all three, so the sizes compare; room for the largest.
        bounds b = body;
        b.center.y *= 1.0f + sizes[2];
        b.extents = body.extents * (1.0f + sizes[2]);
        const std::string name = "body" + std::to_string(k);
        shoot(cam, b, size, content / "sprites" / "create" / (name + ".png"));
        written.push_back(name);
    }
    w.destroy(model);
    loop.frame(1.0f / 60.0f);
    return written;
}

bool render_one(world& w, frame_loop& loop, camera& cam, const job& j, int size,
                const fs::path& content) {
    object* original = resources::load_template(j.template_path);
    if (!original) {
        log::warn("no template '", j.template_path, "' for ", j.picture);
        return false;
    }
    object* model = w.instantiate(*original);
    if (!model) return false;
    model->set_active(true);
    for (renderer* r : model->get_all_in_children<renderer>(true))
        for (const auto& m : r->materials()) {
            if (!m) continue;
            m->set_colour("_Color", j.tint);
            if (!j.texture.empty())
                if (auto t = resources::load<engine::texture>(j.texture))
                    m->set_texture("_MainTex", t);
        }
    loop.frame(1.0f / 60.0f);
    bounds b;
    const bool seen = bounds_of(*model, b);
    if (seen) shoot(cam, b, size, content / (j.picture + ".png"));
    w.destroy(model);
    loop.frame(1.0f / 60.0f);
    return seen;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path content = "content";
    int size = 96;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--content") content = argv[i + 1];
        if (a == "--size") size = std::max(16, std::atoi(argv[i + 1]));
    }
    auto gl = platform::create_offscreen_context();
    if (!gl) return 1;
    resources::set_content_root(content);
    world w;
    register_engine_types(type_registry::global());
    game::register_types(type_registry::global());
    w.system<render_system>();
    frame_loop loop(w);
    object& cam_obj = w.create("picture_camera");
    auto& cam = cam_obj.add<camera>();
    cam.clear_flags = camera_clear::solid_colour;
    cam.background = colour{0.0f, 0.0f, 0.0f, 0.0f};
    cam.target_texture = std::make_shared<render_texture>(size, size, 24);
    cam.target_texture->anti_aliasing = 4;
    cam.set_enabled(false);
    object& sun = w.create("picture_light");
    sun.add<light>().type = light_type::directional;
    sun.transform().set_euler_angles(vec3(35.0f, 200.0f, 0.0f));

    std::vector<std::string> written_hair, written_items;
    for (const job& j : jobs_from(content))
        if (render_one(w, loop, cam, j, size, content))
            (j.picture.rfind("hair/", 0) == 0 ? written_hair : written_items)
                .push_back(j.picture.substr(j.picture.find('/') + 1));
    const auto manifest = [&](const char* folder, const std::vector<std::string>& names) {
        std::ofstream out(content / folder / "rendered.txt");
        for (const auto& n : names) out << n << "\n";
    };
    manifest("hair", written_hair);
    manifest("sprites/create", render_creation(w, loop, cam, size, content));
    if (!written_items.empty()) manifest("item", written_items);
    std::printf("rendered %zu hair icons and %zu item pictures\n", written_hair.size(),
                written_items.size());
    w.reset();
    return 0;
}
