/*
 * Steps one value of the shared cs_main::sett record per button press. Each setter changes the
 * record first, then hands the new value to the camera, light, sound or engine quality where that
 * applies, and ends in f_update_sett, which rebuilds the labels from the record. The record can
 * hold numbers no button would produce, so the setters and the label code each decide what to do
 * with those. The two applied functions only compute a result and leave the record alone.
 */
#include "game/core/cs_settings.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_source.h"
#include "engine/core/text.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/quality.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/avatar/cs_camera.h"
#include "game/core/cs_main.h"
#include "game/dialogue/ui_bridge.h"

namespace game {
namespace {

settings& sett() { return cs_main::sett; }

const char* on_off(int v) { return v != 0 ? "On" : "Off"; }

}  // namespace

int cs_settings::applied_aa(int stored) {
    // Without this case a stored 1 would tie between 0 and 2 in the loop below and come out as 2.
    if (stored == 1) return 4;
    int best = 0;
    // The counts ascend and an equal distance replaces the earlier pick, so 3 gives 4, 6 gives 8
    // and -5 stays at 0.
    for (int v : {0, 2, 4, 8})
        if (std::abs(static_cast<long>(stored) - v) <= std::abs(static_cast<long>(stored) - best))
            best = v;
    return best;
}

float cs_settings::applied_sensitivity(float stored) {
    // NaN fails both range comparisons below and would otherwise be returned unchanged.
    if (std::isnan(stored)) return 1.0f;
    if (stored < 0.5f) return 0.5f;
    if (stored > 2.0f) return 2.0f;
    return stored;
}

void cs_settings::f_set_movement() {
    sett().scheme = sett().scheme != 0 ? 0 : 1;
    f_update_sett();
}

void cs_settings::f_set_ratio() {
    const int r = sett().aratio;
    // The steps run 0, 1, 2 and back to 0; a value outside them also goes to 0.
    sett().aratio = r == 0 ? 1 : r == 1 ? 2 : 0;
    if (engine::camera* main = engine::camera::main())
        if (auto* cam = main->owner().get<cs_camera>()) cam->f_set_ratio();
    f_update_sett();
}

void cs_settings::f_set_shadows() {
    engine::object* sun = world().find("dir_light");
    if (!sun) return;  // neither the value nor the label changes
    engine::light* l = sun->get<engine::light>();
    if (sett().shadows == 1) {
        sett().shadows = 0;
        if (l) l->shadows = engine::light_shadows::none;
    } else {
        sett().shadows = 1;
        if (l) l->shadows = engine::light_shadows::soft;
    }
    f_update_sett();
}

void cs_settings::f_set_music() {
    sett().music = sett().music != 0 ? 0 : 1;
    // The manager's flag is what the sound bank and the next scene's music read.
    if (engine::object* audio = world().find("obj_audio")) {
        cs_main::bgm = sett().music;
        if (auto* src = audio->get<engine::audio_source>()) {
            if (sett().music != 0)
                src->play();
            else
                src->stop();
        }
    }
    f_update_sett();
}

void cs_settings::f_set_scroll() {
    const int s = sett().scroll;
    sett().scroll = s == 0 ? 1 : s == 1 ? 2 : 0;
    f_update_sett();
}

void cs_settings::f_set_sensitivity() {
    float& s = sett().sensitivity;
    // From 1.0 four presses reach exactly 2.0, as quarters are exact in a float, and the fifth
    // wraps to 0.5. NaN fails the comparison and becomes 0.5.
    s = s < 2.0f ? s + 0.25f : 0.5f;
    f_update_sett();
}

void cs_settings::f_set_aa() {
    int& aa = sett().aa;
    // A stored 1 stands for 4, so the next press moves it on to 8.
    if (aa == 1) aa = 4;
    aa = aa == 0 ? 2 : aa == 2 ? 4 : aa == 4 ? 8 : 0;
    engine::quality::set_anti_aliasing(aa);
    f_update_sett();
}

void cs_settings::f_set_vsync() {
    int& v = sett().vsync;
    // Another stored count is left as it is and not sent to the engine.
    if (v == 0 || v == 1) {
        v = 1 - v;
        engine::quality::set_vsync_count(v);
    }
    f_update_sett();
}

void cs_settings::f_set_fps() {
    int& f = sett().fps;
    if (f == 0 || f == 1) f = 1 - f;
    if (engine::object* root = cs_main::gui_ref.get())
        if (auto* m = root->get<cs_main>())
            if (m->gui_fps) m->gui_fps->set_active(f == 1);
    f_update_sett();
}

void cs_settings::f_update_sett() {
    engine::object& panel = owner();
    auto label = [&panel](const char* path, const std::string& text) {
        ui::set_text(panel.find_child(path), text);
    };
    const settings& s = sett();
    label("btn_movement/gui_text", s.scheme != 0 ? "Direction" : "Rotate");
    static constexpr const char* ratios[] = {"Free", "16:9", "18:9"};
    // The range check keeps a stray stored value from indexing past the three names; the label
    // then keeps its previous text.
    if (s.aratio >= 0 && s.aratio <= 2) label("btn_ratio/gui_text", ratios[s.aratio]);
    label("btn_shadows/gui_text", on_off(s.shadows));
    label("btn_music/gui_text", on_off(s.music));
    label("btn_scroll/gui_text", "x" + std::to_string(s.scroll));
    label("btn_aa/gui_text", s.aa == 0 ? std::string("Off") : "x" + std::to_string(s.aa));
    label("btn_vsync/gui_text", on_off(s.vsync));
    label("btn_fps/gui_text", on_off(s.fps));
    label("btn_sensitivity/gui_text", "x" + engine::format_float(s.sensitivity));
    if (panel.find_child("btn_language")) {
        label("btn_language/gui_text", s.langfull);
        if (engine::object* root = cs_main::gui_ref.get())
            if (auto* m = root->get<cs_main>())
                label("btn_language/gui_percent", m->f_lang_stats(s.lang));
    }
}

}  // namespace game
