#pragma once
// The alert spawner: one pop-up at a time for a gained item, a money change or a changed stat,
// and the two icon effects over inventory cells. Callers reach it through obj_ref. A pop-up
// waits while another is on screen; each animates itself (cs_item_alert).
#include <string>

#include "engine/resource/resource_fields.h"
#include "engine/scene/component.h"

namespace engine {
class routine;
}

namespace game {

class cs_alerter : public engine::component {
public:
    engine::template_ref pf_item_alert;
    engine::ref<engine::object> obj_item_alert;  // the pop-up on screen, or none
    // Stat icons (sprite paths).
    std::string spr_score, spr_arts, spr_science, spr_cooking, spr_social, spr_sports, spr_fashion,
        spr_grade;

    static inline engine::ref<engine::object> obj_ref;
    static void reset_statics();
    // The alerter on obj_ref, or null.
    static cs_alerter* instance();

    void on_awake() override;

    void f_alert(std::string item_id, std::string kind);
    void f_scale(std::string item_id, engine::ref<engine::object> item_parent);
    void f_disappear(std::string item_id, engine::ref<engine::object> item_parent);

    engine::routine f_alrt(std::string item_id, std::string kind);

private:
    engine::routine f_scl(std::string item_id, engine::ref<engine::object> item_parent);
    engine::routine f_disap(std::string item_id, engine::ref<engine::object> item_parent);
    engine::object* spawn(engine::object& parent, float x, float y);
    const std::string* stat_sprite(const std::string& kind) const;
};

// Puts the item's icon "item/i" + uid on the image once the sprite is there (a frame later);
// a missing sprite leaves the image as it is.
engine::routine load_item_sprite(engine::ref<engine::object> image, std::string uid);

}  // namespace game
