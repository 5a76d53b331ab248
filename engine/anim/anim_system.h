#pragma once
// Runs the animation of the frame: every enabled animator, then every clip player, in the
// order they were enabled, before on_late_update. Components join in on_enable and leave in
// on_disable; one may leave (or another join) while the system runs, from a clip event.
#include <vector>

#include "engine/scene/world.h"

namespace engine {

class animator;
class animation;

class anim_system : public engine_system {
public:
    void animate(float dt) override;

    void add(animator& a);
    void remove(animator& a);
    void add(animation& a);
    void remove(animation& a);
    std::size_t animator_count() const;

private:
    template <class T>
    static void add_to(std::vector<T*>& list, T& c);
    template <class T>
    static void remove_from(std::vector<T*>& list, T& c);
    template <class T>
    static void run(std::vector<T*>& list, float dt);

    std::vector<animator*> animators_;
    std::vector<animation*> players_;
};

}  // namespace engine
