/*
 * Connects animation to the rest of the engine through one call, register_anim_types. It installs
 * the model clip source and model entries, then the JSON loaders for clips and controllers, then
 * the component types with their fields and the operations that can be called by name. Both
 * loaders read through read_json, so an unreadable or malformed file ends in an exception for the
 * code that runs the loader.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/model_clips.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/skinned_mesh_renderer.h"
#include "engine/resource/resource_fields.h"
#include "engine/scene/type_registry.h"

namespace engine {

namespace {

json_value read_json(const std::filesystem::path& file) {
    auto text = resources::read_file(file);
    if (!text) throw std::runtime_error("unreadable file");
    return json_value::parse(*text);  // throws with the position of a syntax error
}

}  // namespace

void register_anim_types(type_registry& registry) {
    install_model_clip_source();
    install_model_entries(registry);
    // A clip without a name of its own is called after the file, so walk.json gives "walk".
    resources::register_loader<anim_clip>(
        {".json"}, [](const std::filesystem::path& file, std::string_view) {
            return anim_clip::from_json(read_json(file), file.stem().string());
        });
    // The controller is given its content path rather than the file stem.
    resources::register_loader<animator_controller>(
        {".json"}, [](const std::filesystem::path& file, std::string_view path) {
            return animator_controller::from_json(read_json(file), path);
        });

    // play is overloaded, so the cast picks the one-string form; clip events reach these
    // operations by the names given here.
    registry.add<animator>("animator")
        .field("controller", &animator::controller)
        .field("speed", &animator::speed)
        .method("play", static_cast<void (animator::*)(const std::string&)>(&animator::play))
        .method("set_trigger", &animator::set_trigger)
        .method("reset_trigger", &animator::reset_trigger)
        .method("rebind", &animator::rebind);

    registry.add<animation>("animation")
        .field("clip", &animation::clip)
        .field("clips", &animation::clips)
        .field("play_automatically", &animation::play_automatically)
        .field("wrap", &animation::wrap)
        .method("play", static_cast<void (animation::*)(const std::string&)>(&animation::play))
        .method("stop", static_cast<void (animation::*)()>(&animation::stop));

    registry.add<skinned_mesh_renderer>("skinned_mesh_renderer")
        .field("bones", &skinned_mesh_renderer::bones)
        .field("root_bone", &skinned_mesh_renderer::root_bone)
        .field("blend_shape_names", &skinned_mesh_renderer::blend_shape_names)
        .field("blend_shape_weights", &skinned_mesh_renderer::blend_shape_weights);
}

}  // namespace engine
