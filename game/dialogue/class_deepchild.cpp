/*
 * Walks the object tree with a first-in, first-out queue, which finishes one level before starting
 * the next.
 */
#include "game/dialogue/class_deepchild.h"

#include <queue>

#include "engine/scene/object.h"

namespace game {

engine::transform* class_deepchild::FindDeepChild(engine::transform& aParent,
                                                  std::string_view aName) {
    std::queue<engine::object*> queue;
    queue.push(&aParent.owner());
    while (!queue.empty()) {
        engine::object* o = queue.front();
        queue.pop();
        if (o->name == aName) return &o->transform();
        // Skipping a destroyed child also skips everything below it; the starting object itself is
        // not tested.
        for (engine::object* child : o->children())
            if (!child->is_destroyed()) queue.push(child);
    }
    return nullptr;
}

}  // namespace game
