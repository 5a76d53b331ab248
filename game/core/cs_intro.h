#pragma once
// The story's opening train ride. The carriage stands still while the track scrolls past:
// cs_intro holds the train speed and plays the station announcements, cs_scroll moves the
// seven track blocks and recycles the one left behind to the front, cs_scroll_object carries
// other passing things the other way and drops them beyond z 100.
#include <array>
#include <memory>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace engine {
struct audio_clip;
class audio_source;
}  // namespace engine

namespace game {

class cs_intro : public engine::component {
public:
    static inline float train_speed = 0.25f;  // times 50 units per second
    static void reset_statics();

    engine::ref<engine::audio_source> sfx_src;
    std::shared_ptr<const engine::audio_clip> sfx_tune, sfx0, sfx1, sfx2;

    void on_start() override;
    engine::routine f_announce();
    int announcements_made() const { return sfx_count; }

private:
    int sfx_count = 0;  // the announcement that plays next
};

class cs_scroll : public engine::component {
public:
    engine::ref<engine::object> rail_block0, rail_block1, rail_block2, rail_block3, rail_block4,
        rail_block5, rail_block6;

    void on_start() override;
    void on_update() override;

private:
    void recycle();
    engine::ref<engine::object> pf_tree;
};

class cs_scroll_object : public engine::component {
public:
    void on_update() override;
};

}  // namespace game
