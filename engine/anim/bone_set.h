#pragma once
// The bones one animator or clip player drives: transforms found by path under its object,
// each with the rest pose it had when first bound. A frame's pose starts from the rest poses;
// layers mix clip samples into it by weight, and the result is written back in one pass.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/anim_clip.h"
#include "engine/core/math.h"
#include "engine/scene/handle.h"

namespace engine {

class object;

struct bone_pose {
    vec3 position{0.0f};
    quat rotation = identity_quat();
    vec3 scale{1.0f};
};

class bone_set {
public:
    // The bone at `path` under root ("" is root itself), bound on first sight; -1 when absent.
    int bind(object& root, const std::string& path);
    // Bone indices of a clip's tracks, -1 for paths that name nothing.
    std::vector<int> bind_clip(object& root, const anim_clip& clip);
    std::size_t size() const { return bones_.size(); }
    const std::string& path(int bone) const { return bones_[static_cast<std::size_t>(bone)].path; }
    const bone_pose& rest(int bone) const { return rest_[static_cast<std::size_t>(bone)]; }

    // Every bone back to rest.
    void begin_pose();
    // A layer: samples added with weights, then mixed over the pose underneath.
    void begin_layer();
    void add(int bone, const bone_track& track, float time, float weight);
    void end_layer(float layer_weight);
    // Every bone's transform takes the pose.
    void write() const;
    // Without a frame pose: the layer's bones take rest mixed with the layer, and only the
    // channels the layer keyed are written (a clip player leaves the rest alone).
    void write_layer_over_rest() const;

private:
    struct bone {
        std::string path;
        ref<object> target;
    };
    struct accumulator {
        bone_pose value;
        float w_position = 0.0f, w_rotation = 0.0f, w_scale = 0.0f;
        std::uint32_t stamp = 0;
    };
    std::vector<bone> bones_;
    std::unordered_map<std::string, int> by_path_;
    // Apart from the bones, so that each frame's pose starts as one copy.
    std::vector<bone_pose> rest_;
    std::vector<bone_pose> pose_;
    std::vector<accumulator> acc_;
    std::vector<int> touched_;
    std::uint32_t stamp_ = 0;
};

}  // namespace engine
