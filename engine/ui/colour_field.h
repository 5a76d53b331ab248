#pragma once
// Colour fields in content: "#RRGGBB[AA]" or a colour name, [r, g, b] or [r, g, b, a] with
// channels 0..1, or {"r": .., "g": .., "b": .., "a": ..}.
#include "engine/core/colour.h"
#include "engine/scene/type_registry.h"

namespace engine {

template <>
struct field_codec<colour> : basic_codec<colour> {
    static bool read(const json& j, colour& c, load_context&) {
        if (j.is_string()) {
            auto parsed = parse_html_colour(j.get<std::string>());
            if (!parsed) return false;
            c = *parsed;
            return true;
        }
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number()) return false;
                v[i] = j[i].get<float>();
            }
            c = colour{v[0], v[1], v[2], v[3]};
            return true;
        }
        if (j.is_object()) {
            colour out{0.0f, 0.0f, 0.0f, 1.0f};
            auto channel = [&](const char* k, float& dst) {
                if (auto it = j.find(k); it != j.end() && it->is_number()) dst = it->get<float>();
            };
            channel("r", out.r);
            channel("g", out.g);
            channel("b", out.b);
            channel("a", out.a);
            c = out;
            return true;
        }
        return false;
    }
};

}  // namespace engine
