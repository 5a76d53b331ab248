// The sample pack's weather and rides are heard: the rain and the thunder under the sky dome, and
// the coaster's and the bicycle's rolling, each a real clip of the pack, the loops ending where
// they begin so that a repeat cannot click.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_loader.h"
#include "game/registry.h"

namespace game {
namespace {

class ParkSoundsTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        ASSERT_TRUE(load_scene("boot"));
        ASSERT_TRUE(run_until([&] { return idle() && w().is_scene_loaded("scene_start"); }, 600));
        cs_loader::f_travel("scene_park");
        ASSERT_TRUE(run_until([&] { return idle() && w().is_scene_loaded("scene_park"); }, 600));
    }
    bool idle() {
        return cs_loader::load_kind.empty() &&
               w().find("loader")->get<cs_loader>()->gui_loading_alpha == -1.0f;
    }
};

TEST_F(ParkSoundsTest, TheRainTheThunderAndTheRollingRidesHaveTheirClips) {
    struct row {
        const char* source;
        bool loop;
    } rows[] = {{"sky_dome/Rain/sfx_rain", true},
                {"sky_dome/Rain/sfx_thunder", false},
                {"obj_coaster_ride/obj_coaster/sfx_roll", true},
                {"obj_bicycle/sfx_roll", true}};
    for (const row& r : rows) {
        engine::object* o = w().find(r.source);
        ASSERT_NE(o, nullptr) << r.source;
        auto* a = o->get<engine::audio_source>();
        ASSERT_NE(a, nullptr) << r.source;
        ASSERT_NE(a->clip, nullptr) << r.source;
        EXPECT_GT(a->clip->length(), 1.0f) << r.source;
        if (!r.loop) continue;
        const auto& s = a->clip->samples;
        ASSERT_GT(s.size(), 2u) << r.source;
        // One step across the loop point is no bigger than the clip's own steps.
        float widest = 0.0f;
        for (std::size_t i = 1; i < s.size(); ++i)
            widest = std::max(widest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), widest) << r.source;
    }
}

}  // namespace
}  // namespace game
