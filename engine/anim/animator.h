#pragma once
// The animator: runs an animator controller (animator_controller.h) on a character and poses
// its bones. The anim_system advances every enabled animator once a frame, after on_update
// and before on_late_update: each bone the controller's clips name (a transform found by path
// under this object) goes back to the rest pose it had when the animator first bound it, then
// takes the clips' keys, layer over layer by weight and across cross-fades. Turns that code
// adds in on_late_update therefore last one frame and never pile up.
//
// Calls take effect at once for the state queries; the bones follow at the next evaluation
// (the frame's, or update(0) now). Layer -1 means the first layer that has the named state.
// A name is a state's full name ("metarig|SitBench"), its short name ("SitBench") or
// "layer.full name". A disabled animator (or one on an inactive object) holds its pose and its
// states, and goes on from there when enabled again.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/fresh_on_copy.h"
#include "engine/scene/component.h"

namespace engine {

// What a layer plays: the current state, or the state a transition leads to.
struct anim_state_info {
    const anim_state* state = nullptr;  // null: nothing
    const anim_layer* layer = nullptr;
    const anim_clip* clip = nullptr;  // null: the state has no clip
    float normalized_time = 0.0f;     // elapsed * speed / length; grows past 1, never wrapped
    float length = 0.0f;              // seconds
    float speed = 1.0f;               // the state's speed times its speed parameter

    bool valid() const { return state != nullptr; }
    bool is_name(std::string_view name) const;
    bool is_tag(std::string_view tag) const { return state && state->tag == tag; }
    const std::string& name() const;
    const std::string& tag() const;
    // The clip's own name ("" without a clip); content names states after their clips.
    const std::string& clip_name() const;
};

class animator : public component {
public:
    animator();
    animator(const animator&);
    ~animator() override;

    std::shared_ptr<const animator_controller> controller;
    float speed = 1.0f;  // multiplies every state's speed and the transitions' progress

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // Jumps to the state. Without a time it starts at 0, unless it is already the layer's
    // current state (it keeps its time) or the state a running transition leads to (the
    // transition completes at once). Any transition on the layer ends.
    void play(const std::string& state);
    void play(const std::string& state, int layer, std::optional<float> normalized_time = {});
    // A transition of `fraction` of the target state's length (or `seconds`) into the state,
    // starting it at the normalized offset (or at `offset_seconds`). Without an offset the
    // state starts at 0, a state that is already playing or coming in is left as it is, and
    // the state a transition is fading out fades back in from where the fade has got to.
    // Cross-fading to a third state during a transition starts from whichever shows more.
    void cross_fade(const std::string& state, float fraction, int layer = -1,
                    std::optional<float> normalized_offset = {});
    void cross_fade_fixed(const std::string& state, float seconds, int layer = -1,
                          std::optional<float> offset_seconds = {});

    anim_state_info current_state(int layer) const;
    // Valid during a transition only.
    anim_state_info next_state(int layer) const;
    bool is_in_transition(int layer) const;
    bool has_state(const std::string& state, int layer = -1) const;

    // Parameters by name. An unknown name or a mismatched type logs once and is ignored.
    void set_trigger(const std::string& name);
    void reset_trigger(const std::string& name);
    bool get_trigger(const std::string& name) const;
    void set_float(const std::string& name, float v);
    float get_float(const std::string& name) const;
    void set_int(const std::string& name, int v);
    int get_int(const std::string& name) const;
    void set_bool(const std::string& name, bool v);
    bool get_bool(const std::string& name) const;

    int layer_count() const;
    int layer_index(std::string_view name) const;
    float layer_weight(int layer) const;
    void set_layer_weight(int layer, float weight);

    // Advances by dt seconds (0 evaluates now) and poses the bones.
    void update(float dt);
    // Swaps the controller. Parameters with the same name and type keep their values
    // (triggers excepted); a layer whose state exists under the same name in the new
    // controller's layer of the same index keeps playing it at its time.
    void set_controller(std::shared_ptr<const animator_controller> c);
    std::vector<std::string> clip_names() const;
    // Looks the bones up again (after parts of the character were replaced). Rest poses of
    // bones already known are kept.
    void rebind();

    struct runtime;

private:
    runtime* rt() const;
    struct param_value;
    param_value* parameter(const std::string& name, anim_param_type wanted) const;
    void rebuild(runtime* keep_from) const;
    runtime& ensure() const;
    bool resolve(const std::string& state, int& layer, int& index) const;
    void start_transition(int layer, int target, float seconds, float offset);
    void advance(float dt);
    void fire_transition(int layer, double before, double now);
    void bind_bones();
    void evaluate();
    template <class... A>
    void warn_once(const std::string& key, const A&... parts) const;

    mutable fresh_on_copy<runtime> rt_;
};

}  // namespace engine
