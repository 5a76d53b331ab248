#pragma once
// Alpha, interactability and pointer blocking for a whole subtree. Nested groups multiply
// alpha and combine the flags, unless a group ignores the groups above it.
#include "engine/scene/component.h"

namespace engine {

class canvas_group : public component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks_raycasts = true;
    bool ignore_parent_groups = false;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
};

struct group_state {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks_raycasts = true;
};

// The combined effect of the enabled groups on the object and its ancestors.
group_state groups_of(const object& o);
// One more object on the way down the tree.
group_state apply_groups(group_state above, const object& o);

}  // namespace engine
