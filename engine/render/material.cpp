#include "engine/render/material.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/resource/resources.h"

namespace engine {

int material::queue() const {
    if (render_queue >= 0) return render_queue;
    for (std::string_view word :
         {"Transparent", "Fade", "Particles", "Sprites", "UI/", "Unlit/Alpha"})
        if (shader.find(word) != std::string::npos) return 3000;
    return 2000;
}

const material::property_set& material::props() const {
    static const property_set none;
    return props_ ? *props_ : none;
}

material::property_set& material::writable() {
    // Materials live on the main thread only, so the count is exact.
    if (!props_)
        props_ = std::make_shared<property_set>();
    else if (props_.use_count() > 1)
        props_ = std::make_shared<property_set>(*props_);
    return *props_;
}

bool material::has_property(std::string_view p) const {
    const property_set& s = props();
    return s.colours.find(p) != s.colours.end() || s.floats.find(p) != s.floats.end() ||
           s.textures.find(p) != s.textures.end();
}

colour material::get_colour(std::string_view p) const {
    const auto& m = props().colours;
    auto it = m.find(p);
    return it == m.end() ? colour::white : it->second;
}
void material::set_colour(std::string_view p, const colour& c) {
    auto& m = writable().colours;
    if (auto it = m.find(p); it != m.end())
        it->second = c;
    else
        m.emplace(std::string(p), c);
}

float material::get_float(std::string_view p) const {
    const auto& m = props().floats;
    auto it = m.find(p);
    return it == m.end() ? 0.0f : it->second;
}
void material::set_float(std::string_view p, float v) {
    auto& m = writable().floats;
    if (auto it = m.find(p); it != m.end())
        it->second = v;
    else
        m.emplace(std::string(p), v);
}

namespace {
template <class Map>
auto& slot_of(Map& m, std::string_view p) {
    if (auto it = m.find(p); it != m.end()) return it->second;
    return m[std::string(p)];
}
}  // namespace

std::shared_ptr<const texture_base> material::get_texture(std::string_view p) const {
    const auto& m = props().textures;
    auto it = m.find(p);
    return it == m.end() ? nullptr : it->second.tex;
}
void material::set_texture(std::string_view p, std::shared_ptr<const texture_base> t) {
    slot_of(writable().textures, p).tex = std::move(t);
}

vec2 material::get_texture_offset(std::string_view p) const {
    const auto& m = props().textures;
    auto it = m.find(p);
    return it == m.end() ? vec2(0.0f) : it->second.offset;
}
void material::set_texture_offset(std::string_view p, const vec2& o) {
    slot_of(writable().textures, p).offset = o;
}
vec2 material::get_texture_scale(std::string_view p) const {
    const auto& m = props().textures;
    auto it = m.find(p);
    return it == m.end() ? vec2(1.0f) : it->second.scale;
}
void material::set_texture_scale(std::string_view p, const vec2& s) {
    slot_of(writable().textures, p).scale = s;
}

void material::copy_properties_from(const material& o) { props_ = o.props_; }

std::shared_ptr<material> read_material(std::string_view text, std::string_view source) {
    using json = nlohmann::ordered_json;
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
