/*
 * Keeps one entry per named clip and, on each update, moves the playing ones forward, mixes their
 * poses by weight and then calls the events they passed. The entries live in a runtime that
 * ensure() makes on first use and fills from the clip and clips fields, so a name is looked up
 * after going through it. play, cross_fade and stop just change an entry's time, weight and fade;
 * the pose follows at the next update, which anim_system calls while the component is enabled.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/anim/anim_system.h"
#include "engine/anim/bone_set.h"
#include "engine/scene/world.h"

namespace engine {

// False means a value of the wrong kind or a number outside 0 to 4. An unknown word instead warns,
// leaves v as it was and counts as read.
bool field_codec<wrap_mode>::read(const json_value& j, wrap_mode& v, load_context& ctx) {
    if (j.is_number_integer()) {
        const int i = j.get<int>();
        if (i < 0 || i > static_cast<int>(wrap_mode::clamp_forever)) return false;
        v = static_cast<wrap_mode>(i);
        return true;
    }
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s == "clip")
        v = wrap_mode::clip;
    else if (s == "once")
        v = wrap_mode::once;
    else if (s == "loop")
        v = wrap_mode::loop;
    else if (s == "ping_pong")
        v = wrap_mode::ping_pong;
    else if (s == "clamp_forever")
        v = wrap_mode::clamp_forever;
    else {
        ctx.warn("unknown wrap mode '", s, "'");
        return true;
    }
    return true;
}

struct animation::runtime {
    struct entry {
        clip_state st;
        // One bone index per track of the clip, in track order, negative where there is no bone;
        // filled on the first update that poses the clip.
        std::vector<int> bones;
        bool bound = false;
        bool fresh = false;      // the next update also counts events at its start time
        float fade_rate = 0.0f;  // weight per second; 0: not fading
        float fade_target = 1.0f;
    };
    // Held by pointer so that a clip_state handed out by state() stays where it is when a clip is
    // added later.
    std::vector<std::unique_ptr<entry>> entries;
    bone_set bones;
    std::size_t synced = 0;  // clips taken from the fields so far
    std::unordered_set<std::string> warned;

    entry* find(const std::string& name) {
        for (auto& e : entries)
            if (e->st.name == name) return e.get();
        return nullptr;
    }
    // The first clip to take a name keeps it; a null clip or a second one of the same name is
    // ignored.
    void add(std::shared_ptr<const anim_clip> c, const std::string& name) {
        if (!c) return;
        const std::string n = name.empty() ? c->name : name;
        if (find(n)) return;
        auto e = std::make_unique<entry>();
        e->st.name = n;
        e->st.clip = std::move(c);
        entries.push_back(std::move(e));
    }
};

namespace {

using entry = animation::runtime::entry;

// The state's own mode wins, then the component's; if both say clip, the clip's loop flag decides.
wrap_mode effective_wrap(const clip_state& s, wrap_mode fallback) {
    wrap_mode w = s.wrap == wrap_mode::clip ? fallback : s.wrap;
    if (w == wrap_mode::clip) w = s.clip && s.clip->loop ? wrap_mode::loop : wrap_mode::once;
    return w;
}

float sample_time(float t, float len, wrap_mode w) {
    if (len <= 0.0f) return 0.0f;
    switch (w) {
        case wrap_mode::loop:
            return repeat(t, len);
        case wrap_mode::ping_pong:
            return ping_pong(t, len);
        default:
            return std::clamp(t, 0.0f, len);
    }
}

struct fired {
    double at;
    const anim_event* event;
};

// Events whose time the clip passed going from t0 to t1 (t0 itself counts on a fresh start).
void collect_events(const clip_state& s, wrap_mode w, float t0, float t1, bool fresh,
                    std::vector<fired>& out) {
    const anim_clip& c = *s.clip;
    if (c.events.empty()) return;
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    const double len = c.length;
    const bool periodic = (w == wrap_mode::loop || w == wrap_mode::ping_pong) && len > 0.0;
    // A ping-pong cycle is there and back, so a 2 s clip repeats after 4 s and an event at 0.5 is
    // passed at 0.5 and again at 3.5.
    const double period = w == wrap_mode::ping_pong ? 2.0 * len : len;
    // The low end is open, so an event lying exactly where two steps meet fires in one of them.
    auto inside = [&](double at) { return (at > lo || (fresh && at >= lo)) && at <= hi; };
    constexpr int max_repeats = 64;  // a huge step fires each event at most this often
    for (const anim_event& e : c.events) {
        if (!periodic) {
            if (inside(e.time)) out.push_back({e.time, &e});
            continue;
        }
        double positions[2] = {e.time, period - e.time};
        const int count = w == wrap_mode::ping_pong && e.time < len ? 2 : 1;
        for (int p = 0; p < count; ++p) {
            // The first repeat at or after lo: with a 1 s loop, an event at 0.25 and a step from
            // 0.9 to 1.3, k is ceil(0.65) = 1 and the event fires at 1.25.
            double k = std::ceil((lo - positions[p]) / period);
            for (int n = 0; n < max_repeats; ++n, ++k) {
                const double at = positions[p] + k * period;
                if (at > hi) break;
                if (inside(at)) out.push_back({at, &e});
            }
        }
    }
}

}  // namespace

animation::animation() = default;
animation::animation(const animation&) = default;
animation::~animation() = default;

animation::runtime& animation::ensure() const {
    runtime* r = rt_.get();
    if (!r) r = &rt_.make();
    // One more than the size, so 0 means the fields were not read yet, even with clips empty. A
    // changed size reads them again; entries already there keep their state.
    if (r->synced != clips.size() + 1) {
        // Added first, so that the default clip keeps its name if clips holds another of that
        // name.
        r->add(clip, "");
        for (const auto& c : clips) r->add(c, "");
        r->synced = clips.size() + 1;
    }
    return *r;
}

void animation::on_start() {
    if (play_automatically && clip) play(clip->name);
}

void animation::on_enable() { world().system<anim_system>().add(*this); }

void animation::on_disable() {
    if (auto* s = world().find_system<anim_system>()) s->remove(*this);
}

void animation::on_destroy() { on_disable(); }

void animation::play() {
    if (!clip) {
        log::warn("animation on '", owner().name, "': no default clip to play");
        return;
    }
    play(clip->name);
}

void animation::play(const std::string& name) {
    runtime& r = ensure();
    entry* e = r.find(name);
    if (!e) {
        if (r.warned.insert(name).second)
            log::warn("animation on '", owner().name, "': no clip '", name, "'");
        return;
    }
    for (auto& other : r.entries) {
        if (other.get() == e) continue;
        other->st.playing = false;
        other->st.time = 0.0f;
        other->st.weight = 0.0f;
        other->fade_rate = 0.0f;
    }
    // Lets an event at the start time fire; a clip that goes on playing has passed that point
    // already.
    if (!e->st.playing) e->fresh = true;
    e->st.playing = true;
    e->st.weight = 1.0f;
    e->fade_rate = 0.0f;
}

void animation::cross_fade(const std::string& name, float seconds) {
    if (seconds <= 0.0f) {
        play(name);
        return;
    }
    runtime& r = ensure();
    entry* e = r.find(name);
    if (!e) {
        play(name);  // logs
        return;
    }
    // The rate is for a full weight, so a clip that is partly faded stops sooner: over 0.5 s the
    // rate is 2 per second, and a weight of 0.4 is gone after 0.2 s.
    for (auto& other : r.entries) {
        if (other.get() == e || !other->st.playing) continue;
        other->fade_target = 0.0f;
        other->fade_rate = 1.0f / seconds;
    }
    if (!e->st.playing) {
        e->fresh = true;
        e->st.playing = true;
        e->st.weight = 0.0f;
    }
    e->fade_target = 1.0f;
    e->fade_rate = 1.0f / seconds;
}

void animation::stop() {
    for (auto& e : ensure().entries) {
        e->st.playing = false;
        e->st.time = 0.0f;
        e->st.weight = 0.0f;
        e->fade_rate = 0.0f;
    }
}

void animation::stop(const std::string& name) {
    if (entry* e = ensure().find(name)) {
        e->st.playing = false;
        e->st.time = 0.0f;
        e->st.weight = 0.0f;
        e->fade_rate = 0.0f;
    }
}

bool animation::is_playing() const {
    const runtime& r = ensure();
    return std::any_of(r.entries.begin(), r.entries.end(),
                       [](const auto& e) { return e->st.playing; });
}

bool animation::is_playing(const std::string& name) const {
    const entry* e = ensure().find(name);
    return e && e->st.playing;
}

clip_state* animation::state(const std::string& name) {
    entry* e = ensure().find(name);
    return e ? &e->st : nullptr;
}

const clip_state* animation::state(const std::string& name) const {
    const entry* e = ensure().find(name);
    return e ? &e->st : nullptr;
}

float animation::time(const std::string& name) const {
    const clip_state* s = state(name);
    return s ? s->time : 0.0f;
}

// The jump passes no events; the next update counts from the new time.
void animation::set_time(const std::string& name, float seconds) {
    if (clip_state* s = state(name)) s->time = seconds;
}

void animation::set_speed(const std::string& name, float speed) {
    if (clip_state* s = state(name)) s->speed = speed;
}

void animation::add_clip(std::shared_ptr<const anim_clip> c, const std::string& name) {
    ensure().add(std::move(c), name);
}

std::vector<std::string> animation::clip_names() const {
    std::vector<std::string> out;
    for (const auto& e : ensure().entries) out.push_back(e->st.name);
    return out;
}

void animation::update(float dt) {
    runtime& r = ensure();
    std::vector<fired> events;
    std::vector<entry*> finished;
    r.bones.begin_layer();
    for (auto& ep : r.entries) {
        entry& e = *ep;
        clip_state& s = e.st;
        if (!s.playing || !s.clip) continue;
        const wrap_mode w = effective_wrap(s, wrap);
        const float len = s.length();
        const float t0 = s.time;
        s.time += dt * s.speed;
        // An ended clip stays in this frame's mix with its last pose: 0.95 plus 0.1 in a 1 s clip
        // is held at 1.0, and the rewind waits until the pose is written.
        if (w == wrap_mode::once && (s.time >= len || s.time < 0.0f)) {
            s.time = std::clamp(s.time, 0.0f, len);
            finished.push_back(&e);
        }
        collect_events(s, w, t0, s.time, e.fresh, events);
        e.fresh = false;
        if (e.fade_rate > 0.0f) {
            s.weight = move_towards(s.weight, e.fade_target, e.fade_rate * dt);
            if (s.weight == e.fade_target) e.fade_rate = 0.0f;
            // Faded out: it adds nothing to the pose, though the events collected above still
            // fire.
            if (s.weight <= 0.0f && e.fade_target <= 0.0f) {
                finished.push_back(&e);
                continue;
            }
        }
        if (!e.bound) {
            e.bones = r.bones.bind_clip(owner(), *s.clip);
            e.bound = true;
        }
        const float t = sample_time(s.time, len, w);
        for (std::size_t i = 0; i < e.bones.size(); ++i)
            if (e.bones[i] >= 0) r.bones.add(e.bones[i], s.clip->tracks[i], t, s.weight);
    }
    r.bones.write_layer_over_rest();
    // After the pose, which needed the times, and before the events, so that an event that plays
    // the same clip again is not undone.
    for (entry* e : finished) {
        e->st.playing = false;
        e->st.time = 0.0f;
        e->st.weight = 0.0f;
        e->fade_rate = 0.0f;
    }
    if (events.empty()) return;
    // Clips were walked one after another, so their events are put in order of time; equal times
    // keep the entry order.
    std::stable_sort(events.begin(), events.end(),
                     [](const fired& a, const fired& b) { return a.at < b.at; });
    // Events run last: an operation may play, stop or destroy anything, this player included.
    std::vector<ref<component>> receivers;
    // Gathered before the first call, as events may add or remove components; a receiver is
    // checked again before each call, since an earlier one may have destroyed it.
    for (const auto& c : owner().components()) receivers.emplace_back(c.get());
    for (const fired& f : events) {
        int called = 0;
        for (const ref<component>& c : receivers) {
            component* target = c.get();
            if (!target || target->is_destroyed()) continue;
            world::guarded("animation event", target, [&] {
                if (type_registry::global().invoke(*target, f.event->function, f.event->arg))
                    ++called;
            });
        }
        if (called == 0 && r.warned.insert("event " + f.event->function).second)
            log::warn("animation on '", owner().name, "': event '", f.event->function,
                      "' has no receiver");
    }
}

}  // namespace engine
