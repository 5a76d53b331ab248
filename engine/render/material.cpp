/*
 * Stores a material's properties in a flat list that copies share, and fills such a list from
 * JSON. Reads go through find, which never changes the list; setters go through slot, which calls
 * writable first so that a shared list is copied before it changes. read_material uses those same
 * setters for each entry, picking the kind of property from the shape of the JSON value.
 */
#include "engine/render/material.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/resource/resources.h"

namespace engine {

// A queue set by hand wins, 0 included. Otherwise the shader's name is searched, with case
// counting: "Standard/Transparent" gives 3000 and plain "Standard" gives 2000.
int material::queue() const {
    if (render_queue >= 0) return render_queue;
    for (std::string_view word :
         {"Transparent", "Fade", "Particles", "Sprites", "UI/", "Unlit/Alpha"})
        if (shader.find(word) != std::string::npos) return 3000;
    return 2000;
}

template <class V>
const V* material::find(std::string_view p) const {
    // The pointer leads into the list itself, so it must not be kept across a write. An entry with
    // the right name but another kind is passed over.
    if (!props_) return nullptr;
    for (const property& e : *props_)
        if (e.name == p)
            if (const V* v = std::get_if<V>(&e.value)) return v;
    return nullptr;
}

// Other holders of a shared list keep the old one unchanged; a list with a single holder is
// written in place. Pointers from an earlier find may therefore point into a list this material no
// longer uses.
material::property_set& material::writable() {
    // Materials live on the main thread only, so the count is exact.
    if (!props_) {
        props_ = std::make_shared<property_set>();
    } else if (props_.use_count() > 1) {
        // Room for a few more: a copy is mostly made to be written to.
        auto own = std::make_shared<property_set>();
        own->reserve(props_->size() + 4);
        own->assign(props_->begin(), props_->end());
        props_ = std::move(own);
    }
    return *props_;
}

template <class V>
V& material::slot(std::string_view p) {
    property_set& set = writable();
    for (property& e : set)
        if (e.name == p)
            if (V* v = std::get_if<V>(&e.value)) return *v;
    // Setting a float under a name that holds a colour adds a second entry and leaves the colour.
    // The reference is good only until the next entry is added, since the vector may move.
    return std::get<V>(set.emplace_back(property{std::string(p), V{}}).value);
}

bool material::has_property(std::string_view p) const {
    if (!props_) return false;
    for (const property& e : *props_)
        if (e.name == p) return true;
    return false;
}

colour material::get_colour(std::string_view p) const {
    const colour* c = find<colour>(p);
    return c ? *c : colour::white;
}
void material::set_colour(std::string_view p, const colour& c) { slot<colour>(p) = c; }

float material::get_float(std::string_view p) const {
    const float* f = find<float>(p);
    return f ? *f : 0.0f;
}
void material::set_float(std::string_view p, float v) { slot<float>(p) = v; }

std::shared_ptr<const texture_base> material::get_texture(std::string_view p) const {
    const texture_slot* t = find<texture_slot>(p);
    return t ? t->tex : nullptr;
}
void material::set_texture(std::string_view p, std::shared_ptr<const texture_base> t) {
    slot<texture_slot>(p).tex = std::move(t);
}

vec2 material::get_texture_offset(std::string_view p) const {
    const texture_slot* t = find<texture_slot>(p);
    return t ? t->offset : vec2(0.0f);
}
void material::set_texture_offset(std::string_view p, const vec2& o) {
    slot<texture_slot>(p).offset = o;
}
vec2 material::get_texture_scale(std::string_view p) const {
    const texture_slot* t = find<texture_slot>(p);
    return t ? t->scale : vec2(1.0f);
}
void material::set_texture_scale(std::string_view p, const vec2& s) {
    slot<texture_slot>(p).scale = s;
}

// Replaces this material's whole set rather than merging into it. Only the pointer is copied; the
// next write on either side splits them.
void material::copy_properties_from(const material& o) { props_ = o.props_; }

std::map<std::string, colour, std::less<>> material::colours() const {
    std::map<std::string, colour, std::less<>> out;
    if (props_)
        for (const property& e : *props_)
            if (const colour* c = std::get_if<colour>(&e.value)) out.emplace(e.name, *c);
    return out;
}

std::map<std::string, float, std::less<>> material::floats() const {
    std::map<std::string, float, std::less<>> out;
    if (props_)
        for (const property& e : *props_)
            if (const float* f = std::get_if<float>(&e.value)) out.emplace(e.name, *f);
    return out;
}

std::shared_ptr<material> read_material(std::string_view text, std::string_view source) {
    using json = nlohmann::ordered_json;
    // The false turns exceptions off, so bad text comes back as a discarded value for the check
    // below.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::error("material ", source, ": not a JSON object");
        return nullptr;
    }
    auto m = std::make_shared<material>();
    m->name = std::string(source);
    if (auto s = j.find("shader"); s != j.end() && s->is_string())
        m->shader = s->get<std::string>();
    if (auto q = j.find("queue"); q != j.end() && q->is_number_integer())
        m->render_queue = q->get<int>();
    auto num = [](const json& x) { return x.is_number() ? x.get<float>() : 0.0f; };
    auto props = j.find("properties");
    if (props == j.end() || !props->is_object()) return m;
    for (auto it = props->begin(); it != props->end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        const bool st = key.size() > 3 && key.compare(key.size() - 3, 3, "_ST") == 0;
        // "_MainTex_ST" with [2, 2, 0.5, 0] sets scale (2, 2) and offset (0.5, 0) on "_MainTex".
        // It may come before or after the texture's own entry, because each setter changes just
        // its part of the slot.
        if (st && v.is_array() && v.size() == 4) {
            const std::string tex = key.substr(0, key.size() - 3);
            m->set_texture_scale(tex, vec2(num(v[0]), num(v[1])));
            m->set_texture_offset(tex, vec2(num(v[2]), num(v[3])));
        } else if (v.is_number()) {
            m->set_float(key, v.get<float>());
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            colour c{num(v[0]), num(v[1]), num(v[2]), v.size() == 4 ? num(v[3]) : 1.0f};
            m->set_colour(key, c);
        } else if (v.is_string()) {
            const std::string s = v.get<std::string>();
            // The "#" is required so that a texture path which also parses as a colour is still
            // loaded as a texture.
            if (auto c = parse_html_colour(s); c && s.starts_with("#")) {
                m->set_colour(key, *c);
            } else if (auto t = resources::load<texture>(s)) {
                m->set_texture(key, t);
            } else {
                log::warn("material ", source, ": texture '", s, "' for ", key, " is missing");
            }
        } else {
            log::warn("material ", source, ": property ", key, " has a value of no known kind");
        }
    }
    return m;
}

}  // namespace engine
