/*
 * Turns a JSON document into an animator_controller and answers its look-ups by name. Reading runs
 * in dependency order: parameters first, then each layer's states, then that layer's transitions,
 * because states and transitions refer to earlier entries by index. finish() rebuilds the name
 * maps between these stages, and find_state and find_parameter see only what the last finish()
 * recorded. A bad entry is logged and dropped, or falls back to a default, while a document
 * without a list of layers throws.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {

// The result is a view into name, so it is valid only while this state lives and its name is
// unchanged. "metarig|SitBench" gives "SitBench"; a name without a bar is returned whole.
std::string_view anim_state::short_name() const {
    const auto bar = name.rfind('|');
    return bar == std::string::npos ? std::string_view(name)
                                    : std::string_view(name).substr(bar + 1);
}

int anim_layer::find_state(std::string_view n) const {
    auto it = names_.find(n);
    return it == names_.end() ? -1 : it->second;
}

// Matches whole path segments, not bare prefixes: the entry "metarig/hips" takes in "metarig/hips"
// and "metarig/hips/spine", but not "metarig/hips2", since the character after the prefix must be
// a slash. An empty mask or an empty entry lets every bone through.
bool anim_layer::masks_in(std::string_view bone_path) const {
    if (mask.empty()) return true;
    for (const std::string& m : mask) {
        if (m.empty()) return true;
        if (bone_path.size() >= m.size() && bone_path.compare(0, m.size(), m) == 0 &&
            (bone_path.size() == m.size() || bone_path[m.size()] == '/'))
            return true;
    }
    return false;
}

int animator_controller::find_parameter(std::string_view n) const {
    auto it = params_.find(n);
    return it == params_.end() ? -1 : it->second;
}

// Null clips are left out, so a position in this list need not equal the clip index a state holds.
std::vector<std::string> animator_controller::clip_names() const {
    std::vector<std::string> out;
    for (const auto& c : clips)
        if (c) out.push_back(c->name);
    return out;
}

// The maps store positions in the vectors, so adding, removing, reordering or renaming entries
// leaves them stale until this runs again. It can be called repeatedly, because each map is
// cleared before it is filled. emplace keeps the first entry for a key, so the earliest of several
// equal names wins.
void animator_controller::finish() {
    params_.clear();
    for (std::size_t i = 0; i < parameters.size(); ++i)
        params_.emplace(parameters[i].name, static_cast<int>(i));
    for (std::size_t li = 0; li < layers.size(); ++li) {
        anim_layer& l = layers[li];
        // The name has to be filled in before the loops below, which build the "layer.state" keys
        // from it.
        if (l.name.empty()) l.name = "layer " + std::to_string(li);
        l.names_.clear();
        // Full names win over short ones when two states would share a name.
        for (std::size_t i = 0; i < l.states.size(); ++i) {
            const int s = static_cast<int>(i);
            l.names_.emplace(l.states[i].name, s);
            l.names_.emplace(l.name + "." + l.states[i].name, s);
        }
        // This needs its own pass after all the full names are in. With states "a|Run" and "Run",
        // the first pass maps "Run" to 1, and the short name of state 0 then fails to replace it.
        // With "a|Run" and "b|Run", "Run" finds state 0.
        for (std::size_t i = 0; i < l.states.size(); ++i) {
            const int s = static_cast<int>(i);
            l.names_.emplace(std::string(l.states[i].short_name()), s);
            l.names_.emplace(l.name + "." + std::string(l.states[i].short_name()), s);
        }
        // An index out of range falls back to the first state. A layer without states also ends up
        // with 0, so the index is usable only when states is not empty.
        if (l.default_state < 0 || l.default_state >= static_cast<int>(l.states.size()))
            l.default_state = 0;
    }
}

namespace {

// Fills the controller it refers to while from_json walks the document. Its methods append to the
// controller or to the layer being built, and source serves only to label the log lines.
struct reader {
    animator_controller& ctrl;
    std::string source;

    template <class... A>
    void warn(const A&... parts) {
        log::warn("controller '", source, "': ", parts...);
    }

    void parameters(const json_value& j) {
        if (!j.is_object()) {
            warn("\"parameters\" maps names to types");
            return;
        }
        for (const auto& [name, spec] : j.items()) {
            anim_parameter p;
            p.name = name;
            // The type can be given directly or inside an object. An object without "type" yields
            // null here, which becomes an empty string and ends in the warning below.
            const json_value type = spec.is_object() ? spec.value("type", json_value()) : spec;
            const std::string t = type.is_string() ? type.get<std::string>() : "";
            if (t == "float")
                p.type = anim_param_type::floating;
            else if (t == "int")
                p.type = anim_param_type::integer;
            else if (t == "bool")
                p.type = anim_param_type::boolean;
            else if (t == "trigger")
                p.type = anim_param_type::trigger;
            else {
                warn("parameter '", name, "' has no known type (float, int, bool, trigger)");
                continue;
            }
            if (spec.is_object() && spec.contains("default")) {
                const json_value& d = spec["default"];
                // A number fills all three defaults, whatever the type: 0.5 gives float 0.5, int 0
                // (the fraction is cut off) and bool true. A boolean sets only the bool default,
                // leaving the numeric ones at zero.
                if (d.is_number()) {
                    p.default_float = d.get<float>();
                    p.default_int = static_cast<int>(d.get<double>());
                    p.default_bool = d.get<double>() != 0.0;
                } else if (d.is_boolean()) {
                    p.default_bool = d.get<bool>();
                }
            }
            ctrl.parameters.push_back(std::move(p));
        }
    }

    // Compares pointers, not contents, so states that share one clip object share one index.
    int add_clip(std::shared_ptr<const anim_clip> c) {
        auto it = std::find(ctrl.clips.begin(), ctrl.clips.end(), c);
        if (it != ctrl.clips.end()) return static_cast<int>(it - ctrl.clips.begin());
        ctrl.clips.push_back(std::move(c));
        return static_cast<int>(ctrl.clips.size()) - 1;
    }

    // Returns an index into the controller's clips, or -1 when there is none. The caller keeps the
    // state either way; a clip that fails to load costs only its animation. The catch confines a
    // malformed inline clip to its own state.
    int clip(const json_value& j, const std::string& state_name) {
        if (j.is_string()) {
            auto c = find_clip(j.get<std::string>());
            if (!c) {
                warn("state '", state_name, "': clip '", j.get<std::string>(), "' is missing");
                return -1;
            }
            return add_clip(std::move(c));
        }
        if (j.is_object()) {
            try {
                return add_clip(anim_clip::from_json(j, state_name));
            } catch (const std::exception& e) {
                warn("state '", state_name, "': ", e.what());
                return -1;
            }
        }
        if (!j.is_null()) warn("state '", state_name, "': \"clip\" is a path or a clip object");
        return -1;
    }

    // A skipped state takes no index, so indexes follow the accepted states and not the positions
    // in the file.
    void state(anim_layer& layer, const json_value& j) {
        if (!j.is_object() || !j.value("name", json_value()).is_string()) {
            warn("layer '", layer.name, "': a state needs a \"name\"");
            return;
        }
        anim_state s;
        s.name = j["name"].get<std::string>();
        s.tag = j.value("tag", std::string());
        s.clip = j.contains("clip") ? clip(j["clip"], s.name) : -1;
        const anim_clip* c =
            s.clip >= 0 ? ctrl.clips[static_cast<std::size_t>(s.clip)].get() : nullptr;
        s.length = j.value("length", c ? c->length : 0.0f);
        // Normalized time divides by the length, so it must be above zero. The warning stays quiet
        // when the zero came from the clip itself and the entry gave no "length".
        if (s.length <= 0.0f) {
            if (!c || j.contains("length"))
                warn("state '", s.name, "' has no length; it lasts 1 second");
            s.length = 1.0f;
        }
        s.loop = j.value("loop", c ? c->loop : false);
        s.speed = j.value("speed", 1.0f);
        if (j.contains("speed_parameter")) {
            const std::string p = j["speed_parameter"].get<std::string>();
            // Works because the parameters were read and indexed before any layer. A bad reference
            // falls back to -1, and the state keeps its plain speed.
            s.speed_parameter = ctrl.find_parameter(p);
            if (s.speed_parameter < 0 ||
                ctrl.parameters[static_cast<std::size_t>(s.speed_parameter)].type !=
                    anim_param_type::floating) {
                warn("state '", s.name, "': speed parameter '", p, "' is not a float parameter");
                s.speed_parameter = -1;
            }
        }
        layer.states.push_back(std::move(s));
    }

    // Returning false makes the caller drop the whole transition. Keeping it without the failed
    // condition would let it fire more readily than the file asks.
    bool condition(const json_value& j, anim_condition& c, const std::string& what) {
        if (!j.is_object() || !j.value("parameter", json_value()).is_string()) {
            warn(what, ": a condition needs a \"parameter\"");
            return false;
        }
        const std::string p = j["parameter"].get<std::string>();
        c.parameter = ctrl.find_parameter(p);
        if (c.parameter < 0) {
            warn(what, ": no parameter '", p, "'");
            return false;
        }
        const anim_param_type type = ctrl.parameters[static_cast<std::size_t>(c.parameter)].type;
        const std::string mode = j.value("mode", std::string("if"));
        c.value = j.value("value", 0.0f);
        using m = anim_condition_mode;
        // Floats accept only greater and less; integers accept those and the two equality modes.
        // Booleans take if and if_not, and triggers only if.
        bool fits = true;
        if (mode == "greater" || mode == "less") {
            c.mode = mode == "greater" ? m::greater : m::less;
            fits = type == anim_param_type::floating || type == anim_param_type::integer;
        } else if (mode == "equals" || mode == "not_equal") {
            c.mode = mode == "equals" ? m::equals : m::not_equal;
            fits = type == anim_param_type::integer;
        } else if (mode == "if" || mode == "if_not") {
            c.mode = mode == "if" ? m::if_true : m::if_not;
            fits = type == anim_param_type::boolean ||
                   (type == anim_param_type::trigger && c.mode == m::if_true);
        } else {
            warn(what, ": unknown condition mode '", mode, "'");
            return false;
        }
        if (!fits) warn(what, ": mode '", mode, "' does not suit parameter '", p, "'");
        return fits;
    }

    void transition(anim_layer& layer, const json_value& j) {
        if (!j.is_object()) return warn("layer '", layer.name, "': a transition is an object");
        const std::string from = j.value("from", std::string("*"));
        const std::string to = j.value("to", std::string());
        const std::string what = "transition " + from + " -> " + to;
        anim_transition t;
        t.from = from == "*" ? -1 : layer.find_state(from);
        t.to = layer.find_state(to);
        // An index of -1 means "any state" but is also what a failed look-up returns, so the text
        // of from is checked to tell the two apart.
        if ((from != "*" && t.from < 0) || t.to < 0)
            return warn(what, ": no such state on layer '", layer.name, "'");
        if (j.contains("conditions")) {
            if (!j["conditions"].is_array()) return warn(what, ": \"conditions\" is a list");
            for (const json_value& cj : j["conditions"]) {
                anim_condition c;
                if (!condition(cj, c, what)) return;
                t.conditions.push_back(c);
            }
        }
        // An exit time that is not a number counts as absent, which can leave the transition with
        // nothing to wait for and so rejected below.
        if (j.contains("exit_time") && j["exit_time"].is_number())
            t.exit_time = j["exit_time"].get<float>();
        t.duration = std::max(0.0f, j.value("duration", 0.0f));
        t.fixed_duration = j.value("fixed_duration", false);
        t.offset = j.value("offset", 0.0f);
        t.can_transition_to_self = j.value("can_transition_to_self", false);
        // With no condition and no exit time, nothing would hold the transition back, so it is
        // refused.
        if (t.conditions.empty() && !t.exit_time)
            return warn(what, ": needs a condition or an exit time");
        layer.transitions.push_back(std::move(t));
    }

    void layer(const json_value& j, std::size_t index) {
        if (!j.is_object()) return warn("layer ", index, " is not an object");
        anim_layer l;
        l.name = j.value("name", "layer " + std::to_string(index));
        l.weight = std::clamp(j.value("weight", 1.0f), 0.0f, 1.0f);
        if (j.contains("mask")) {
            // Entries that are not strings are dropped without a log line. A list that ends up
            // empty means no mask, so the layer may pose all bones.
            if (j["mask"].is_array()) {
                for (const json_value& m : j["mask"])
                    if (m.is_string()) l.mask.push_back(m.get<std::string>());
            } else {
                warn("layer '", l.name, "': \"mask\" is a list of bone paths");
            }
        }
        if (j.contains("states") && j["states"].is_array())
            for (const json_value& s : j["states"]) state(l, s);
        // Names are needed to read the transitions.
        ctrl.layers.push_back(std::move(l));
        // Runs only after the layer has been moved into the controller, since finish() indexes the
        // layers stored there.
        ctrl.finish();
        // The reference is taken after the push_back, which may move the stored layers. It stays
        // valid below because reading transitions adds no layers.
        anim_layer& added = ctrl.layers.back();
        if (j.contains("default")) {
            const std::string d = j["default"].get<std::string>();
            added.default_state = added.find_state(d);
            if (added.default_state < 0) {
                warn("layer '", added.name, "': no default state '", d, "'");
                added.default_state = 0;
            }
        }
        if (j.contains("transitions") && j["transitions"].is_array())
            for (const json_value& t : j["transitions"]) transition(added, t);
    }
};

}  // namespace

// The finish() before the loop makes parameters findable while layers are read. A layer entry that
// is not an object is skipped and later ones move up, yet default names use the file position: if
// entry 1 is skipped, an unnamed entry 2 is called "layer 2" but sits at index 1.
std::shared_ptr<animator_controller> animator_controller::from_json(const json_value& doc,
                                                                    std::string_view source) {
    if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array())
        throw std::runtime_error("controller '" + std::string(source) +
                                 "': a controller is an object with a \"layers\" list");
    auto ctrl = std::make_shared<animator_controller>();
    ctrl->name = std::string(source);
    reader r{*ctrl, std::string(source)};
    if (doc.contains("parameters")) r.parameters(doc["parameters"]);
    ctrl->finish();
    for (std::size_t i = 0; i < doc["layers"].size(); ++i) r.layer(doc["layers"][i], i);
    ctrl->finish();
    return ctrl;
}

}  // namespace engine
