/*
 * Connects render data to the content files: codecs turn JSON values into meshes, materials,
 * textures and enums, loaders turn files into resources, and the registry gets each component's
 * fields under their file names. A field's C++ type picks its codec, and codecs for shared content
 * fetch it through resources::load, which reaches the loaders registered here. A codec returns
 * false for a value of the wrong form, while a well-formed name whose content is missing gives a
 * warning, a null pointer and true. Loaders are registered before the component types.
 */
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/image_effects.h"
#include "engine/render/light.h"
#include "engine/render/model.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_fields.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/resource/resource_fields.h"
#include "engine/resource/resources.h"

namespace engine {

// Reads a mesh from a built-in name or a model path. On success the field is always overwritten,
// with null when nothing was found, so an earlier mesh never lingers behind a bad name.
bool field_codec<std::shared_ptr<mesh>>::read(const json& j, std::shared_ptr<mesh>& m,
                                              load_context& ctx) {
    if (j.is_null()) {
        m.reset();
        return true;
    }
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s.starts_with("builtin/")) {
        // The prefix "builtin/" is eight characters long, so "builtin/cube" asks for "cube".
        m = mesh::builtin(s.substr(8));
        if (!m) ctx.warn("no built-in mesh '", s, "'");
        return true;
    }
    const auto hash = s.find('#');
    // "models/chair#seat" loads "models/chair" and then looks for "seat". Without a '#', find
    // gives npos and substr(0, npos) keeps the whole string.
    auto mdl = resources::load<model>(s.substr(0, hash));
    if (!mdl) {
        ctx.warn("model '", s, "' is missing");
        m.reset();
        return true;
    }
    // A model without meshes yields null here, as an unknown name after '#' is expected to, and
    // both end in the warning below.
    m = hash == std::string::npos ? (mdl->meshes.empty() ? nullptr : mdl->meshes.front())
                                  : mdl->find_mesh(s.substr(hash + 1));
    if (!m) ctx.warn("model '", s, "' has no such mesh");
    return true;
}

bool field_codec<std::shared_ptr<material>>::read(const json& j, std::shared_ptr<material>& m,
                                                  load_context& ctx) {
    if (j.is_null()) {
        m.reset();
        return true;
    }
    if (j.is_object()) {
        // read_material takes text, so the parsed object is written back to a string, and .mat
        // files and inline materials share one reader. Unlike a missing path, a broken inline
        // material makes the read fail.
        m = read_material(j.dump(), ctx.source);
        return m != nullptr;
    }
    if (!j.is_string()) return false;
    // The content's material itself: every renderer naming it shares it.
    m = std::const_pointer_cast<material>(resources::load<material>(j.get<std::string>()));
    if (!m) ctx.warn("material '", j.get<std::string>(), "' is missing");
    return true;
}

bool field_codec<std::shared_ptr<render_texture>>::read(const json& j,
                                                        std::shared_ptr<render_texture>& t,
                                                        load_context&) {
    if (j.is_null()) {
        t.reset();
        return true;
    }
    if (!j.is_object()) return false;
    // Each read makes a new texture, so two fields with the same description do not share a
    // picture. An empty object gives 256 by 256 with depth 24 and one sample.
    t = std::make_shared<render_texture>(j.value("width", 256), j.value("height", 256),
                                         j.value("depth", 24));
    t->anti_aliasing = j.value("anti_aliasing", 1);
    return true;
}

namespace {

// Reads an enum from its name or its number. The position in the list is the enum's value, so the
// names must follow the order of the enumerators, counted from 0: in camera_clear's list both
// "depth_only" and 2 give the third one. Names match exactly, case included, and on failure the
// value is left alone.
template <class E>
struct enum_names {
    static bool read(const json& j, E& e, const std::vector<const char*>& names) {
        if (j.is_number_integer()) {
            const int i = j.get<int>();
            // Casting an index outside the list would produce an enum value that no switch
            // handles.
            if (i < 0 || i >= static_cast<int>(names.size())) return false;
            e = static_cast<E>(i);
            return true;
        }
        if (!j.is_string()) return false;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (j.get<std::string>() == names[i]) {
                e = static_cast<E>(i);
                return true;
            }
        return false;
    }
};

// A base class's field as a member of the derived type (the registry wants the latter).
template <class D, class B, class F>
F D::*as(F B::*m) {
    return static_cast<F D::*>(m);
}

// Gives nullopt only when the file cannot be opened; an empty file gives an empty vector. The
// stream buffer iterator copies raw bytes, where formatted reading would skip whitespace.
std::optional<std::vector<std::uint8_t>> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// These specialisations must stay above register_render_types. A codec has to be specialised
// before the first use that would instantiate the general template for its type.
template <>
struct field_codec<light_type> : basic_codec<light_type> {
    static bool read(const json& j, light_type& e, load_context&) {
        return enum_names<light_type>::read(j, e, {"directional", "point", "spot"});
    }
};
template <>
struct field_codec<light_shadows> : basic_codec<light_shadows> {
    static bool read(const json& j, light_shadows& e, load_context&) {
        return enum_names<light_shadows>::read(j, e, {"none", "hard", "soft"});
    }
};
template <>
struct field_codec<camera_clear> : basic_codec<camera_clear> {
    static bool read(const json& j, camera_clear& e, load_context&) {
        return enum_names<camera_clear>::read(j, e,
                                              {"skybox", "solid_colour", "depth_only", "nothing"});
    }
};
template <>
struct field_codec<particle_shape> : basic_codec<particle_shape> {
    static bool read(const json& j, particle_shape& e, load_context&) {
        return enum_names<particle_shape>::read(j, e, {"point", "sphere", "cone", "box"});
    }
};
template <>
struct field_codec<simulation_space> : basic_codec<simulation_space> {
    static bool read(const json& j, simulation_space& e, load_context&) {
        return enum_names<simulation_space>::read(j, e, {"local", "world"});
    }
};
template <>
struct field_codec<wind_mode> : basic_codec<wind_mode> {
    static bool read(const json& j, wind_mode& e, load_context&) {
        return enum_names<wind_mode>::read(j, e, {"directional", "spherical"});
    }
};
// The field holds a pointer to a const sprite, so the loaded resource is stored as it is, without
// the cast that materials need.
template <>
struct field_codec<std::shared_ptr<const sprite>> : basic_codec<std::shared_ptr<const sprite>> {
    static bool read(const json& j, std::shared_ptr<const sprite>& s, load_context& ctx) {
        if (j.is_null()) {
            s.reset();
            return true;
        }
        if (!j.is_string()) return false;
        s = resources::load<sprite>(j.get<std::string>());
        if (!s) ctx.warn("sprite '", j.get<std::string>(), "' is missing");
        return true;
    }
};

// Two loaders share the image extensions, and the requested type chooses between them: the same
// .png can be loaded as a texture or as a sprite.
void register_render_loaders() {
    static const std::vector<std::string> image_exts = {".png", ".jpg", ".jpeg", ".tga", ".bmp"};
    resources::register_loader<texture>(
        image_exts,
        [](const std::filesystem::path& f, std::string_view) -> std::shared_ptr<texture> {
            auto bytes = read_bytes(f);
            // Content pictures are seen at many sizes: mipmapped.
            auto t = bytes ? texture::decode(*bytes, texture_format::rgba32, true) : nullptr;
            if (!t) {
                log::error("texture ", f.string(), " cannot be decoded");
                return nullptr;
            }
            // The name is the file name without folder or extension: "textures/wood.png" becomes
            // "wood".
            t->name = f.stem().string();
            return t;
        });
    resources::register_loader<sprite>(
        image_exts,
        [](const std::filesystem::path& f, std::string_view path) -> std::shared_ptr<sprite> {
            // Goes through the resource system instead of decoding again, so sprites get the same
            // format and mipmaps as textures. A failed texture has its error logged by its own
            // loader, so this one only passes the null on.
            auto t = resources::load<texture>(path);
            if (!t) return nullptr;
            auto s = sprite::from_texture(t);
            s->name = f.stem().string();
            return s;
        });
    resources::register_loader<material>(
        {".mat"},
        [](const std::filesystem::path& f, std::string_view path) -> std::shared_ptr<material> {
            auto text = resources::read_file(f);
            if (!text) return nullptr;
            // The content path is passed along as the source, the place that ctx.source fills for
            // inline materials.
            auto m = read_material(*text, path);
            if (m) m->name = f.stem().string();
            return m;
        });
    resources::register_loader<model>(
        {".gltf", ".glb"},
        [](const std::filesystem::path& f, std::string_view) { return read_model(f); });
}

// The strings are the keys used in scene and template files, so renaming one breaks existing
// content while renaming the C++ member does not. Several differ on purpose of the file format:
// "mesh" sets mesh_data and "materials" sets the base class's shared_materials.
void register_render_types(type_registry& r) {
    register_render_loaders();
    r.add<mesh_renderer>("mesh_renderer")
        .field("mesh", &mesh_renderer::mesh_data)
        .field("materials", as<mesh_renderer>(&renderer::shared_materials))
        .field("sorting_order", as<mesh_renderer>(&renderer::sorting_order))
        .field("cast_shadows", as<mesh_renderer>(&renderer::cast_shadows))
        .field("receive_shadows", as<mesh_renderer>(&renderer::receive_shadows))
        .field("update_when_offscreen", as<mesh_renderer>(&renderer::update_when_offscreen));
    // Only two of the base renderer's fields are offered here. The shadow flags keep their
    // defaults for sprites, as they have no key.
    r.add<sprite_renderer>("sprite_renderer")
        .field("sprite", &sprite_renderer::image)
        .field("color", &sprite_renderer::color)
        .field("flip_x", &sprite_renderer::flip_x)
        .field("flip_y", &sprite_renderer::flip_y)
        .field("materials", as<sprite_renderer>(&renderer::shared_materials))
        .field("sorting_order", as<sprite_renderer>(&renderer::sorting_order));
    // Besides fields, four methods are registered by name. "simulation_space" maps to the member
    // called space.
    r.add<particle_system>("particle_system")
        .field("duration", &particle_system::duration)
        .field("looping", &particle_system::looping)
        .field("play_on_awake", &particle_system::play_on_awake)
        .field("start_lifetime", &particle_system::start_lifetime)
        .field("start_speed", &particle_system::start_speed)
        .field("start_size", &particle_system::start_size)
        .field("start_colour", &particle_system::start_colour)
        .field("gravity_modifier", &particle_system::gravity_modifier)
        .field("max_particles", &particle_system::max_particles)
        .field("rate_over_time", &particle_system::rate_over_time)
        .field("shape", &particle_system::shape)
        .field("shape_radius", &particle_system::shape_radius)
        .field("shape_angle", &particle_system::shape_angle)
        .field("shape_box", &particle_system::shape_box)
        .field("simulation_space", &particle_system::space)
        .field("fade_out", &particle_system::fade_out)
        .field("materials", as<particle_system>(&renderer::shared_materials))
        .field("sorting_order", as<particle_system>(&renderer::sorting_order))
        .method("play", &particle_system::play)
        .method("stop", &particle_system::stop)
        .method("clear", &particle_system::clear)
        .method("emit", &particle_system::emit);
    // A camera given a "target_texture" is drawn in the first pass of render() and left out of the
    // screen pass. Its "depth" orders it only among cameras of the same kind.
    r.add<camera>("camera")
        .field("field_of_view", &camera::field_of_view)
        .field("near_clip", &camera::near_clip)
        .field("far_clip", &camera::far_clip)
        .field("orthographic", &camera::orthographic)
        .field("orthographic_size", &camera::orthographic_size)
        .field("rect", &camera::rect)
        .field("depth", &camera::depth)
        .field("culling_mask", &camera::culling_mask)
        .field("clear_flags", &camera::clear_flags)
        .field("background", &camera::background)
        .field("target_texture", &camera::target_texture)
        .method("render", &camera::render);
    // The key for the kind of light is "light_type", not "type". "spot_angle" is the full cone in
    // degrees, which the render system clamps to 1 to 179 and halves.
    r.add<light>("light")
        .field("light_type", &light::type)
        .field("color", &light::color)
        .field("intensity", &light::intensity)
        .field("range", &light::range)
        .field("spot_angle", &light::spot_angle)
        .field("shadows", &light::shadows)
        .field("shadow_strength", &light::shadow_strength)
        .field("culling_mask", &light::culling_mask);
    // A projector whose "material" is missing or null is skipped when a view is built, so it costs
    // no draw.
    r.add<projector>("projector")
        .field("near_clip", &projector::near_clip)
        .field("far_clip", &projector::far_clip)
        .field("field_of_view", &projector::field_of_view)
        .field("aspect_ratio", &projector::aspect_ratio)
        .field("orthographic", &projector::orthographic)
        .field("orthographic_size", &projector::orthographic_size)
        .field("material", &projector::mat)
        .field("ignore_layers", &projector::ignore_layers);
    // "drive_ambient" lets the sky's ambient colour replace the one from the scene settings. Only
    // the first active sky is used, so values on a second one have no effect meanwhile.
    r.add<sky_renderer>("sky_renderer")
        .field("hour", &sky_renderer::hour)
        .field("brightness", &sky_renderer::brightness)
        .field("contrast", &sky_renderer::contrast)
        .field("cloud_coverage", &sky_renderer::cloud_coverage)
        .field("fogginess", &sky_renderer::fogginess)
        .field("ambient_multiplier", &sky_renderer::ambient_multiplier)
        .field("drive_ambient", &sky_renderer::drive_ambient);
    r.add<wind_zone>("wind_zone")
        .field("mode", &wind_zone::mode)
        .field("radius", &wind_zone::radius)
        .field("main", &wind_zone::main)
        .field("turbulence", &wind_zone::turbulence)
        .field("pulse_magnitude", &wind_zone::pulse_magnitude)
        .field("pulse_frequency", &wind_zone::pulse_frequency);
    // Effects are gathered by build_view from the object that owns the camera.
    r.add<grayscale_effect>("grayscale_effect").field("amount", &grayscale_effect::amount);
    r.add<blur_effect>("blur_effect")
        .field("iterations", &blur_effect::iterations)
        .field("blur_spread", &blur_effect::blur_spread);
    r.add<tilt_shift_effect>("tilt_shift_effect")
        .field("focus", &tilt_shift_effect::focus)
        .field("blur_area", &tilt_shift_effect::blur_area)
        .field("max_blur_size", &tilt_shift_effect::max_blur_size);
}

}  // namespace engine
