#pragma once
// A clip: keyed local poses of bones, addressed by path from the object that plays the clip,
// plus events at set times. Content clips are JSON (below); model loaders build clips from
// code with the same calls, so both read alike to the animator and the clip player.
//
//   {"name": "metarig|Walk",          optional; the file name otherwise
//    "length": 1.0,                   seconds; the last key's time when left out
//    "loop": true,                    default false
//    "tracks": {
//      "metarig/hips": {
//        "position": [[t, x, y, z], ...],
//        "rotation": [[t, ex, ey, ez], ...]     Euler degrees, as in scene files, or
//                    [[t, x, y, z, w], ...]     a quaternion (glTF order),
//        "scale":    [[t, x, y, z], ...]},
//      "": {...}                      the playing object itself
//    },
//    "events": [{"time": 0.5, "function": "EnableLift", "arg": 3}]}
//
// Keys are linear (rotations slerp the short way); before the first key a channel holds the
// first value, after the last the last. A channel without keys is not part of the clip: the
// bone keeps what lies underneath it (its rest pose or a lower layer).
//
// Content names a clip by path: "anim/clips/walk" is a clip file; "models/chara#metarig|Walk"
// is the clip "metarig|Walk" inside another file (a model's animations), given by the clip
// source that the model loader installs.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/type_registry.h"

namespace engine {

struct vec3_key {
    float time = 0.0f;  // seconds
    vec3 value{0.0f};
};

struct quat_key {
    float time = 0.0f;  // seconds
    quat value = identity_quat();
    // The blend toward the next key, set by anim_clip::finish: every sample of the segment
    // needs it, and it never changes.
    bool to_next_set = false;
    unit_slerp to_next{};
};

struct bone_track {
    std::string path;
    std::vector<vec3_key> position;
    std::vector<quat_key> rotation;
    std::vector<vec3_key> scale;
};

// A component operation called by name on the playing object when the clip passes `time`.
struct anim_event {
    float time = 0.0f;  // seconds
    std::string function;
    call_arg arg;
};

class anim_clip {
public:
    std::string name;
    float length = 0.0f;  // seconds
    bool loop = false;
    std::vector<bone_track> tracks;
    std::vector<anim_event> events;

    // The track of a bone, made on first use.
    bone_track& track(std::string_view path);
    const bone_track* find_track(std::string_view path) const;
    void add_position_key(std::string_view path, float time, const vec3& v);
    void add_rotation_key(std::string_view path, float time, const quat& q);
    void add_scale_key(std::string_view path, float time, const vec3& v);
    void add_event(float time, std::string function, call_arg arg = {});
    // Sorts keys and events by time and, when no length was given, takes the last key's time.
    // Call it after building a clip from code; the loader does.
    void finish();

    // Throws std::runtime_error on a malformed document.
    static std::shared_ptr<anim_clip> from_json(const json_value& doc,
                                                std::string_view fallback_name);
};

// Clips inside other files: (file path, clip name) -> clip, null when absent. The source
// caches what it reads; there is none until a loader installs one.
using clip_source =
    std::function<std::shared_ptr<const anim_clip>(std::string_view file, std::string_view clip)>;
void set_clip_source(clip_source source);
// A clip by content path, either form above; null (and a log line) when it is missing.
std::shared_ptr<const anim_clip> find_clip(std::string_view path);

// Clip fields in scene files take either form of path too.
template <>
struct field_codec<std::shared_ptr<const anim_clip>>
    : basic_codec<std::shared_ptr<const anim_clip>> {
    static bool read(const json_value& j, std::shared_ptr<const anim_clip>& c, load_context& ctx);
};

// A channel at `time` seconds.
vec3 sample(const std::vector<vec3_key>& keys, float time);
quat sample(const std::vector<quat_key>& keys, float time);

}  // namespace engine
