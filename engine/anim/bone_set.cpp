/*
 * Maps bone paths to integer indices and blends clip samples into poses for them. One index
 * addresses the same bone in four parallel vectors: its object, rest pose, frame pose and
 * accumulator. A full frame runs begin_pose, then begin_layer, add and end_layer for each layer,
 * then write; end_layer mixes into the frame pose, so a later layer goes over the earlier ones.
 * Without a frame pose, begin_layer and add are followed by write_layer_over_rest instead.
 */
#include "engine/anim/bone_set.h"

#include <algorithm>

#include "engine/scene/object.h"

namespace engine {

namespace {
object* find_bone(object& root, const std::string& path) {
    return path.empty() ? &root : root.find_child(path);
}
}  // namespace

// An index stays with its path for good, since entries are never removed, so callers can keep it.
// A failed first lookup stores nothing and the next call searches again.
int bone_set::bind(object& root, const std::string& path) {
    if (auto it = by_path_.find(path); it != by_path_.end()) {
        // A bone that went away (or was never there) may exist by now.
        bone& b = bones_[static_cast<std::size_t>(it->second)];
        // Rebinding also takes a new rest pose, because the object found now may stand differently
        // from the one that went away.
        if (!b.target) {
            object* o = find_bone(root, path);
            if (!o) return -1;
            b.target = ref<object>(o);
            const transform& t = o->transform();
            rest_[static_cast<std::size_t>(it->second)] = {t.local_position(), t.local_rotation(),
                                                           t.local_scale()};
        }
        return it->second;
    }
    object* o = find_bone(root, path);
    if (!o) return -1;
    const transform& t = o->transform();
    const int index = static_cast<int>(bones_.size());
    bones_.push_back({path, ref<object>(o)});
    rest_.push_back({t.local_position(), t.local_rotation(), t.local_scale()});
    by_path_.emplace(path, index);
    pose_.resize(bones_.size());
    acc_.resize(bones_.size());
    return index;
}

std::vector<int> bone_set::bind_clip(object& root, const anim_clip& clip) {
    std::vector<int> out;
    out.reserve(clip.tracks.size());
    for (const bone_track& t : clip.tracks) out.push_back(bind(root, t.path));
    return out;
}

void bone_set::begin_pose() { std::copy(rest_.begin(), rest_.end(), pose_.begin()); }

// Raising the stamp makes the accumulators stale without clearing them; add resets each on its
// first touch. It has to run before add, since a bone whose stamp already matches is not entered
// in touched_.
void bone_set::begin_layer() {
    ++stamp_;
    touched_.clear();
}

// The bone is used as an index unchecked, so a -1 from bind must be dropped before the call.
void bone_set::add(int bone, const bone_track& track, float time, float weight) {
    if (weight <= 0.0f) return;
    accumulator& a = acc_[static_cast<std::size_t>(bone)];
    if (a.stamp != stamp_) {
        a.stamp = stamp_;
        a.w_position = a.w_rotation = a.w_scale = 0.0f;
        touched_.push_back(bone);
    }
    // A running weighted mean: each sample pulls the value by its share of the weight so far.
    if (!track.position.empty()) {
        // Samples 4 and 8 with weights 0.25 and 0.75: the first share is 0.25 / 0.25 = 1, which
        // replaces any stale value; the second is 0.75 / 1.0, giving 4 + 0.75 * 4 = 7.
        a.w_position += weight;
        a.value.position =
            lerp_unclamped(a.value.position, sample(track.position, time), weight / a.w_position);
    }
    if (!track.rotation.empty()) {
        a.w_rotation += weight;
        const quat q = sample(track.rotation, time);
        // On the first sample the sum equals its weight, and the sample is taken whole so that no
        // slerp starts from a stale rotation.
        a.value.rotation =
            a.w_rotation == weight ? q : slerp(a.value.rotation, q, weight / a.w_rotation);
    }
    if (!track.scale.empty()) {
        a.w_scale += weight;
        a.value.scale =
            lerp_unclamped(a.value.scale, sample(track.scale, time), weight / a.w_scale);
    }
}

void bone_set::end_layer(float layer_weight) {
    // Where the layer's states cover a channel only in part (a fade from a state that keys it
    // to one that does not), the rest of the weight stays with the pose underneath.
    for (int bone : touched_) {
        const accumulator& a = acc_[static_cast<std::size_t>(bone)];
        bone_pose& p = pose_[static_cast<std::size_t>(bone)];
        // A summed weight of 0.4 in a layer of weight 0.5 moves the pose by 0.2; a sum above 1
        // counts as 1.
        if (a.w_position > 0.0f)
            p.position =
                lerp(p.position, a.value.position, std::min(a.w_position, 1.0f) * layer_weight);
        if (a.w_rotation > 0.0f) {
            const float w = std::min(a.w_rotation, 1.0f) * layer_weight;
            p.rotation = w >= 1.0f ? a.value.rotation : slerp(p.rotation, a.value.rotation, w);
        }
        if (a.w_scale > 0.0f)
            p.scale = lerp(p.scale, a.value.scale, std::min(a.w_scale, 1.0f) * layer_weight);
    }
}

void bone_set::write() const {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        object* o = bones_[i].target.get();
        if (!o) continue;
        o->transform().set_local(pose_[i].position, pose_[i].rotation, pose_[i].scale);
    }
}

// Reads the accumulators and rest poses, not pose_, so neither begin_pose nor end_layer has to run
// first.
void bone_set::write_layer_over_rest() const {
    for (int bone : touched_) {
        const auto i = static_cast<std::size_t>(bone);
        object* o = bones_[i].target.get();
        if (!o) continue;
        const accumulator& a = acc_[i];
        const bone_pose& rest = rest_[i];
        transform& t = o->transform();
        if (a.w_position > 0.0f)
            t.set_local_position(lerp(rest.position, a.value.position, a.w_position));
        if (a.w_rotation > 0.0f)
            t.set_local_rotation(a.w_rotation >= 1.0f
                                     ? a.value.rotation
                                     : slerp(rest.rotation, a.value.rotation, a.w_rotation));
        if (a.w_scale > 0.0f) t.set_local_scale(lerp(rest.scale, a.value.scale, a.w_scale));
    }
}

}  // namespace engine
