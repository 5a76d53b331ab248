#include "engine/anim/anim_system.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"

namespace engine {

template <class T>
void anim_system::add_to(std::vector<T*>& list, T& c) {
    if (std::find(list.begin(), list.end(), &c) == list.end()) list.push_back(&c);
}

// Leaves a hole while a run is under way; the run closes it up.
template <class T>
void anim_system::remove_from(std::vector<T*>& list, T& c) {
    std::replace(list.begin(), list.end(), &c, static_cast<T*>(nullptr));
}

template <class T>
void anim_system::run(std::vector<T*>& list, float dt) {
    // By index: an event may enable another player, which then joins at the end.
    for (std::size_t i = 0; i < list.size(); ++i) {
        T* c = list[i];
        if (c) world::guarded("animation", c, [&] { c->update(dt); });
    }
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void anim_system::animate(float dt) {
    run(animators_, dt);
    run(players_, dt);
}

void anim_system::add(animator& a) { add_to(animators_, a); }
void anim_system::remove(animator& a) { remove_from(animators_, a); }
void anim_system::add(animation& a) { add_to(players_, a); }
void anim_system::remove(animation& a) { remove_from(players_, a); }

std::size_t anim_system::animator_count() const {
    return static_cast<std::size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](animator* a) { return a; }));
}

}  // namespace engine
