#pragma once
// Materials: a shader by name and its properties by name ("_Color", "_MainTex", "_MainTex2",
// "_IllumPower", ...): colours, floats and textures with their offset and scale. The shaders
// that draw them are the backend's; unknown properties are kept and ignored. A copy shares its
// original's properties until either of them writes one, so the own copies a renderer makes of
// every slot cost nothing for the slots that are only read. A material holds a handful of
// properties, kept in one flat list: the copy a first write makes is a single allocation.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class material {
public:
    material() = default;
    explicit material(std::string shader_name) : shader(std::move(shader_name)) {}
    material(const material&) = default;
    material& operator=(const material&) = default;

    std::string name;
    std::string shader = "Standard";
    // Draw order: below 2500 opaque, from 2500 transparent (sorted back to front). -1 takes
    // it from the shader's name.
    int render_queue = -1;

    int queue() const;
    bool transparent() const { return queue() >= 2500; }

    bool has_property(std::string_view prop) const;

    colour get_colour(std::string_view prop) const;  // white when unset
    void set_colour(std::string_view prop, const colour& c);
    colour color() const { return get_colour("_Color"); }
    void set_color(const colour& c) { set_colour("_Color", c); }

    float get_float(std::string_view prop) const;  // 0 when unset
    void set_float(std::string_view prop, float v);

    std::shared_ptr<const texture_base> get_texture(std::string_view prop) const;
    void set_texture(std::string_view prop, std::shared_ptr<const texture_base> t);
    std::shared_ptr<const texture_base> main_texture() const { return get_texture("_MainTex"); }
    void set_main_texture(std::shared_ptr<const texture_base> t) {
        set_texture("_MainTex", std::move(t));
    }
    vec2 get_texture_offset(std::string_view prop) const;
    void set_texture_offset(std::string_view prop, const vec2& offset);
    vec2 get_texture_scale(std::string_view prop) const;  // (1, 1) when unset
    void set_texture_scale(std::string_view prop, const vec2& scale);

    // Copies the properties (not the shader) of another material.
    void copy_properties_from(const material& other);

    // Every colour or float property by name.
    std::map<std::string, colour, std::less<>> colours() const;
    std::map<std::string, float, std::less<>> floats() const;

private:
    struct texture_slot {
        std::shared_ptr<const texture_base> tex;
        vec2 offset{0.0f};
        vec2 scale{1.0f};
    };
    // A name may stand for one property of each kind.
    struct property {
        std::string name;
        std::variant<colour, float, texture_slot> value;
    };
    using property_set = std::vector<property>;
    // Null until the first write; shared with copies until one of them writes.
    std::shared_ptr<property_set> props_;

    template <class V>
    const V* find(std::string_view prop) const;
    // The property of that kind, added when missing; the set is this material's own.
    template <class V>
    V& slot(std::string_view prop);
    property_set& writable();
};

// Reads a material file (JSON):
//   {"shader": "Standard", "queue": 3000,
//    "properties": {"_Color": [1, 0, 0, 1] or "#ff0000", "_Glossiness": 0.5,
//                   "_MainTex": "textures/brick", "_MainTex_ST": [sx, sy, ox, oy]}}
// Texture paths load through the resources. Null (with a log line) when unreadable.
std::shared_ptr<material> read_material(std::string_view json_text, std::string_view source);

}  // namespace engine
