/*
 * Works out where a UI object's rectangle lies by walking up to the nearest enabled root canvas
 * and composing frames back down. canvas_frame gives the first frame and child_frame derives each
 * further one from its parent's. Frames are not stored, so each query repeats the walk and sees
 * the current fields. Hit tests and point conversion go through a frame's inverse map, screen
 * bounds through its mapped corners.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

mat3 affine(vec2 translation, float radians, vec2 scale) {
    const float c = radians == 0.0f ? 1.0f : std::cos(radians);
    const float s = radians == 0.0f ? 0.0f : std::sin(radians);
    // Columns: x axis, y axis, translation.
    return mat3(vec3(c * scale.x, s * scale.x, 0.0f), vec3(-s * scale.y, c * scale.y, 0.0f),
                vec3(translation, 1.0f));
}

void finish(rect_frame& f) {
    // An all-zero to_local marks a map that cannot be inverted, such as one with scale 0. Hit
    // tests and point conversion look for it and return false.
    const float det = glm::determinant(f.to_screen);
    f.to_local = std::abs(det) > 1e-12f ? glm::inverse(f.to_screen) : mat3(0.0f);
}

// Rotation about z of a UI object, read from its transform's local rotation.
float z_rotation(const transform& t) {
    const quat q = t.local_rotation();
    if (q == identity_quat()) return 0.0f;  // the usual case, and exact
    // The angle is that of the turned x axis as seen in the xy plane, between -pi and pi.
    const vec3 x = q * vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(x.y, x.x);
}

}  // namespace

bool rect_frame::contains_screen_point(vec2 p) const {
    if (to_local == mat3(0.0f)) return false;
    const vec3 l = to_local * vec3(p, 1.0f);
    return local.contains(vec2(l));
}

vec2 rect_frame::screen_point(vec2 local_point) const {
    return vec2(to_screen * vec3(local_point, 1.0f));
}

std::array<vec2, 4> rect_frame::screen_corners() const {
    return {screen_point(local.min), screen_point(vec2(local.min.x, local.max.y)),
            screen_point(local.max), screen_point(vec2(local.max.x, local.min.y))};
}

rect_frame child_frame(const rect_frame& parent, const rect_transform* rt, const transform& t) {
    rect_frame f;
    f.under_canvas = parent.under_canvas;
    const vec2 psize = parent.local.size();
    // These values hold when rt is null: anchors at the parent's corners and no extra size, so the
    // object fills its parent but keeps its own scale and rotation.
    vec2 amin{0.0f}, amax{1.0f}, pivot{0.5f}, pos{0.0f}, delta{0.0f};
    if (rt) {
        amin = rt->anchor_min;
        amax = rt->anchor_max;
        pivot = rt->pivot;
        pos = rt->anchored_position;
        delta = rt->size_delta;
    }
    // Example on x: a parent from -200 to 200, both anchors 0.5, pivot 0.5, position 10 and
    // size_delta 100 give lo = hi = 0, size 100, rmin = 0 + 10 - 50 = -40 and a pivot point of -40
    // + 50 = 10.
    const vec2 lo = parent.local.min + amin * psize;
    const vec2 hi = parent.local.min + amax * psize;
    const vec2 size = hi - lo + delta;
    // The rectangle's lower corner: the lower anchor, moved by the anchored position, less
    // the pivot's share of the size beyond the anchors.
    const vec2 rmin = lo + pos - pivot * delta;
    const vec2 pivot_point = rmin + pivot * size;
    f.local.min = -pivot * size;
    f.local.max = (vec2(1.0f) - pivot) * size;
    const vec3 s = t.local_scale();
    // The order matters: a local point takes this object's scale, rotation and pivot offset first,
    // then the parent's map.
    f.to_screen = parent.to_screen * affine(pivot_point, z_rotation(t), vec2(s.x, s.y));
    finish(f);
    return f;
}

rect_frame canvas_frame(const canvas& c, vec2 screen) {
    rect_frame f;
    f.under_canvas = true;
    if (c.render_mode == canvas::mode::world_space) {
        // A canvas in the world is a sheet of its own size, in canvas units about its pivot;
        // its object's transform carries it into the scene when it is drawn.
        const rect_transform* rt = c.owner().get<rect_transform>();
        const vec2 size = rt ? rt->size_delta : vec2(100.0f);
        const vec2 pivot = rt ? rt->pivot : vec2(0.5f);
        f.local.min = -size * pivot;
        f.local.max = size * (vec2(1.0f) - pivot);
        f.to_screen = mat3(1.0f);
        finish(f);
        return f;
    }
    const float k = c.scale_factor();
    // The canvas is the screen in canvas units, centred on the origin. A screen 1920 wide at
    // factor 2 gives local x from -480 to 480, and to_screen puts 0 at pixel 960.
    const vec2 size = k > 0.0f ? screen / k : screen;
    f.local.min = -size * 0.5f;
    f.local.max = size * 0.5f;
    f.to_screen = affine(screen * 0.5f, 0.0f, vec2(k));
    finish(f);
    return f;
}

rect_frame frame_of(const object& o) {
    std::vector<const object*> chain;
    const object* root = nullptr;
    // Canvases that are disabled or not root are passed over and laid out like ordinary objects.
    for (const object* p = &o; p; p = p->parent()) {
        chain.push_back(p);
        if (const canvas* c = p->get<canvas>(); c && c->enabled() && c->is_root()) {
            root = p;
            break;
        }
    }
    rect_frame f;
    if (!root) {
        // Not under a canvas: the rectangle alone, at the origin.
        const rect_transform* rt = o.get<rect_transform>();
        // With an empty parent the anchors add nothing, so the size is size_delta alone, or zero
        // without a rect_transform.
        rect_frame none;
        none.local.max = vec2(0.0f);
        f = child_frame(none, rt, o.transform());
        f.under_canvas = false;
        return f;
    }
    f = canvas_frame(*root->get<canvas>(), input::screen_size());
    // chain runs from the object up to the canvas, so it is read backwards; the + 1 skips the
    // canvas, whose frame f already holds.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
        f = child_frame(f, (*it)->get<rect_transform>(), (*it)->transform());
    return f;
}

rect_frame rect_transform::frame() const { return frame_of(owner()); }

ui_rect rect_transform::screen_rect() const {
    const auto c = screen_corners();
    // Starts from a real corner rather than zero, which would stretch the box to the screen's
    // origin.
    ui_rect r{c[0], c[0]};
    for (const vec2& p : c) {
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

bool rect_transform::contains_screen_point(vec2 p) const {
    return frame().contains_screen_point(p);
}

void rect_transform::set_size_with_current_anchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    const object* p = owner().parent();
    const float parent_size = p ? frame_of(*p).local.size()[axis] : 0.0f;
    // Solves child_frame's size formula for size_delta: with anchors 0 and 1 in a parent of 400,
    // asking for 300 stores -100. Without a parent the anchors' span counts as 0.
    size_delta[axis] = size - (anchor_max[axis] - anchor_min[axis]) * parent_size;
}

void rect_transform::stretch() {
    anchor_min = vec2(0.0f);
    anchor_max = vec2(1.0f);
    size_delta = vec2(0.0f);
    anchored_position = vec2(0.0f);
}

void rect_transform::on_enable() { ui_system::note_change(); }
void rect_transform::on_disable() { ui_system::note_change(); }
void rect_transform::on_destroy() { ui_system::note_change(); }

bool screen_point_to_local_point_in_rectangle(const rect_transform& rt, vec2 screen_point,
                                              vec2& local_point) {
    const rect_frame f = rt.frame();
    // local_point is left untouched on failure.
    if (!f.under_canvas || f.to_local == mat3(0.0f)) return false;
    local_point = vec2(f.to_local * vec3(screen_point, 1.0f));
    return true;
}

}  // namespace engine
