/*
 * Combines the enabled groups from an object up through its ancestors into one state, and reports
 * group changes to ui_system.
 */
#include "engine/ui/canvas_group.h"

#include <vector>

#include "engine/ui/ui_system.h"

namespace engine {

void canvas_group::on_enable() { ui_system::note_change(); }
void canvas_group::on_disable() { ui_system::note_change(); }
void canvas_group::on_destroy() { ui_system::note_change(); }

group_state apply_groups(group_state above, const object& o) {
    const canvas_group* g = o.get<canvas_group>();
    if (!g || !g->enabled()) return above;
    if (g->ignore_parent_groups) return group_state{g->alpha, g->interactable, g->blocks_raycasts};
    return group_state{above.alpha * g->alpha, above.interactable && g->interactable,
                       above.blocks_raycasts && g->blocks_raycasts};
}

group_state groups_of(const object& o) {
    std::vector<const object*> chain;
    for (const object* p = &o; p; p = p->parent()) {
        chain.push_back(p);
        if (const canvas_group* g = p->get<canvas_group>();
            g && g->enabled() && g->ignore_parent_groups)
            break;
    }
    // The chain was gathered upwards but is applied from the top down, starting from full alpha
    // with both flags on. Two nested groups of alpha 0.5 give 0.25, and a group that ignores its
    // parents ends the climb.
    group_state s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = apply_groups(s, **it);
    return s;
}

}  // namespace engine
