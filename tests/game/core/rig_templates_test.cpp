// The boot rig's sound bank, alerter and icon templates as the content pack ships them.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/resource/resources.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"
#include "engine/testing/world_test.h"
#include "game/dialogue/cs_alerter.h"
#include "game/dialogue/cs_ico_alert.h"
#include "game/dialogue/cs_sfx.h"
#include "game/registry.h"

namespace game {
namespace {

// Derives from world_test directly and reads the "content" folder instead of a test fixture
// folder, so a clip, child or component missing from a real template fails here.
class RigTemplatesTest : public engine::world_test {
protected:
    void SetUp() override {
        engine::world_test::SetUp();
        game::register_types(engine::type_registry::global());
        use_content("content");
    }
    // The path goes into the failure message, so a template that does not load is named.
    engine::object& make(const char* path) {
        const engine::object* t = engine::resources::load_template(path);
        EXPECT_NE(t, nullptr) << path;
        return *w().instantiate(*t);
    }
};

// One frame runs between creating the object and asking for cs_sfx::bank(). The static play calls
// take no bank, so the test looks at this bank's two sources to see where each sound went: the
// click on sfx_src, the music looping on bgm_src.
TEST_F(RigTemplatesTest, TheSoundBankHasEveryClip) {
    engine::object& bank_obj = make("templates/rig/gui_sfx");
    step_frames(1);
    cs_sfx* bank = cs_sfx::bank();
    ASSERT_EQ(bank, bank_obj.get<cs_sfx>());
    for (const char* id :
         {"bgm_kiss", "bgm_vr", "sfx_door", "sfx_bicycle1", "sfx_sq", "sfx_fsteps2"})
        EXPECT_NE(bank->clip(id), nullptr) << id;
    cs_sfx::f_gui_sfx("sfx_click");
    EXPECT_TRUE(bank->sfx_src->is_playing());
    cs_sfx::f_gui_bgm("bgm_fair");
    EXPECT_TRUE(bank->bgm_src->is_playing());
    EXPECT_TRUE(bank->bgm_src->loop);
}

// The pop-up becomes a child of the alerter's own object, so child 0 is the fresh copy, and its
// gui_img and gui_bubble must exist by exactly those names.
TEST_F(RigTemplatesTest, TheAlerterPopsUpFromItsTemplate) {
    engine::object& alerts = make("templates/rig/gui_alerts");
    step_frames(1);
    ASSERT_EQ(cs_alerter::instance(), alerts.get<cs_alerter>());
    cs_alerter::instance()->f_alert("2", "sports");
    ASSERT_EQ(alerts.child_count(), 1u);
    EXPECT_NE(alerts.child(0)->find_child("gui_img"), nullptr);
    EXPECT_NE(alerts.child(0)->find_child("gui_bubble"), nullptr);
}

// Checks names and nesting only; nothing is stepped or shown.
TEST_F(RigTemplatesTest, TheIconAndCounterTemplatesLoad) {
    engine::object& icon = make("templates/rig/pf_ico_alert");
    EXPECT_NE(icon.get<cs_ico_alert>(), nullptr);
    EXPECT_NE(icon.find_child("alert_img"), nullptr);
    engine::object& vr = make("templates/rig/gui_vr");
    EXPECT_NE(vr.find_child("gui_tennis/gui_img1/gui_name/gui_text"), nullptr);
    EXPECT_NE(vr.find_child("gui_hp/gui_img/gui_text"), nullptr);
    engine::object& fps = make("templates/rig/gui_fps");
    EXPECT_NE(fps.find_child("gui_text"), nullptr);
}

}  // namespace
}  // namespace game
