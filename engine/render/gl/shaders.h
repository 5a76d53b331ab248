/*
 * GLSL source strings for the stages that draw lit surfaces, projected textures, depth, the sky,
 * post effects and UI. Vertex and fragment strings are linked in pairs, so the varyings a fragment
 * stage reads must be written by its vertex stage under the same name and type. Vertex inputs use
 * fixed locations shared between the stages: 0 position, 1 normal, 2 uv, 3 colour. Uniform names
 * are the contract with the code that sets them.
 */
#pragma once
// GLSL sources of the backend's programs.
namespace engine::gl::shaders {

// Must equal the literal 8 in the light arrays of lit_fs. That shader loops to u_light_count
// without clamping, so the count uploaded must not exceed this.
inline constexpr int max_lights = 8;

// The shadow position is derived from the world position and stays homogeneous; lit_fs does the
// divide. Normals go through their own matrix because a non-uniform scale in u_model would tilt
// them off the surface.
inline constexpr const char* lit_vs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_colour;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_mat;
uniform mat4 u_shadow_vp;
out vec3 v_world;
out vec4 v_shadow_pos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    vec4 w = u_model * vec4(a_pos, 1.0);
    v_world = w.xyz;
    v_shadow_pos = u_shadow_vp * w;
    v_normal = u_normal_mat * a_normal;
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = u_view_proj * w;
}
)";

// Overlays change only rgb, so the cutoff tests the base alpha. Only light 0 is shadowed, so the
// sun must be uploaded first; points outside the shadow map count as lit. Point and spot lights
// fade by the squared remaining range: range 10 at distance 5 gives 0.5 * 0.5 = 0.25. A spot with
// outer cosine 0.8 reaches full strength at 0.84. Fog from 10 to 50 at distance 30 keeps half the
// surface colour. The shadow sampler needs depth comparison enabled on its texture.
inline constexpr const char* lit_fs = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_shadow_pos;
out vec4 o_colour;
uniform sampler2DShadow u_shadow_map;
uniform int u_shadow_on;        // this surface receives the sun's shadow
uniform float u_shadow_strength;
uniform int u_shadow_soft;
uniform sampler2D u_tex0;
uniform sampler2D u_tex1;
uniform sampler2D u_tex2;
uniform vec4 u_st0;
uniform vec4 u_st1;
uniform vec4 u_st2;
uniform vec4 u_colour0;
uniform vec4 u_colour1;
uniform vec4 u_colour2;
uniform int u_layers;      // overlay textures in use: bit 0 the second, bit 1 the third
uniform int u_unlit;
uniform float u_cutoff;
uniform vec3 u_emission;
uniform vec3 u_ambient;
uniform vec3 u_camera_pos;
uniform vec4 u_fog;        // enabled, start, end, -
uniform vec3 u_fog_colour;
uniform int u_light_count;
uniform vec4 u_light_pos[8];     // xyz, w: 0 directional, 1 point, 2 spot
uniform vec4 u_light_dir[8];     // xyz, w: range
uniform vec4 u_light_colour[8];  // rgb, w: cos of the spot's half angle
vec4 layer(sampler2D t, vec4 st, vec4 tint) {
    return texture(t, v_uv * st.xy + st.zw) * tint;
}
float sun_shadow() {
    vec3 p = v_shadow_pos.xyz / v_shadow_pos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = 0.0015;
    if (u_shadow_soft == 0)
        return mix(1.0, texture(u_shadow_map, vec3(p.xy, p.z - bias)), u_shadow_strength);
    vec2 texel = 1.0 / vec2(textureSize(u_shadow_map, 0));
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(u_shadow_map, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
    return mix(1.0, sum / 9.0, u_shadow_strength);
}
void main() {
    vec4 base = layer(u_tex0, u_st0, u_colour0) * v_colour;
    // Overlays (a garment's print, an eye texture) drawn over the base by their alpha.
    if ((u_layers & 1) != 0) {
        vec4 c = layer(u_tex1, u_st1, u_colour1);
        base.rgb = mix(base.rgb, c.rgb, c.a);
    }
    if ((u_layers & 2) != 0) {
        vec4 c = layer(u_tex2, u_st2, u_colour2);
        base.rgb = mix(base.rgb, c.rgb, c.a);
    }
    if (base.a < u_cutoff) discard;
    vec3 rgb = base.rgb;
    if (u_unlit == 0) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 lit = u_ambient;
        for (int i = 0; i < u_light_count; ++i) {
            vec3 l;
            float atten = 1.0;
            if (u_light_pos[i].w < 0.5) {
                l = -u_light_dir[i].xyz;
            } else {
                vec3 d = u_light_pos[i].xyz - v_world;
                float dist = length(d);
                l = d / max(dist, 1e-4);
                float r = max(u_light_dir[i].w, 1e-4);
                float k = clamp(1.0 - dist / r, 0.0, 1.0);
                atten = k * k;
                if (u_light_pos[i].w > 1.5) {
                    float c = dot(-l, normalize(u_light_dir[i].xyz));
                    float outer = u_light_colour[i].w;
                    atten *= smoothstep(outer, mix(outer, 1.0, 0.2), c);
                }
            }
            if (i == 0 && u_shadow_on != 0) atten *= sun_shadow();
            lit += u_light_colour[i].rgb * max(dot(n, l), 0.0) * atten;
        }
        rgb = base.rgb * lit;
    }
    rgb += u_emission * base.rgb;
    if (u_fog.x > 0.5) {
        float dist = length(v_world - u_camera_pos);
        float f = clamp((u_fog.z - dist) / max(u_fog.z - u_fog.y, 1e-4), 0.0, 1.0);
        rgb = mix(u_fog_colour, rgb, f);
    }
    o_colour = vec4(rgb, base.a);
}
)";

// Needs a vertex stage that writes v_world, as lit_vs does. The w test comes before the divide,
// since points behind the projector would otherwise land mirrored inside the 0..1 box. In multiply
// mode alpha 0 gives white, which leaves the target unchanged under a multiplying blend.
inline constexpr const char* projector_fs = R"(#version 330 core
in vec3 v_world;
out vec4 o_colour;
uniform mat4 u_to_texture;
uniform sampler2D u_tex;
uniform vec4 u_colour;
uniform int u_multiply;
void main() {
    vec4 p = u_to_texture * vec4(v_world, 1.0);
    if (p.w <= 0.0) discard;
    vec3 t = p.xyz / p.w;
    if (any(lessThan(t, vec3(0.0))) || any(greaterThan(t, vec3(1.0)))) discard;
    vec4 c = texture(u_tex, t.xy) * u_colour;
    // Multiply darkens toward the texture by its alpha; otherwise it is laid over.
    o_colour = u_multiply != 0 ? vec4(mix(vec3(1.0), c.rgb, c.a), 1.0) : c;
}
)";

// Reads only location 0, so meshes laid out for lit_vs can be drawn with it.
inline constexpr const char* depth_vs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
uniform mat4 u_model;
uniform mat4 u_view_proj;
void main() { gl_Position = u_view_proj * u_model * vec4(a_pos, 1.0); }
)";

// Empty because the fixed pipeline writes the depth; there is no colour output.
inline constexpr const char* depth_fs = R"(#version 330 core
void main() {}
)";

// A full-screen triangle; v_uv covers the target 0..1.
inline constexpr const char* screen_vs = R"(#version 330 core
out vec2 v_uv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Unprojects the pixel on the near and far planes and takes the direction between them. Both
// gradients start at u_horizon, so they meet without a seam. Exponents below 1 leave the horizon
// colour quickly: d.y of 0.5 is already about 66% u_top.
inline constexpr const char* sky_fs = R"(#version 330 core
in vec2 v_uv;
out vec4 o_colour;
uniform mat4 u_inv_view_proj;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
void main() {
    vec4 a = u_inv_view_proj * vec4(v_uv * 2.0 - 1.0, -1.0, 1.0);
    vec4 b = u_inv_view_proj * vec4(v_uv * 2.0 - 1.0, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = d.y >= 0.0 ? mix(u_horizon, u_top, pow(d.y, 0.6))
                        : mix(u_horizon, u_ground, pow(-d.y, 0.4));
    o_colour = vec4(c, 1.0);
}
)";

// A blur pass works along u_step only, so a full blur takes one horizontal and one vertical pass.
// The centre weight plus twice the others sums to about 1, which keeps brightness. For tilt-shift
// with u_band (0.5, 0.1), v = 0.8 lies 0.2 past the band out of 0.4, so it gets half the radius.
inline constexpr const char* post_fs = R"(#version 330 core
in vec2 v_uv;
out vec4 o_colour;
uniform sampler2D u_src;
uniform int u_mode;        // 0 copy, 1 grayscale, 2 blur, 3 tilt-shift blur
uniform float u_amount;
uniform vec2 u_step;       // one texel along the blur direction
uniform vec2 u_band;       // tilt-shift: focus centre, half height of the sharp band
void main() {
    vec4 c = texture(u_src, v_uv);
    if (u_mode == 1) {
        float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        o_colour = vec4(mix(c.rgb, vec3(g), clamp(u_amount, 0.0, 1.0)), c.a);
        return;
    }
    if (u_mode >= 2) {
        float radius = u_amount;
        if (u_mode == 3) {
            float off = max(abs(v_uv.y - u_band.x) - u_band.y, 0.0);
            radius *= clamp(off / max(0.5 - u_band.y, 1e-3), 0.0, 1.0);
        }
        const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
        vec4 sum = c * w[0];
        for (int i = 1; i < 5; ++i) {
            vec2 o = u_step * radius * float(i);
            sum += (texture(u_src, v_uv + o) + texture(u_src, v_uv - o)) * w[i];
        }
        o_colour = sum;
        return;
    }
    o_colour = c;
}
)";

// Pixel y grows upwards: on an 800x600 screen (0, 0) is the bottom left and (400, 300) maps to the
// centre. As w is 1, z must already be in clip range -1..1.
inline constexpr const char* ui_vs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;  // pixels, and the depth of a canvas in the world
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_colour;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = vec4(a_pos.xy / u_screen * 2.0 - 1.0, a_pos.z, 1.0);
}
)";

// White texels take the vertex colour, so one text texture can be drawn in different colours.
inline constexpr const char* ui_fs = R"(#version 330 core
in vec2 v_uv;
in vec4 v_colour;
out vec4 o_colour;
uniform sampler2D u_tex;
void main() { o_colour = texture(u_tex, v_uv) * v_colour; }
)";

}  // namespace engine::gl::shaders
