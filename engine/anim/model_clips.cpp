/*
 * Turns an animation stored in a model into an engine clip and offers that conversion as the
 * source for clip paths. A request loads the model, finds the clip by name and copies its channels
 * key by key, with each target node turned into a slash-separated bone path. A model that does not
 * load and a clip name that is not found both give null.
 */
#include "engine/anim/model_clips.h"

#include <string>

#include "engine/render/model.h"
#include "engine/resource/resources.h"

namespace engine {

namespace {

// Climbs from the node through its parents and puts each name in front: "Hand", then "Arm/Hand",
// then "Root/Arm/Hand". A parent index outside the node list, such as -1, ends the climb.
std::string node_path(const model& m, int node) {
    std::string path;
    for (int n = node; n >= 0 && n < static_cast<int>(m.nodes.size()); n = m.nodes[n].parent)
        path = path.empty() ? m.nodes[n].name : m.nodes[n].name + "/" + path;
    return path;
}

}  // namespace

// The first clip with a matching name wins; a later one of the same name is not reached.
std::shared_ptr<anim_clip> clip_from_model(const model& m, std::string_view clip_name) {
    for (const model_clip& mc : m.clips) {
        if (mc.name != clip_name) continue;
        auto clip = std::make_shared<anim_clip>();
        clip->name = mc.name;
        clip->length = mc.length;
        for (const model_channel& ch : mc.channels) {
            if (ch.path == model_channel_path::weights) continue;
            const std::string path = node_path(m, ch.node);
            // Cubic keys hold in-tangent, value and out-tangent: take the value.
            const bool cubic = ch.interpolation == model_interpolation::cubic;
            const std::size_t stride = cubic ? 3 : 1;
            for (std::size_t k = 0; k < ch.times.size(); ++k) {
                // With cubic keys, key 2 has its value at 2 * 3 + 1 = 7; otherwise it is simply at
                // 2.
                const std::size_t at = k * stride + (cubic ? 1 : 0);
                // A channel with fewer values than times keeps the keys that have a value and
                // drops the rest.
                if (at >= ch.values.size()) break;
                const vec4 v = ch.values[at];
                switch (ch.path) {
                    case model_channel_path::position:
                        clip->add_position_key(path, ch.times[k], vec3(v));
                        break;
                    case model_channel_path::rotation:
                        // The values hold x, y, z, w, while the constructor takes w first.
                        clip->add_rotation_key(path, ch.times[k], quat(v.w, v.x, v.y, v.z));
                        break;
                    case model_channel_path::scale:
                        clip->add_scale_key(path, ch.times[k], vec3(v));
                        break;
                    case model_channel_path::weights:
                        break;
                }
            }
        }
        // Runs once, after the keys of all channels are in.
        clip->finish();
        return clip;
    }
    return nullptr;
}

void install_model_clip_source() {
    // Models are cached by the resources; controllers keep the clips they asked for.
    set_clip_source(
        [](std::string_view file, std::string_view clip) -> std::shared_ptr<const anim_clip> {
            auto m = resources::load<model>(file);
            return m ? clip_from_model(*m, clip) : nullptr;
        });
}

}  // namespace engine
