#pragma once
// The clip player: plays named clips on its object and the objects under it (rides, doors,
// props), without a state machine. Each clip has a state (time, speed, weight, wrap);
// playing clips mix by weight, and cross-fades move the weights over time. A clip's events
// call the operation they name, through the type registry, on every component of this
// object that has it.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_clip.h"
#include "engine/anim/fresh_on_copy.h"
#include "engine/scene/component.h"
#include "engine/scene/type_registry.h"

namespace engine {

// What happens at a clip's end. "clip" follows the clip's own loop flag (loop or once).
enum class wrap_mode { clip, once, loop, ping_pong, clamp_forever };

// In content: "once", "loop", "ping_pong", "clamp_forever" or "clip".
template <>
struct field_codec<wrap_mode> : basic_codec<wrap_mode> {
    static bool read(const json_value& j, wrap_mode& v, load_context& ctx);
};

struct clip_state {
    std::string name;
    std::shared_ptr<const anim_clip> clip;
    float time = 0.0f;  // seconds; grows past the length while looping
    float speed = 1.0f;
    float weight = 0.0f;
    wrap_mode wrap = wrap_mode::clip;
    bool playing = false;

    float length() const { return clip ? clip->length : 0.0f; }
    float normalized_time() const { return length() > 0.0f ? time / length() : 0.0f; }
};

class animation : public component {
public:
    animation();
    animation(const animation&);
    ~animation() override;

    std::shared_ptr<const anim_clip> clip;                // the default clip
    std::vector<std::shared_ptr<const anim_clip>> clips;  // every clip it can play, by name
    bool play_automatically = true;                       // plays the default clip on start
    wrap_mode wrap = wrap_mode::clip;                     // for clips whose state says "clip"

    void on_start() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // Plays the clip alone at full weight; others stop. A clip that already plays keeps its
    // time, another starts at its state's time (0 unless set). An unknown name logs once.
    void play();
    void play(const std::string& name);
    // Fades the clip in over `seconds` and the others out; they stop once faded out.
    void cross_fade(const std::string& name, float seconds);
    // Stopping rewinds.
    void stop();
    void stop(const std::string& name);
    bool is_playing() const;
    bool is_playing(const std::string& name) const;

    // The clip's state, null when there is no clip of that name.
    clip_state* state(const std::string& name);
    const clip_state* state(const std::string& name) const;
    float time(const std::string& name) const;
    void set_time(const std::string& name, float seconds);
    void set_speed(const std::string& name, float speed);
    void add_clip(std::shared_ptr<const anim_clip> c, const std::string& name = "");
    std::vector<std::string> clip_names() const;

    // Advances by dt seconds (0 samples now), poses the bones and calls the events passed.
    void update(float dt);

    struct runtime;

private:
    runtime& ensure() const;
    mutable fresh_on_copy<runtime> rt_;
};

}  // namespace engine
