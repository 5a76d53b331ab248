#pragma once
// A Bullet world set up the way a program calling Bullet directly would: the default
// configuration, dispatcher, broadphase and solver, and nothing of this layer's. The
// benchmarks' yardsticks are built on it; the game does not use it. It owns what is put in it,
// and takes its objects out of the world before any of them goes.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

namespace engine::physics_detail {

struct plain_world {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit plain_world(const btVector3& gravity) {
        dynamics.setGravity(gravity);
        dynamics.setForceUpdateAllAabbs(false);
    }
    ~plain_world() {
        for (auto& o : objects) dynamics.removeCollisionObject(o.get());
    }
    plain_world(const plain_world&) = delete;
    plain_world& operator=(const plain_world&) = delete;

    template <class T>
    T* keep(std::unique_ptr<T> shape) {
        T* raw = shape.get();
        shapes.push_back(std::move(shape));
        return raw;
    }
    btTriangleMesh* keep_mesh(std::unique_ptr<btTriangleMesh> mesh) {
        meshes.push_back(std::move(mesh));
        return meshes.back().get();
    }
    struct filter {
        int group, mask;
    };
    // Into the world: with the filter given, else with Bullet's default for the object's kind.
    template <class T>
    T* add(std::unique_ptr<T> o, std::optional<filter> f = std::nullopt) {
        T* raw = o.get();
        if (auto* b = btRigidBody::upcast(raw)) {
            if (f)
                dynamics.addRigidBody(b, f->group, f->mask);
            else
                dynamics.addRigidBody(b);
        } else if (f) {
            dynamics.addCollisionObject(raw, f->group, f->mask);
        } else {
            dynamics.addCollisionObject(raw);
        }
        objects.push_back(std::move(o));
        return raw;
    }
};

}  // namespace engine::physics_detail
