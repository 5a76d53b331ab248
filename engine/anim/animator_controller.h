#pragma once
// An animator controller: the state machine an `animator` runs, shared by every character
// that uses it. Controllers are content, JSON files under e.g. content/anim/:
//
//   {"parameters": {"idle_walk": "trigger", "crouch_speed": {"type": "float", "default": 1},
//                   "pose": "int", "seated": "bool"},
//    "layers": [
//      {"name": "body",                     optional ("layer N")
//       "weight": 1,                        0..1, default 1
//       "mask": ["metarig/hips/spine"],     optional: bones (and everything below them) this
//                                           layer may pose; all bones when left out
//       "default": "metarig|AAAIdle",       optional: the first state
//       "states": [
//         {"name": "metarig|AAAIdle",       full name; is_name also takes the part after
//                                           the last '|' ("AAAIdle") and "body.metarig|AAAIdle"
//          "tag": "tag_idle",
//          "clip": "anim/clips/idle",       a clip's content path ("file#clip" for one inside
//                                           a model), or a clip object inline (anim_clip.h)
//          "length": 2.0,                   seconds; default the clip's (1 without a clip)
//          "loop": true,                    default the clip's
//          "speed": 1, "speed_parameter": "crouch_speed"}],   a float that multiplies speed
//       "transitions": [
//         {"from": "metarig|AAAIdle",       a state of this layer, or "*" for any state
//          "to": "metarig|Walk",
//          "conditions": [{"parameter": "idle_walk", "mode": "if"},
//                         {"parameter": "crouch_speed", "mode": "greater", "value": 0.5}],
//          "exit_time": 0.9,                normalized time of the source; none when left out
//          "duration": 0.25,                fraction of the source state's length, or seconds
//          "fixed_duration": false,         with this true; default 0 (a cut)
//          "offset": 0,                     normalized start time in the destination
//          "can_transition_to_self": false}]}]}   "*" transitions only
//
// Condition modes: "greater", "less" (float, int), "equals", "not_equal" (int), "if",
// "if_not" (bool; "if" for triggers). A transition fires when all its conditions hold and, with
// an exit time, on the update where the source passes it: every loop for an exit time below 1
// on a looping state, once otherwise; a non-looping state keeps it open once passed. "*"
// transitions are tried first, then the source's own, in file order; the triggers a transition
// names are used up when it fires. A running transition is not cut short by another one;
// only the animator's play and cross-fade calls do that.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/anim_clip.h"
#include "engine/scene/type_registry.h"

namespace engine {

enum class anim_param_type { floating, integer, boolean, trigger };

struct anim_parameter {
    std::string name;
    anim_param_type type = anim_param_type::floating;
    float default_float = 0.0f;
    int default_int = 0;
    bool default_bool = false;
};

enum class anim_condition_mode { greater, less, equals, not_equal, if_true, if_not };

struct anim_condition {
    int parameter = -1;
    anim_condition_mode mode = anim_condition_mode::if_true;
    float value = 0.0f;
};

struct anim_transition {
    int from = -1;  // -1: any state
    int to = -1;
    std::vector<anim_condition> conditions;
    std::optional<float> exit_time;
    float duration = 0.0f;
    bool fixed_duration = false;
    float offset = 0.0f;
    bool can_transition_to_self = false;
};

struct anim_state {
    std::string name;
    std::string tag;
    int clip = -1;        // into animator_controller::clips
    float length = 1.0f;  // seconds
    bool loop = false;
    float speed = 1.0f;
    int speed_parameter = -1;

    // The part of the name after the last '|'.
    std::string_view short_name() const;
};

struct string_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct anim_layer {
    std::string name;
    float weight = 1.0f;
    std::vector<std::string> mask;
    int default_state = 0;
    std::vector<anim_state> states;
    std::vector<anim_transition> transitions;

    // By full name, short name or "layer.full name"; -1 when absent.
    int find_state(std::string_view name) const;
    // True when the bone at path is one this layer may pose.
    bool masks_in(std::string_view bone_path) const;

private:
    friend class animator_controller;
    std::unordered_map<std::string, int, string_hash, std::equal_to<>> names_;
};

class animator_controller {
public:
    std::string name;
    std::vector<anim_parameter> parameters;
    std::vector<anim_layer> layers;
    std::vector<std::shared_ptr<const anim_clip>> clips;

    int find_parameter(std::string_view name) const;
    std::vector<std::string> clip_names() const;
    // Builds the name look-ups; call it after building or changing a controller in code.
    void finish();

    // Problems with single entries are logged and the entry skipped; a document that is not
    // a controller at all throws std::runtime_error.
    static std::shared_ptr<animator_controller> from_json(const json_value& doc,
                                                          std::string_view source);

private:
    std::unordered_map<std::string, int, string_hash, std::equal_to<>> params_;
};

}  // namespace engine
