/*
 * Builds animation clips from JSON or from keys added one by one, finds them by path and samples
 * their channels at a given time. Keys and events may arrive in any order; finish() then sorts
 * them, settles the length and prepares the channels, and from_json calls it as its last step.
 * Sampling relies on that sorted order and on a channel holding at least one key. A path with a
 * '#' goes to the installed clip source, any other to the resource loader, and a clip that can't
 * be found comes back as null with a warning.
 */
#include "engine/anim/anim_clip.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/resource/resources.h"

namespace engine {

namespace {

template <class K>
void sort_keys(std::vector<K>& keys) {
    // A stable sort keeps keys of equal time in the order they were added, which makes a jump well
    // defined. With keys at 0, 1, 1 and 2, times just under 1 blend towards the first key at 1,
    // and time 1 itself takes the second.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const K& a, const K& b) { return a.time < b.time; });
}

template <class K>
float last_time(const std::vector<K>& keys) {
    // Needs sorted keys, as it trusts the last one to be the latest. An empty channel gives 0 and
    // so never lengthens the clip.
    return keys.empty() ? 0.0f : keys.back().time;
}

// Keys are unit quaternions from the start (they are normalised as they are read), so the
// blend between two skips the normalising of its inputs that the general slerp does.
void set_blends(std::vector<quat_key>& keys) {
    // Writing i + 1 < size() rather than i < size() - 1 matters for an empty channel, where the
    // unsigned subtraction would wrap. The last key has no successor and gets no blend.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        keys[i].to_next = unit_slerp_between(keys[i].value, keys[i + 1].value);
        keys[i].to_next_set = true;
    }
}

// A channel that never moves samples as its single key: most bones of a clip hold still, and
// sampling them is most of what posing costs.
template <typename K>
void collapse_if_constant(std::vector<K>& keys) {
    if (keys.size() < 2) return;
    // The comparison is exact: one key that differs at all keeps the whole channel. A quaternion
    // and its negation are the same rotation but count as different here.
    for (const K& k : keys)
        if (k.value != keys.front().value) return;
    keys.resize(1);
}

// The pair of keys around `time` and how far between them it lies.
template <class K>
std::size_t segment(const std::vector<K>& keys, float time, float& t) {
    // The time must lie at or after the first key and before the last, which both sample()
    // functions ensure by returning early; only then are i and i + 1 valid. For keys at 0, 1 and 3
    // and time 2, the search stops at index 2, so i is 1 and t is (2 - 1) / 2 = 0.5.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float v, const K& k) { return v < k.time; });
    const std::size_t i = static_cast<std::size_t>(it - keys.begin()) - 1;
    const float span = keys[i + 1].time - keys[i].time;
    t = span > 0.0f ? (time - keys[i].time) / span : 1.0f;
    return i;
}

std::runtime_error bad(std::string_view where, std::string_view what) {
    return std::runtime_error(std::string(where) + ": " + std::string(what));
}

float number_at(const json_value& key, std::size_t i, std::string_view where) {
    // The index isn't checked here; callers test the size of the key first.
    if (!key[i].is_number()) throw bad(where, "keys hold numbers only");
    return key[i].get<float>();
}

void read_vec3_keys(const json_value& j, std::vector<vec3_key>& out, std::string_view where) {
    if (!j.is_array()) throw bad(where, "keys must be a list");
    for (const json_value& k : j) {
        if (!k.is_array() || k.size() != 4) throw bad(where, "a key is [time, x, y, z]");
        out.push_back({number_at(k, 0, where), vec3(number_at(k, 1, where), number_at(k, 2, where),
                                                    number_at(k, 3, where))});
    }
}

void read_quat_keys(const json_value& j, std::vector<quat_key>& out, std::string_view where) {
    if (!j.is_array()) throw bad(where, "keys must be a list");
    for (const json_value& k : j) {
        if (!k.is_array() || (k.size() != 4 && k.size() != 5))
            throw bad(where, "a rotation key is [time, ex, ey, ez] or [time, x, y, z, w]");
        const float t = number_at(k, 0, where);
        // The element count alone tells the two forms apart: four numbers are a time and Euler
        // angles, five a time and a quaternion.
        if (k.size() == 4) {
            out.push_back(
                {t, euler(number_at(k, 1, where), number_at(k, 2, where), number_at(k, 3, where))});
        } else {
            // The file puts w last while the glm constructor takes it first, hence index 4 in
            // front. The key [0, 0, 0, 0, 1] is the identity at time 0.
            const quat q(number_at(k, 4, where), number_at(k, 1, where), number_at(k, 2, where),
                         number_at(k, 3, where));
            out.push_back({t, glm::normalize(q)});
        }
    }
}

}  // namespace

// Finds the track by a linear search and adds an empty one if the path is new, so asking for a
// path changes the clip. find_track is the lookup that leaves it alone and returns null instead.
bone_track& anim_clip::track(std::string_view path) {
    for (bone_track& t : tracks)
        if (t.path == path) return t;
    tracks.push_back(bone_track{std::string(path), {}, {}, {}});
    return tracks.back();
}

const bone_track* anim_clip::find_track(std::string_view path) const {
    for (const bone_track& t : tracks)
        if (t.path == path) return &t;
    return nullptr;
}

void anim_clip::add_position_key(std::string_view path, float time, const vec3& v) {
    track(path).position.push_back({time, v});
}

void anim_clip::add_rotation_key(std::string_view path, float time, const quat& q) {
    // Normalised here because the blends between keys assume unit quaternions.
    track(path).rotation.push_back({time, glm::normalize(q)});
}

void anim_clip::add_scale_key(std::string_view path, float time, const vec3& v) {
    track(path).scale.push_back({time, v});
}

void anim_clip::add_event(float time, std::string function, call_arg arg) {
    events.push_back({time, std::move(function), std::move(arg)});
}

// The order inside the loop matters. The end time is taken before constant channels collapse: one
// held still from 0 to 2 keeps only its key at 0, and the 2 seconds would be lost. Blends come
// last because they pair each key with its final neighbour.
void anim_clip::finish() {
    float end = 0.0f;
    for (bone_track& t : tracks) {
        sort_keys(t.position);
        sort_keys(t.rotation);
        sort_keys(t.scale);
        end = std::max({end, last_time(t.position), last_time(t.rotation), last_time(t.scale)});
        collapse_if_constant(t.position);
        collapse_if_constant(t.rotation);
        collapse_if_constant(t.scale);
        set_blends(t.rotation);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const anim_event& a, const anim_event& b) { return a.time < b.time; });
    // A positive length stands even if keys run past it. Otherwise the latest key decides; events
    // don't count, so one placed after the last key leaves the length as it is.
    if (length <= 0.0f) length = end;
}

// Throws at the first malformed part, so a caller never receives a half-read clip. The fallback
// name identifies the clip in those errors and becomes its name when the document gives none.
std::shared_ptr<anim_clip> anim_clip::from_json(const json_value& doc,
                                                std::string_view fallback_name) {
    const std::string where = "clip '" + std::string(fallback_name) + "'";
    if (!doc.is_object()) throw bad(where, "a clip is a JSON object");
    auto clip = std::make_shared<anim_clip>();
    clip->name = doc.value("name", std::string(fallback_name));
    if (doc.contains("length")) {
        if (!doc["length"].is_number()) throw bad(where, "\"length\" is a number of seconds");
        clip->length = doc["length"].get<float>();
    }
    clip->loop = doc.value("loop", false);
    if (doc.contains("tracks")) {
        const json_value& tracks = doc["tracks"];
        if (!tracks.is_object()) throw bad(where, "\"tracks\" maps bone paths to keys");
        for (const auto& [path, channels] : tracks.items()) {
            const std::string at = where + " bone '" + path + "'";
            if (!channels.is_object()) throw bad(at, "a track is an object of channels");
            bone_track& t = clip->track(path);
            if (channels.contains("position")) read_vec3_keys(channels["position"], t.position, at);
            if (channels.contains("rotation")) read_quat_keys(channels["rotation"], t.rotation, at);
            if (channels.contains("scale")) read_vec3_keys(channels["scale"], t.scale, at);
        }
    }
    if (doc.contains("events")) {
        if (!doc["events"].is_array()) throw bad(where, "\"events\" is a list");
        for (const json_value& e : doc["events"]) {
            // The null default makes a missing member fail the same type test as a wrong one, so
            // the plain lookups below only run on members that exist.
            if (!e.is_object() || !e.value("time", json_value()).is_number() ||
                !e.value("function", json_value()).is_string())
                throw bad(where, "an event is {\"time\": seconds, \"function\": name}");
            clip->add_event(e["time"].get<float>(), e["function"].get<std::string>(),
                            e.contains("arg") ? call_arg_from_json(e["arg"]) : call_arg{});
        }
    }
    clip->finish();
    return clip;
}

namespace {
clip_source& installed_source() {
    // A function-local static is built on first use, so a source can be installed even while other
    // globals are still being initialised. Setting a new one replaces the old for every later
    // lookup.
    static clip_source source;
    return source;
}
}  // namespace

void set_clip_source(clip_source source) { installed_source() = std::move(source); }

std::shared_ptr<const anim_clip> find_clip(std::string_view path) {
    const auto hash = path.find('#');
    if (hash == std::string_view::npos) {
        auto c = resources::load<anim_clip>(path);
        if (!c) log::warn("clip '", path, "' is missing");
        return c;
    }
    // The first '#' splits the path: "a/b#walk" gives file "a/b" and name "walk", and any further
    // '#' stays in the name. Both halves are views into the caller's path, so a source that keeps
    // them must copy them.
    const std::string_view file = path.substr(0, hash), name = path.substr(hash + 1);
    std::shared_ptr<const anim_clip> c;
    if (!resources::is_safe_path(file))
        log::warn("clip path '", path, "' refused: it leaves the content root");
    else if (installed_source())
        c = installed_source()(file, name);
    // Also reached after a refused path or with no source installed, so a refusal logs two
    // warnings.
    if (!c) log::warn("clip '", name, "' of '", file, "' is missing");
    return c;
}

bool field_codec<std::shared_ptr<const anim_clip>>::read(const json_value& j,
                                                         std::shared_ptr<const anim_clip>& c,
                                                         load_context& ctx) {
    if (j.is_null()) {
        c.reset();
        return true;
    }
    if (!j.is_string()) return false;
    c = find_clip(j.get<std::string>());
    // A missing clip is counted as a problem but the field still reads as done, holding null. Only
    // a value that is neither null nor a string fails the read, and it leaves the field untouched.
    if (!c) ++ctx.problems;
    return true;
}

vec3 sample(const std::vector<vec3_key>& keys, float time) {
    // The channel must not be empty, since front() is read at once. Times outside the keys hold
    // the nearest end value; nothing wraps here, so looping is up to the caller.
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    float t = 0.0f;
    const std::size_t i = segment(keys, time, t);
    return lerp_unclamped(keys[i].value, keys[i + 1].value, t);
}

quat sample(const std::vector<quat_key>& keys, float time) {
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    float t = 0.0f;
    const std::size_t i = segment(keys, time, t);
    const quat_key& k = keys[i];
    const quat& next = keys[i + 1].value;
    // Uses the blend stored by finish() and works it out on the spot for a key that has none, so
    // both ways give the same pose at different cost.
    return slerp_units(k.value, next, t,
                       k.to_next_set ? k.to_next : unit_slerp_between(k.value, next));
}

}  // namespace engine
