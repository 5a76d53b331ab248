// Ray tests against one collider's shape. Bullet's ray test for convex shapes closes in on the
// surface and gives up once it is within a centimetre of it, so a ray that starts that close
// misses altogether, and the margin it rounds boxes with moves what it finds. Boxes, spheres
// and capsules are answered here in closed form, hulls by their face planes; only triangle
// meshes go to Bullet, whose triangle test is exact. The sums are done in double: a long ray
// past a small shape loses everything to cancellation in float.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include "engine/physics/bullet/backend.h"

namespace engine::physics_detail {

namespace {

using dvec = glm::dvec3;

dvec to_d(const btVector3& v) { return dvec(v.x(), v.y(), v.z()); }
btVector3 to_b(const dvec& v) {
    return btVector3(static_cast<btScalar>(v.x), static_cast<btScalar>(v.y),
                     static_cast<btScalar>(v.z));
}

// A direction component this small is taken as none (its inverse would overflow).
constexpr double parallel = 1e-20;

struct entry {
    double t = 0.0;  // fraction of the segment
    dvec normal{0.0};
};

// The segment o + t d (t in 0..1) enters the box |x| <= h; a start inside is no entry.
bool box_entry(const dvec& o, const dvec& d, const dvec& h, entry& out) {
    double t_in = -INFINITY, t_out = INFINITY;
    int face = -1;
    double side = 0.0;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(d[k]) < parallel) {
            if (o[k] < -h[k] || o[k] > h[k]) return false;
            continue;
        }
        double t0 = (-h[k] - o[k]) / d[k], t1 = (h[k] - o[k]) / d[k];
        double s = -1.0;  // moving up the axis, the segment comes in through the -h face
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0;
        }
        if (t0 > t_in) {
            t_in = t0;
            face = k;
            side = s;
        }
        t_out = std::min(t_out, t1);
        if (t_in > t_out) return false;
    }
    if (face < 0 || t_in < 0.0 || t_in > 1.0) return false;
    out.t = t_in;
    out.normal = dvec(0.0);
    out.normal[face] = side;
    return true;
}

// The segment enters the sphere of radius r about the origin.
bool sphere_entry(const dvec& o, const dvec& d, double r, entry& out) {
    const double a = glm::dot(d, d);
    const double b = glm::dot(o, d);
    const double c = glm::dot(o, o) - r * r;
    if (a <= 0.0 || c < 0.0 || b >= 0.0) return false;  // no motion, inside, or moving away
    const double disc = b * b - a * c;
    if (disc < 0.0) return false;
    const double t = std::max(0.0, (-b - std::sqrt(disc)) / a);
    if (t > 1.0) return false;
    out.t = t;
    out.normal = glm::normalize(o + d * t);
    return true;
}

// A capsule is a cylinder between two spheres; from outside, it is entered where the first of
// the three is (the cylinder's flat ends lie inside the spheres).
bool capsule_entry(const dvec& o, const dvec& d, int axis, double half, double r, entry& out) {
    dvec nearest(0.0);
    nearest[axis] = std::clamp(o[axis], -half, half);
    if (glm::dot(o - nearest, o - nearest) < r * r) return false;  // starts inside
    bool hit = false;
    entry best;
    best.t = INFINITY;
    dvec op = o, dp = d;
    op[axis] = 0.0;
    dp[axis] = 0.0;
    const double a = glm::dot(dp, dp);
    if (a > 0.0) {
        const double b = glm::dot(op, dp);
        const double c = glm::dot(op, op) - r * r;
        const double disc = b * b - a * c;
        if (b < 0.0 && disc >= 0.0) {
            const double t = std::max(0.0, (-b - std::sqrt(disc)) / a);
            const double along = o[axis] + d[axis] * t;
            if (t <= 1.0 && along >= -half && along <= half) {
                best.t = t;
                best.normal = glm::normalize(op + dp * t);
                hit = true;
            }
        }
    }
    for (const double end : {-half, half}) {
        dvec centre(0.0);
        centre[axis] = end;
        entry e;
        if (sphere_entry(o - centre, d, r, e) && e.t < best.t) {
            best = e;
            hit = true;
        }
    }
    if (hit) out = best;
    return hit;
}

// The segment enters the convex solid bounded by the planes n.x + w <= 0 (n outward).
bool hull_entry(const dvec& o, const dvec& d, const std::vector<btVector4>& planes, entry& out) {
    double t_in = -INFINITY, t_out = INFINITY;
    dvec normal(0.0);
    for (const btVector4& p : planes) {
        const dvec n(p.x(), p.y(), p.z());
        const double ahead = glm::dot(n, o) + p.w();
        const double rate = glm::dot(n, d);
        if (std::abs(rate) < parallel) {
            if (ahead > 0.0) return false;
            continue;
        }
        const double t = -ahead / rate;
        if (rate < 0.0) {
            if (t > t_in) {
                t_in = t;
                normal = n;
            }
        } else {
            t_out = std::min(t_out, t);
        }
        if (t_in > t_out) return false;
    }
    if (t_in < 0.0 || t_in > 1.0) return false;
    out.t = t_in;
    out.normal = normal;
    return true;
}

struct nearest_triangle : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 0, 0};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = r.m_hitNormalLocal;
            m_collisionObject = r.m_collisionObject;
        }
        return m_closestHitFraction;
    }
};

// The nearest point Bullet's own test finds: exact for triangles, and what a hull without
// faces of its own (a flat one) still gets.
bool bullet_entry(const collider_state& c, const btTransform& pose, const btVector3& from,
                  const btVector3& to, ray_shape_hit& out) {
    // Lengthened a little, so a segment that ends right on a triangle still crosses it.
    const btVector3 span = to - from;
    const btScalar length = span.length();
    if (length <= 0) return false;
    constexpr btScalar reach = 1e-4f;  // metres
    const btScalar stretch = (length + reach) / length;
    btCollisionObject probe;
    probe.setCollisionShape(c.shape.get());
    probe.setWorldTransform(pose);
    nearest_triangle cb;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), from + span * stretch),
                                    &probe, c.shape.get(), pose, cb);
    if (!cb.hasHit()) return false;
    out.fraction = std::min(btScalar(1), cb.m_closestHitFraction * stretch);
    out.normal = pose.getBasis() * cb.normal;
    if (out.normal.length2() > 0) out.normal.normalize();
    return true;
}

}  // namespace

std::vector<btVector4> hull_planes(const btConvexHullShape& hull) {
    std::vector<btVector4> planes;
    const int n = hull.getNumPoints();
    if (n < 4) return planes;
    // A copy gets the faces: faces on the shape itself would change how Bullet collides it.
    btConvexHullShape copy(&hull.getUnscaledPoints()[0].getX(), n, sizeof(btVector3));
    if (!copy.initializePolyhedralFeatures()) return planes;
    const btConvexPolyhedron* poly = copy.getConvexPolyhedron();
    if (!poly || poly->m_faces.size() < 4) return planes;
    btVector3 middle(0, 0, 0);
    for (int i = 0; i < n; ++i) middle += hull.getUnscaledPoints()[i];
    middle /= static_cast<btScalar>(n);
    for (int i = 0; i < poly->m_faces.size(); ++i) {
        const btScalar* p = poly->m_faces[i].m_plane;
        btVector4 plane(p[0], p[1], p[2], p[3]);
        // Outward, whichever way the hull builder wound the face.
        if (plane.x() * middle.x() + plane.y() * middle.y() + plane.z() * middle.z() + plane.w() >
            0)
            plane = btVector4(-p[0], -p[1], -p[2], -p[3]);
        planes.push_back(plane);
    }
    return planes;
}

bool ray_enters(const collider_state& c, const btTransform& pose, const btVector3& from,
                const btVector3& to, ray_shape_hit& out) {
    if (!c.shape) return false;
    if (c.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        return bullet_entry(c, pose, from, to, out);
    const btTransform inv = pose.inverse();
    const dvec o = to_d(inv(from));
    const dvec d = to_d(inv.getBasis() * (to - from));
    entry e;
    bool hit = false;
    switch (c.owner->kind()) {
        case collider_kind::box:
            hit = box_entry(o, d, dvec(c.half), e);
            break;
        case collider_kind::sphere:
            hit = sphere_entry(o, d, c.radius, e);
            break;
        case collider_kind::capsule:
            hit = capsule_entry(o, d, c.axis, c.half_segment, c.radius, e);
            break;
        default:
            if (c.hull.empty()) return bullet_entry(c, pose, from, to, out);
            hit = hull_entry(o, d, c.hull, e);
            break;
    }
    if (!hit) return false;
    out.fraction = static_cast<btScalar>(e.t);
    out.normal = pose.getBasis() * to_b(e.normal);
    return true;
}

}  // namespace engine::physics_detail
