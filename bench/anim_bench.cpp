// The animation cost of a crowded scene: 60 characters, each with a 60-bone armature and a
// 7-layer controller (a body layer over every bone, six masked layers for arms, hands, tools
// and the bicycle), one frame of anim_system per iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_system.h"
#include "engine/anim/animator.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;

constexpr int characters = 60;
constexpr int bones = 60;
constexpr int layers = 7;
constexpr int keys = 31;  // one second at 30 keys per second

// Built by appending: GCC 12 warns falsely about "literal" + std::string.
std::string numbered(const char* prefix, int n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}

// Bone i hangs under bone (i - 1) / 2: a tree about six deep, like an armature's limbs.
std::vector<std::string> bone_paths() {
    std::vector<std::string> paths(bones);
    paths[0] = "rig/b0";
    for (int i = 1; i < bones; ++i) paths[i] = paths[(i - 1) / 2] + numbered("/b", i);
    return paths;
}

std::shared_ptr<anim_clip> make_clip(const std::string& name, const std::vector<std::string>& paths,
                                     int first, int count, float amplitude) {
    auto clip = std::make_shared<anim_clip>();
    clip->name = name;
    clip->loop = true;
    for (int b = first; b < first + count; ++b) {
        for (int k = 0; k < keys; ++k) {
            const float t = static_cast<float>(k) / (keys - 1);
            clip->add_rotation_key(paths[b], t,
                                   euler(amplitude * t, amplitude * 0.5f * (1 - t), b * 1.0f));
        }
        if (b == 0)
            for (int k = 0; k < keys; ++k)
                clip->add_position_key(paths[b], static_cast<float>(k) / (keys - 1),
                                       vec3(0, 1 + 0.05f * (k % 2), 0));
    }
    clip->finish();
    return clip;
}

std::shared_ptr<animator_controller> make_controller(const std::vector<std::string>& paths) {
    auto c = std::make_shared<animator_controller>();
    // Layer 0 has two full-body states to fade between; layers 1..6 each pose ten bones.
    c->clips.push_back(make_clip("metarig|Idle", paths, 0, bones, 10.0f));
    c->clips.push_back(make_clip("metarig|Walk", paths, 0, bones, 30.0f));
    for (int l = 0; l < layers; ++l) {
        anim_layer layer;
        layer.name = numbered("layer", l);
        if (l == 0) {
            layer.states.push_back({"metarig|Idle", "tag_idle", 0, 1.0f, true, 1.0f, -1});
            layer.states.push_back({"metarig|Walk", "tag_walk", 1, 1.0f, true, 1.0f, -1});
        } else {
            const int first = 10 * (l - 1) + 1;
            const int count = std::min(10, bones - first);
            c->clips.push_back(make_clip(numbered("metarig|L", l), paths, first, count, 20.0f));
            for (int b = first; b < first + count; ++b) layer.mask.push_back(paths[b]);
            layer.states.push_back({numbered("metarig|None", l), "", -1, 1.0f, false, 1.0f, -1});
            layer.states.push_back({numbered("metarig|L", l), "",
                                    static_cast<int>(c->clips.size()) - 1, 1.0f, true, 1.0f, -1});
        }
        c->layers.push_back(std::move(layer));
    }
    c->finish();
    return c;
}

struct crowd {
    world w;
    std::vector<animator*> animators;

    explicit crowd(bool fading) {
        const auto paths = bone_paths();
        auto ctrl = make_controller(paths);
        for (int i = 0; i < characters; ++i) {
            object& root = w.create(numbered("chara", i));
            object& rig = w.create("rig", &root);
            std::vector<object*> made(bones);
            for (int b = 0; b < bones; ++b) {
                object* parent = b == 0 ? &rig : made[(b - 1) / 2];
                made[b] = &w.create(numbered("b", b), parent);
                made[b]->transform().set_local_position(vec3(0, 0.1f, 0));
            }
            auto& a = root.add<animator>();
            a.set_controller(ctrl);
            for (int l = 1; l < layers; ++l) a.play(numbered("metarig|L", l), l, 0.1f * l);
            a.play("metarig|Idle", 0, 0.01f * i);
            if (fading) a.cross_fade("metarig|Walk", 1000.0f);  // stays mid-fade
            animators.push_back(&a);
        }
    }
};

void animator_update_per_frame(benchmark::State& state) {
    crowd c(state.range(0) != 0);
    auto& sys = c.w.system<anim_system>();
    for (auto _ : state) sys.animate(1.0f / 60.0f);
    state.SetLabel(state.range(0) ? "body layer cross-fading" : "steady");
    state.counters["bones_per_frame"] = characters * bones;
}
BENCHMARK(animator_update_per_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
