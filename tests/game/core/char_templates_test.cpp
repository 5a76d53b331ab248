// The character templates as the content pack ships them, in the scenes that place them: the
// icons over each kind of character, the companion's talk spot and photo block, the title girl.
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/resource/resources.h"
#include "engine/scene/type_registry.h"
#include "engine/testing/world_test.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_ico_alert.h"
#include "game/interaction/cs_action.h"
#include "game/registry.h"
#include "game/town/cs_npc.h"

namespace game {
namespace {

class CharTemplatesTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
        cs_main::player.gfref = 2;
        cs_main::player.mode = 0;
        ASSERT_TRUE(load_scene("boot"));
        step_frames(1);
        cs_main::player.timecount = 12.0f;
    }
    int shown_icons(const std::string& kind) {
        int n = 0;
        for (engine::object* r : w().roots())
            if (auto* icon = r->get<cs_ico_alert>();
                icon && icon->kind == kind && r->active_in_hierarchy())
                ++n;
        return n;
    }
    bool logged_any(std::initializer_list<const char*> parts) {
        for (const std::string& line : logged())
            for (const char* p : parts)
                if (line.find(p) != std::string::npos) return true;
        return false;
    }
};

TEST_F(CharTemplatesTest, TheAvatarTheCompanionAndATownspersonShowTheirIcons) {
    ASSERT_TRUE(load_scene("scene_park"));
    step_frames(2);
    const engine::object* tpl = engine::resources::load_template("templates/chars/npc_town");
    ASSERT_NE(tpl, nullptr);
    engine::object* npc = w().instantiate(*tpl, engine::vec3(3, 0, -8), engine::identity_quat());
    step_frames(1);
    w().find("obj_player")->get<cs_body>()->f_ico_spawn("chuu");
    w().find("obj_chara")->get<cs_chara>()->f_ico_spawn("chuu");
    EXPECT_EQ(shown_icons("chuu"), 2);
    // A sleeper's icon comes on a coin toss once in a cycle of 26 calls.
    for (int i = 0; i < 26 * 20; ++i) npc->get<cs_npc>()->f_ico_spawn("zzz");
    EXPECT_GE(shown_icons("zzz"), 1);
}

TEST_F(CharTemplatesTest, TheCompanionIsTalkedToAndPhotographedAtHerHead) {
    ASSERT_TRUE(load_scene("scene_park"));
    step_frames(2);
    engine::object& player = *w().find("obj_player");
    engine::object& girl = *w().find("obj_chara");
    auto* her = girl.get<cs_chara>();
    ASSERT_TRUE(girl.active_in_hierarchy());
    cs_main::gui_state = "none";
    ASSERT_NE(her->obj_h_dummy.get(), nullptr);
    // The avatar steps up to her and faces her; she may still be settling into her follow
    // distance, so the avatar keeps stepping up until the scan has run beside her.
    const bool found = run_until(
        [&] {
            const engine::vec3 at = girl.transform().position();
            player.transform().set_position(at + engine::vec3(-0.7f, 0.0f, 0.0f));
            player.transform().set_rotation(
                engine::look_rotation(engine::vec3(1, 0, 0), {0, 1, 0}));
            return cs_main::action_trigger.get() == her->obj_h_dummy.get();
        },
        60);
    EXPECT_TRUE(found);
    EXPECT_EQ(her->obj_h_dummy->get<cs_action>()->action, "chara");

    // A phone camera aimed at her face, through what its mood ray passes, finds her block.
    const engine::vec3 head = her->head_bone->transform().position();
    const engine::vec3 eye = head + girl.transform().forward() * 1.5f;
    engine::raycast_hit hit;
    ASSERT_TRUE(w().system<engine::physics_world>().raycast(
        {eye, glm::normalize(head - eye)}, hit, 3.5f,
        engine::all_layers_but({8, 11, 12, 13, 15, 19}), engine::query_triggers::include));
    EXPECT_EQ(hit.collider->owner().name, "obj_chara_block");
}

TEST_F(CharTemplatesTest, TheTitleGirlIsTheCharacterModelAndDressesWithoutComplaint) {
    ASSERT_TRUE(run_until([&] { return w().is_scene_loaded("scene_start"); }, 600));
    step_frames(2);
    engine::object* girl = w().find("obj_base1")->find_child("npc_girl");
    ASSERT_NE(girl, nullptr);
    for (const char* path : {"body/mesh_body", "body/metarig/hips/spine/chest/neck/head"})
        EXPECT_NE(girl->find_child(path), nullptr) << path;
    EXPECT_NE(girl->get<engine::rigidbody>(), nullptr);
    EXPECT_FALSE(logged_any({"no head bone", "lacks", "no body at"}));
}

}  // namespace
}  // namespace game
