/*
 * Plays a controller's state machine on the object's bones. update() first lets ensure() match the
 * runtime to the controller field, then advance() moves the layers' states and transitions on and
 * starts new transitions, then evaluate() samples the clips of the resulting states and writes the
 * mixed pose. play and the cross-fades change a layer's states directly, while parameters act
 * through the conditions that advance() tests. States, clips and parameters are held as indices
 * into the current controller, so rebuild() has to map them when it is swapped. The private steps
 * use rt() unchecked and rely on ensure() having run.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/anim/anim_system.h"
#include "engine/anim/bone_set.h"
#include "engine/scene/world.h"

namespace engine {

// One slot serves every parameter type; the controller's declaration tells which member counts.
// Triggers use b, like booleans.
struct animator::param_value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
};

struct animator::runtime {
    using value = param_value;
    // time counts plays of the state: 2.25 is a quarter into the third round of a loop. It also
    // grows past 1 in a state that does not loop; clip_time holds the pose at the end.
    struct playing {
        int state = -1;
        double time = 0.0;  // normalized
    };
    struct layer_run {
        // cur is the state that fades out during a transition and the sole one outside it; next
        // counts only while in_transition is set.
        playing cur, next;
        bool in_transition = false;
        float elapsed = 0.0f, duration = 0.0f;  // seconds of the transition
        float weight = 1.0f;
        std::vector<std::uint8_t> mask;  // per bone; empty: every bone
        float blend() const {
            return in_transition && duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f)
                                                    : 0.0f;
        }
    };

    std::shared_ptr<const animator_controller> ctrl;
    std::vector<value> params;
    std::vector<layer_run> layers;
    // Bones outlive controller swaps, so a swap never takes an animated pose for a rest pose.
    bone_set bones;
    // By clip index in the controller, then by track: the bone index, or negative for none. Not to
    // be used until bound is set.
    std::vector<std::vector<int>> clip_bones;
    bool bound = false;
    std::unordered_set<std::string> warned;

    anim_state_info info(int layer, const playing& p) const {
        const anim_state& s = state(layer, p.state);
        const anim_clip* clip =
            s.clip >= 0 ? ctrl->clips[static_cast<std::size_t>(s.clip)].get() : nullptr;
        return {&s,       &ctrl->layers[static_cast<std::size_t>(layer)],
                clip,     static_cast<float>(p.time),
                s.length, state_speed(s)};
    }
    const anim_state& state(int layer, int s) const {
        return ctrl->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s)];
    }
    float state_speed(const anim_state& s) const {
        return s.speed_parameter >= 0
                   ? s.speed * params[static_cast<std::size_t>(s.speed_parameter)].f
                   : s.speed;
    }
};

namespace {

// greater and less compare integers as floats; equals and not_equal compare the integer member
// with the value cut to a whole number.
bool condition_holds(const anim_condition& c, const animator::runtime& r,
                     const animator_controller& ctrl) {
    const auto& v = r.params[static_cast<std::size_t>(c.parameter)];
    const anim_param_type type = ctrl.parameters[static_cast<std::size_t>(c.parameter)].type;
    const float x = type == anim_param_type::integer ? static_cast<float>(v.i) : v.f;
    switch (c.mode) {
        case anim_condition_mode::greater:
            return x > c.value;
        case anim_condition_mode::less:
            return x < c.value;
        case anim_condition_mode::equals:
            return v.i == static_cast<int>(c.value);
        case anim_condition_mode::not_equal:
            return v.i != static_cast<int>(c.value);
        case anim_condition_mode::if_true:
            return v.b;
        case anim_condition_mode::if_not:
            return !v.b;
    }
    return false;
}

// Whether the exit time opens on this update, the source having gone from p0 to p1.
bool exit_time_passed(float exit, bool loop, double p0, double p1) {
    // Stays open once passed, so conditions that come true later can still use it.
    if (!loop) return p1 >= exit;
    // From 1 up the exit time is an absolute point, passed once: 1.5 opens when the time crosses
    // 1.5 and not again at 2.5.
    if (exit >= 1.0f) return p0 < exit && p1 >= exit;
    // Every loop: some exit + k (k = 0, 1, ...) lies in (p0, p1].
    const double k = std::floor(p1 - exit);
    // With exit 0.75, a step from 1.7 to 1.8 gives k = 1, and 1.75 lies inside; a step from 1.8 to
    // 1.9 gives 1.75 again, which is behind. A negative k means the first pass is still to come.
    return k >= 0.0 && exit + k > p0;
}

// Uses the clip's own length: at 2.25 a looping 2 s clip is sampled at 0.5 s, while one that does
// not loop stays at 2 s.
float clip_time(double normalized, const anim_state& s, const anim_clip& c) {
    double phase = normalized;
    if (s.loop)
        phase -= std::floor(phase);
    else
        phase = std::clamp(phase, 0.0, 1.0);
    return static_cast<float>(phase) * c.length;
}

}  // namespace

bool anim_state_info::is_name(std::string_view n) const {
    if (!state) return false;
    if (state->name == n || state->short_name() == n) return true;
    // Also takes the layer's name in front, as in "Base.Run"; the size test comes first so that
    // the dot can be read and something follows it.
    if (!layer || n.size() <= layer->name.size() + 1 || n[layer->name.size()] != '.' ||
        n.compare(0, layer->name.size(), layer->name) != 0)
        return false;
    const std::string_view rest = n.substr(layer->name.size() + 1);
    return state->name == rest || state->short_name() == rest;
}

const std::string& anim_state_info::name() const {
    static const std::string none;
    return state ? state->name : none;
}

const std::string& anim_state_info::tag() const {
    static const std::string none;
    return state ? state->tag : none;
}

const std::string& anim_state_info::clip_name() const {
    static const std::string none;
    return clip ? clip->name : none;
}

// key decides what counts as the same message. The set outlives controller swaps, so a message is
// not logged again for a new controller.
template <class... A>
void animator::warn_once(const std::string& key, const A&... parts) const {
    runtime* r = rt();
    if (r && !r->warned.insert(key).second) return;
    log::warn("animator on '", owner().name, "': ", parts...);
}

animator::animator() = default;
animator::animator(const animator&) = default;
animator::~animator() = default;

animator::runtime* animator::rt() const { return rt_.get(); }

// The controller field can be set from outside at any time, so methods that read or change play
// state go through here first; a different pointer triggers a rebuild that carries over what it
// can.
animator::runtime& animator::ensure() const {
    runtime* r = rt_.get();
    if (!r) {
        r = &rt_.make();
        rebuild(nullptr);
    } else if (r->ctrl != controller) {
        rebuild(r);
    }
    return *r;
}

// keep_from is null on the first build; otherwise it is the runtime itself, whose old values are
// copied before the lists are cleared.
void animator::rebuild(runtime* keep_from) const {
    runtime& r = *rt_.get();
    const std::vector<runtime::value> old_params =
        keep_from ? r.params : std::vector<runtime::value>{};
    const std::vector<runtime::layer_run> old_layers =
        keep_from ? r.layers : std::vector<runtime::layer_run>{};
    const std::shared_ptr<const animator_controller> old = r.ctrl;

    r.ctrl = controller;
    r.params.clear();
    r.layers.clear();
    r.clip_bones.clear();
    r.bound = false;
    // Without a controller the lists stay empty, so a controller set later starts from its
    // defaults.
    if (!r.ctrl) return;
    const animator_controller& c = *r.ctrl;
    // A character's first play builds this: one allocation per list, not one per growth.
    r.params.reserve(c.parameters.size());
    r.layers.reserve(c.layers.size());
    for (const anim_parameter& p : c.parameters) {
        runtime::value v{p.default_float, p.default_int, p.default_bool};
        // Values carry over by name if the type is the same; a trigger goes back to its default,
        // so one set for the old controller does not fire in the new.
        const int prev = old ? old->find_parameter(p.name) : -1;
        if (prev >= 0 && p.type != anim_param_type::trigger &&
            old->parameters[static_cast<std::size_t>(prev)].type == p.type)
            v = old_params[static_cast<std::size_t>(prev)];
        r.params.push_back(v);
    }
    for (std::size_t l = 0; l < c.layers.size(); ++l) {
        const anim_layer& layer = c.layers[l];
        runtime::layer_run lr;
        lr.weight = layer.weight;
        if (!layer.states.empty()) lr.cur.state = layer.default_state;
        // Layers are matched by position and states by name. A found state goes on at its time,
        // the weight is kept whether or not it is found, and a transition under way is dropped in
        // favour of the state it was leaving.
        if (old && l < old_layers.size() && old_layers[l].cur.state >= 0 &&
            l < old->layers.size()) {
            const anim_layer& prev = old->layers[l];
            const int same = layer.find_state(
                prev.states[static_cast<std::size_t>(old_layers[l].cur.state)].name);
            if (same >= 0) lr.cur = {same, old_layers[l].cur.time};
            lr.weight = old_layers[l].weight;
        }
        r.layers.push_back(std::move(lr));
    }
}

void animator::on_enable() { world().system<anim_system>().add(*this); }

void animator::on_disable() {
    if (auto* s = world().find_system<anim_system>()) s->remove(*this);
}

void animator::on_destroy() { on_disable(); }

// index must come in as -1. A negative layer searches the layers in order and is set to the first
// that has the state. After true, both are valid and the runtime exists, so callers use them
// unchecked.
bool animator::resolve(const std::string& state, int& layer, int& index) const {
    const runtime& r = ensure();
    if (!r.ctrl) {
        warn_once("no controller", "no controller to play '", state, "' with");
        return false;
    }
    const auto& layers = r.ctrl->layers;
    if (layer >= static_cast<int>(layers.size())) {
        warn_once("layer " + std::to_string(layer), "no layer ", layer);
        return false;
    }
    if (layer >= 0) {
        index = layers[static_cast<std::size_t>(layer)].find_state(state);
    } else {
        for (std::size_t l = 0; l < layers.size() && index < 0; ++l) {
            index = layers[l].find_state(state);
            if (index >= 0) layer = static_cast<int>(l);
        }
    }
    if (index < 0) {
        warn_once("state " + std::to_string(layer) + state, "no state '", state, "'",
                  layer >= 0 ? " on layer " + std::to_string(layer) : std::string());
        return false;
    }
    return true;
}

void animator::play(const std::string& state) { play(state, -1, std::nullopt); }

// With a time given the state restarts there even if it is already playing; without one, a state
// that is already current goes on.
void animator::play(const std::string& state, int layer, std::optional<float> normalized_time) {
    int index = -1;
    if (!resolve(state, layer, index)) return;
    runtime::layer_run& l = rt()->layers[static_cast<std::size_t>(layer)];
    if (normalized_time) {
        l.cur = {index, *normalized_time};
    } else if (l.cur.state != index) {
        // The state a transition was bringing in keeps its time; any other starts at 0.
        l.cur = l.in_transition && l.next.state == index ? l.next : runtime::playing{index, 0.0};
    }
    l.in_transition = false;
}

void animator::start_transition(int layer, int target, float seconds, float offset) {
    runtime::layer_run& l = rt()->layers[static_cast<std::size_t>(layer)];
    // Two states at most are blended, so a fade that interrupts another has to drop one: at 0.3 s
    // of 0.5 s the share is 0.6 and the incoming state becomes the source; below half the old
    // source stays. This must come before next is overwritten.
    if (l.in_transition && l.blend() >= 0.5f) l.cur = l.next;
    l.next = {target, offset};
    // No time to fade, or nothing to fade from: the target takes over at once.
    l.in_transition = seconds > 0.0f && l.cur.state >= 0;
    l.elapsed = 0.0f;
    l.duration = seconds;
    if (!l.in_transition) l.cur = l.next;
}

void animator::cross_fade(const std::string& state, float fraction, int layer,
                          std::optional<float> normalized_offset) {
    int index = -1;
    if (!resolve(state, layer, index)) return;
    runtime& r = *rt();
    runtime::layer_run& l = r.layers[static_cast<std::size_t>(layer)];
    float offset = normalized_offset.value_or(0.0f);
    if (!normalized_offset) {
        // Already at the target or on the way to it: nothing to do, unless an offset asks for a
        // restart.
        if (l.in_transition ? l.next.state == index : l.cur.state == index) return;
        if (l.in_transition && l.cur.state == index) {
            // Fading back to the state that is fading out: it goes on from where it is.
            std::swap(l.cur, l.next);
            // Mirrors the progress so the weights do not jump: 0.1 s into 0.4 s the old source has
            // 0.75, and after the swap 0.3 s gives it 0.75 as the incoming state.
            l.elapsed = l.duration - l.elapsed;
            return;
        }
    }
    // A fade's fraction is of the length of the state it fades to.
    const float length = r.state(layer, index).length;
    start_transition(layer, index, std::max(0.0f, fraction) * length, offset);
}

void animator::cross_fade_fixed(const std::string& state, float seconds, int layer,
                                std::optional<float> offset_seconds) {
    int index = -1;
    if (!resolve(state, layer, index)) return;
    runtime& r = *rt();
    runtime::layer_run& l = r.layers[static_cast<std::size_t>(layer)];
    if (!offset_seconds) {
        if (l.in_transition ? l.next.state == index : l.cur.state == index) return;
        if (l.in_transition && l.cur.state == index) {
            std::swap(l.cur, l.next);
            l.elapsed = l.duration - l.elapsed;
            return;
        }
    }
    const float length = r.state(layer, index).length;
    // Transitions keep offsets normalized, so 0.5 s into a 2 s state becomes 0.25.
    const float offset = length > 0.0f ? offset_seconds.value_or(0.0f) / length : 0.0f;
    start_transition(layer, index, std::max(0.0f, seconds), offset);
}

// During a transition this is still the state being left; next_state gives the one coming in. An
// unknown layer gives an empty result, without a log line.
anim_state_info animator::current_state(int layer) const {
    const runtime& r = ensure();
    if (!r.ctrl || layer < 0 || layer >= static_cast<int>(r.layers.size())) return {};
    const runtime::layer_run& l = r.layers[static_cast<std::size_t>(layer)];
    if (l.cur.state < 0) return {};
    return r.info(layer, l.cur);
}

anim_state_info animator::next_state(int layer) const {
    const runtime& r = ensure();
    if (!r.ctrl || layer < 0 || layer >= static_cast<int>(r.layers.size())) return {};
    const runtime::layer_run& l = r.layers[static_cast<std::size_t>(layer)];
    if (!l.in_transition) return {};
    return r.info(layer, l.next);
}

bool animator::is_in_transition(int layer) const {
    const runtime& r = ensure();
    return layer >= 0 && layer < static_cast<int>(r.layers.size()) &&
           r.layers[static_cast<std::size_t>(layer)].in_transition;
}

bool animator::has_state(const std::string& state, int layer) const {
    const runtime& r = ensure();
    if (!r.ctrl) return false;
    for (std::size_t l = 0; l < r.ctrl->layers.size(); ++l)
        if ((layer < 0 || static_cast<int>(l) == layer) && r.ctrl->layers[l].find_state(state) >= 0)
            return true;
    return false;
}

namespace {
const char* type_word(anim_param_type t) {
    switch (t) {
        case anim_param_type::floating:
            return "float";
        case anim_param_type::integer:
            return "int";
        case anim_param_type::boolean:
            return "bool";
        case anim_param_type::trigger:
            return "trigger";
    }
    return "?";
}
}  // namespace

// Null when the name is unknown or the type differs, so setters then do nothing and getters return
// 0 or false. The pointer goes into the params list, which a controller swap refills: use it at
// once.
animator::param_value* animator::parameter(const std::string& name, anim_param_type wanted) const {
    runtime& r = ensure();
    const int index = r.ctrl ? r.ctrl->find_parameter(name) : -1;
    if (index < 0) {
        warn_once("param " + name, "no parameter '", name, "'");
        return nullptr;
    }
    const anim_param_type type = r.ctrl->parameters[static_cast<std::size_t>(index)].type;
    if (type != wanted) {
        warn_once("type " + name, "parameter '", name, "' is a ", type_word(type), ", not a ",
                  type_word(wanted));
        return nullptr;
    }
    return &r.params[static_cast<std::size_t>(index)];
}

// Stays set until a transition that tests it fires; reset_trigger takes it back before that.
void animator::set_trigger(const std::string& name) {
    if (auto* v = parameter(name, anim_param_type::trigger)) v->b = true;
}
void animator::reset_trigger(const std::string& name) {
    if (auto* v = parameter(name, anim_param_type::trigger)) v->b = false;
}
bool animator::get_trigger(const std::string& name) const {
    auto* v = parameter(name, anim_param_type::trigger);
    return v && v->b;
}
void animator::set_float(const std::string& name, float x) {
    if (auto* v = parameter(name, anim_param_type::floating)) v->f = x;
}
float animator::get_float(const std::string& name) const {
    auto* v = parameter(name, anim_param_type::floating);
    return v ? v->f : 0.0f;
}
void animator::set_int(const std::string& name, int x) {
    if (auto* v = parameter(name, anim_param_type::integer)) v->i = x;
}
int animator::get_int(const std::string& name) const {
    auto* v = parameter(name, anim_param_type::integer);
    return v ? v->i : 0;
}
void animator::set_bool(const std::string& name, bool x) {
    if (auto* v = parameter(name, anim_param_type::boolean)) v->b = x;
}
bool animator::get_bool(const std::string& name) const {
    auto* v = parameter(name, anim_param_type::boolean);
    return v && v->b;
}

int animator::layer_count() const {
    const runtime& r = ensure();
    return static_cast<int>(r.layers.size());
}

int animator::layer_index(std::string_view name) const {
    const runtime& r = ensure();
    if (!r.ctrl) return -1;
    for (std::size_t l = 0; l < r.ctrl->layers.size(); ++l)
        if (r.ctrl->layers[l].name == name) return static_cast<int>(l);
    return -1;
}

float animator::layer_weight(int layer) const {
    const runtime& r = ensure();
    if (layer < 0 || layer >= static_cast<int>(r.layers.size())) return 0.0f;
    return r.layers[static_cast<std::size_t>(layer)].weight;
}

void animator::set_layer_weight(int layer, float weight) {
    runtime& r = ensure();
    if (layer < 0 || layer >= static_cast<int>(r.layers.size())) {
        warn_once("layer " + std::to_string(layer), "no layer ", layer);
        return;
    }
    r.layers[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

void animator::set_controller(std::shared_ptr<const animator_controller> c) {
    controller = std::move(c);
    ensure();
}

std::vector<std::string> animator::clip_names() const {
    const runtime& r = ensure();
    return r.ctrl ? r.ctrl->clip_names() : std::vector<std::string>{};
}

// Makes the next evaluate() look the bones up again, for use after objects under this one have
// changed; play state is untouched.
void animator::rebind() {
    if (runtime* r = rt()) r->bound = false;
}

void animator::update(float dt) {
    runtime& r = ensure();
    if (!r.ctrl) return;
    advance(dt);
    evaluate();
}

void animator::advance(float dt) {
    runtime& r = *rt();
    const float scaled = dt * speed;
    auto step = [&](int layer, runtime::playing& p) {
        const anim_state& s = r.state(layer, p.state);
        // Seconds to normalized: 0.1 s at state speed 2 in a 4 s state adds 0.05. A state of
        // length 0 stands still.
        if (s.length > 0.0f) p.time += static_cast<double>(scaled * r.state_speed(s) / s.length);
    };
    for (std::size_t li = 0; li < r.layers.size(); ++li) {
        const int layer = static_cast<int>(li);
        runtime::layer_run& l = r.layers[li];
        if (l.cur.state < 0) continue;
        if (l.in_transition) {
            step(layer, l.cur);
            step(layer, l.next);
            l.elapsed = std::max(0.0f, l.elapsed + scaled);
            if (l.elapsed >= l.duration) {
                l.cur = l.next;
                l.in_transition = false;
            }
            // No transition is looked for while one runs, nor on the update that ends it; a
            // trigger set meanwhile waits.
            continue;
        }
        const double before = l.cur.time;
        step(layer, l.cur);
        fire_transition(layer, before, l.cur.time);
    }
}

void animator::fire_transition(int layer, double before, double now) {
    runtime& r = *rt();
    const animator_controller& c = *r.ctrl;
    const int current = r.layers[static_cast<std::size_t>(layer)].cur.state;
    const anim_state& source = r.state(layer, current);
    const auto& transitions = c.layers[static_cast<std::size_t>(layer)].transitions;
    auto fires = [&](const anim_transition& t) {
        // A "*" transition would otherwise restart its own target over and over while its
        // conditions hold.
        if (t.from < 0 && t.to == current && !t.can_transition_to_self) return false;
        if (t.exit_time && !exit_time_passed(*t.exit_time, source.loop, before, now)) return false;
        // No conditions count as fulfilled, so an exit time alone is enough to fire.
        return std::all_of(t.conditions.begin(), t.conditions.end(),
                           [&](const anim_condition& cd) { return condition_holds(cd, r, c); });
    };
    // "*" transitions first, then the source's own.
    const anim_transition* chosen = nullptr;
    for (const anim_transition& t : transitions)
        if (t.from < 0 && fires(t)) {
            chosen = &t;
            break;
        }
    for (const anim_transition& t : transitions)
        if (!chosen && t.from == current && fires(t)) chosen = &t;
    if (!chosen) return;
    // Firing uses up the triggers it tested; those of transitions not chosen stay set. Parameters
    // are shared and layers run in order, so a trigger used by one layer is gone for the later
    // ones in the same update.
    for (const anim_condition& cd : chosen->conditions)
        if (c.parameters[static_cast<std::size_t>(cd.parameter)].type == anim_param_type::trigger)
            r.params[static_cast<std::size_t>(cd.parameter)].b = false;
    // A relative duration is a fraction of the state being left, unlike in cross_fade, which takes
    // the target's: 0.25 from a 2 s state lasts 0.5 s.
    start_transition(layer, chosen->to,
                     chosen->fixed_duration ? chosen->duration : chosen->duration * source.length,
                     chosen->offset);
}

void animator::bind_bones() {
    runtime& r = *rt();
    const animator_controller& c = *r.ctrl;
    std::size_t missing = 0;
    std::string first_missing;
    r.clip_bones.clear();
    for (const auto& clip : c.clips) {
        // A null clip still gets an empty list, to keep the indices equal to the controller's.
        r.clip_bones.push_back(clip ? r.bones.bind_clip(owner(), *clip) : std::vector<int>{});
        for (std::size_t i = 0; i < r.clip_bones.back().size(); ++i)
            if (r.clip_bones.back()[i] < 0 && missing++ == 0) first_missing = clip->tracks[i].path;
    }
    if (missing > 0)
        warn_once("missing bones", missing, " clip tracks name no bone under it, such as '",
                  first_missing, "'");
    // Masks have one flag per bone in the set, so they are made after the clips are bound.
    for (std::size_t li = 0; li < r.layers.size(); ++li) {
        const anim_layer& layer = c.layers[li];
        auto& mask = r.layers[li].mask;
        mask.clear();
        if (layer.mask.empty()) continue;
        mask.resize(r.bones.size());
        for (std::size_t b = 0; b < r.bones.size(); ++b)
            mask[b] = layer.masks_in(r.bones.path(static_cast<int>(b))) ? 1 : 0;
    }
    r.bound = true;
}

void animator::evaluate() {
    runtime& r = *rt();
    const animator_controller& c = *r.ctrl;
    if (!r.bound) bind_bones();

    auto add_state = [&](std::size_t li, const runtime::playing& p, float weight) {
        if (weight <= 0.0f) return;
        const anim_state& s = r.state(static_cast<int>(li), p.state);
        if (s.clip < 0) return;
        const anim_clip& clip = *c.clips[static_cast<std::size_t>(s.clip)];
        const std::vector<int>& bones = r.clip_bones[static_cast<std::size_t>(s.clip)];
        const auto& mask = r.layers[li].mask;
        const float t = clip_time(p.time, s, clip);
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const int b = bones[i];
            if (b < 0 || (!mask.empty() && !mask[static_cast<std::size_t>(b)])) continue;
            r.bones.add(b, clip.tracks[i], t, weight);
        }
    };

    r.bones.begin_pose();
    for (std::size_t li = 0; li < r.layers.size(); ++li) {
        const runtime::layer_run& l = r.layers[li];
        // A layer at weight 0 adds no pose, though advance() has kept its state moving.
        if (l.weight <= 0.0f || l.cur.state < 0) continue;
        const float f = l.blend();
        r.bones.begin_layer();
        // The shares add up to 1, such as 0.6 and 0.4 at a blend of 0.4; the layer's own weight
        // goes to end_layer, after both are in.
        add_state(li, l.cur, 1.0f - f);
        if (l.in_transition) add_state(li, l.next, f);
        r.bones.end_layer(l.weight);
    }
    r.bones.write();
}

}  // namespace engine
