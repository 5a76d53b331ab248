// The train ride: the track blocks recycle into a continuous track, passing objects leave
// beyond z 100, and the announcements keep their timetable.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/core/cs_intro.h"
#include "game/registry.h"

namespace game {
namespace {

// Distance between the origins of neighbouring blocks. Seven of them make a loop of 971.593 units.
constexpr float block_length = 138.799f;

// Registers the game's component types before loading content, because the scenes below name
// components such as "cs_scroll" by their type text.
class CsIntroTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("tests/fixtures/game/core4");
    }
    // Seven blocks, 0 at the back, then 6, 5, ... 1 at the front.
    std::vector<engine::object*> track(float back_z) {
        std::string refs;
        for (int i = 0; i < 7; ++i)
            refs += ", \"rail_block" + std::to_string(i) + "\": \"obj_rail_block" +
                    std::to_string(i) + "\"";
        std::string objs;
        const int order[7] = {0, 6, 5, 4, 3, 2, 1};
        for (int slot = 0; slot < 7; ++slot) {
            const int i = order[slot];
            if (!objs.empty()) objs += ",";
            objs += "{\"name\": \"obj_rail_block" + std::to_string(i) +
                    "\", \"position\": [0, 0, " +
                    std::to_string(back_z + block_length * static_cast<float>(slot)) +
                    "], \"components\": [{\"type\": \"cs_scroll\"" + refs +
                    "}], \"children\": [{\"name\": \"Sakura\", \"position\": [6, -3, 0]}]}";
        }
        spawn("{\"objects\": [" + objs + "]}");
        std::vector<engine::object*> out;
        for (int i = 0; i < 7; ++i) out.push_back(w().find("obj_rail_block" + std::to_string(i)));
        return out;
    }
};

TEST_F(CsIntroTest, RecycledBlocksKeepTheTrackContinuous) {
    auto blocks = track(-499.0f);
    float last0 = blocks[0]->transform().position().z;
    int recycles = 0;
    // Runs 200 seconds. At 12.5 units a second that is 2500 units, more than two full loops, so a
    // gap that grew a little with each recycling would have time to show.
    for (int frame = 0; frame < 60 * 200; ++frame) {
        step_frames(1);
        std::vector<float> z;
        for (auto* b : blocks) {
            const auto p = b->transform().position();
            ASSERT_EQ(p.x, 0.0f);
            ASSERT_EQ(p.y, 0.0f);
            z.push_back(p.z);
        }
        // The track runs towards lower z, so block 0 can only gain z by being moved to the front.
        if (z[0] > last0) ++recycles;
        last0 = z[0];
        // Recycling changes which block follows which, so the places are sorted before neighbours
        // are compared. The 0.25 tolerance is just above one frame's travel of about 0.208, so
        // errors that add up would exceed it.
        std::sort(z.begin(), z.end());
        for (std::size_t i = 1; i < z.size(); ++i)
            ASSERT_NEAR(z[i] - z[i - 1], block_length, 0.25f) << "frame " << frame;
        ASSERT_GE(z.front(), -500.5f);
    }
    EXPECT_GE(recycles, 2);  // block 0 came round more than once
}

TEST_F(CsIntroTest, ARecycledBlockGoesInFrontOfItsSuccessorAndMovesTheSameFrame) {
    // Block 0 starts already past the turning point, so the very first frame recycles it.
    auto blocks = track(-500.1f);
    const float front = blocks[1]->transform().position().z;
    step_frames(1);
    const float moved = 0.25f * frame_delta * 50.0f;
    // The new place is one length ahead of where block 1 stood before the frame, less this frame's
    // movement. Were the moved block left still for that frame, a gap of one step would open.
    EXPECT_NEAR(blocks[0]->transform().position().z, front + block_length - moved, 1e-3f);
    engine::object* tree = blocks[0]->find_child("Sakura");
    EXPECT_EQ(tree->transform().position().y, -3.0f);
    EXPECT_NEAR(tree->transform().position().x, 6.0f, 1e-4f);
}

TEST_F(CsIntroTest, APassingObjectLeavesBeyondZ100) {
    // Ten units remain to z 100. The object is still there after 0.75 seconds and gone after 0.85,
    // so it has to cover them in that interval.
    spawn(R"({"name": "obj_pole", "position": [3, 1, 90],
              "components": [{"type": "cs_scroll_object"}]})");
    step_seconds(0.75f);
    ASSERT_NE(w().find("obj_pole"), nullptr);
    EXPECT_EQ(w().find("obj_pole")->transform().position().x, 3.0f);
    step_seconds(0.1f);
    EXPECT_EQ(w().find("obj_pole"), nullptr);
}

TEST_F(CsIntroTest, TheChimeComesAt30SecondsAndEachAnnouncementFourSecondsLater) {
    spawn(R"({"name": "obj_intro", "components": [
        {"type": "audio_source", "play_on_awake": false},
        {"type": "cs_intro", "sfx_src": "obj_intro", "sfx_tune": "audio/bgm_town",
         "sfx0": "audio/bgm_town", "sfx1": "audio/bgm_town", "sfx2": "audio/bgm_town"}]})");
    auto* intro = w().find("obj_intro")->get<cs_intro>();
    auto* src = w().find("obj_intro")->get<engine::audio_source>();
    step_seconds(29.9f);
    EXPECT_FALSE(src->is_playing());
    step_seconds(0.2f);
    EXPECT_TRUE(src->is_playing());
    step_seconds(3.8f);  // 33.9 s
    EXPECT_EQ(intro->announcements_made(), 0);
    step_seconds(0.2f);
    EXPECT_EQ(intro->announcements_made(), 1);
    step_seconds(34.0f * 2);  // two more rounds: 0, 1, 2 and back to 0
    EXPECT_EQ(intro->announcements_made(), 0);
}

}  // namespace
}  // namespace game
