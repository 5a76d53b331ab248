/*
 * Moves the game from scene to scene as a state machine advanced by on_update. The static
 * load_kind and level_to_load carry the request: cover_step runs while a target is named,
 * arrival_step once load_frame has emptied the name. Both steps share the overlay alpha, which
 * climbs to 1 before a load, falls to 0 after it and rests at -1. The new player must be found and
 * linked before the overlay lifts, and f_level_update prepares the scene only after it has gone. A
 * night runs beside this as a routine and reports back through day_loaded.
 */
#include "game/core/cs_loader.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/render/image_effects.h"
#include "engine/ui/graphic.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_behavior.h"
#include "game/companion/cs_chara.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_message.h"

namespace game {

void cs_loader::reset_statics() {
    load_kind.clear();
    level_to_load.clear();
    scene_flag = 0;
    flag_title = 1;
    portrait.reset();
}

namespace {
const bool registered = engine::statics::on_reset(&cs_loader::reset_statics);

constexpr float fade_step = 0.1f;         // overlay alpha per frame
constexpr float white_step = 0.01f;       // white overlay alpha per frame
constexpr float travel_sky_hour = 11.0f;  // the sky by day
const engine::vec3 camera_parking{0.0f, 50.0f, 0.0f};

void paint(const engine::ref<engine::object>& o, const engine::colour& rgb, float alpha) {
    if (auto* g = component_on<engine::graphic>(o)) g->colour = {rgb.r, rgb.g, rgb.b, alpha};
}

// Climbs to the topmost ancestor, because boot keeps whole hierarchies across loads rather than
// the single object it was handed.
engine::object& root_of(engine::object& o) {
    engine::object* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

cs_main* manager_of(const engine::ref<engine::object>& gui_main) {
    if (auto* m = component_on<cs_main>(gui_main)) return m;
    return cs_main::manager();
}

}  // namespace

void cs_loader::paint_loading(float alpha) {
    tmp_col.a = alpha;
    paint(gui_loading, tmp_col, alpha);
    paint(gui_loading_add, tmp_col, alpha);
}

void cs_loader::on_start() { boot(); }

// The overlay starts opaque and load_kind is set without naming a target, so the following updates
// go to arrival_step and treat the first scene like any finished load.
void cs_loader::boot() {
    load_kind = "level";
    flag_title = 2;
    set_active(gui_daycount, false);
    set_active(gui_loading, true);
    set_active(gui_loading_add, true);
    paint_loading(1.0f);
    world().keep_across_loads(root_of(owner()));
    for (const auto* kept : {&gui_main, &sky_dome, &camera_main, &steam})
        if (engine::object* o = kept->get()) world().keep_across_loads(root_of(*o));
    engine::object* player = find("obj_player");
    if (!player) {
        // The boot scene holds no player; the overlay is already opaque, so no fade.
        world().load_scene("scene_start");
        return;
    }
    obj_player = engine::ref<engine::object>(player);
    player_loaded = 1;
    if (auto* cam = component_on<cs_camera>(camera_main)) cam->f_cam_start();
}

void cs_loader::on_update() {
    if (gui_white_alpha < 1.0f) {
        gui_white_alpha += white_step;
        paint(gui_white, tmp_col, gui_white_alpha);
    }
    if (load_kind == "day" && day_loaded == 0) {
        // Set before the routine starts, so that later frames do not start a second night.
        day_loaded = 1;
        start_routine(f_wait_night());
    } else if (load_kind == "day" && day_loaded == 2) {
        gui_loading_alpha = -1.0f;
        set_active(gui_loading, false);
        load_kind.clear();
        day_loaded = 0;
        f_day_update();
    }
    if (load_kind != "level") return;
    if (!level_to_load.empty())
        cover_step();
    else
        arrival_step();
}

void cs_loader::cover_step() {
    flag_title = 2;
    const pstats& p = cs_main::player;
    // On day 8 of the story a request for any scene outside these three is rewritten to
    // scene_jinja, so that f_check_game_end finds an ending to run on arrival. scene_start stays
    // reachable, which the return after a failed load relies on.
    if (p.daycount == 8 && p.mode == mode_story && level_to_load != "scene_school" &&
        level_to_load != "scene_jinja" && level_to_load != "scene_start")
        level_to_load = "scene_jinja";
    if (engine::object* o = gui_loading.get(); o && !o->active_self()) o->set_active(true);
    // From the idle value -1 the count takes about 20 frames at 0.1 to reach 1. With scene_flag 1
    // the step is the frame time, so the cover lasts about two seconds. A request made while the
    // screen is uncovering climbs from the present alpha.
    if (gui_loading_alpha < 1.0f) {
        gui_loading_alpha += scene_flag == 1 ? engine::time::delta() : fade_step;
        paint_loading(gui_loading_alpha);
        return;
    }
    load_frame();
}

void cs_loader::load_frame() {
    // A request for an unknown scene is dropped before the player or the panels are touched, so
    // play goes on in the present scene.
    if (!world().scene_exists(level_to_load)) {
        engine::log::warn("travel to '", level_to_load,
                          "' called off: no such scene in the scene list");
        level_to_load.clear();
        load_kind.clear();
        scene_flag = 0;
        gui_loading_alpha = -1.0f;
        set_active(gui_loading, false);
        return;
    }
    if (auto* s = sky(sky_dome); s && s->hour != travel_sky_hour) s->hour = travel_sky_hour;
    if (engine::object* player = find("obj_player")) {
        // A ride parents the camera to the avatar; it must not go with him.
        if (engine::object* cam = camera_main.get(); cam && cam->is_child_of(*player)) {
            cam->set_parent(nullptr, true);
            // Once detached, the camera is a root of its own and has to be kept across the load by
            // itself.
            world().keep_across_loads(*cam);
        }
        world().destroy(player);
    }
    cs_main* m = manager_of(gui_main);
    if (m) m->obj_player.reset();
    scene_flag = 0;
    if (auto* cam = component_on<cs_camera>(camera_main)) {
        cam->tilt_shift = false;
        cam->blur = false;
    }
    if (engine::object* cam = camera_main.get()) {
        if (auto* e = cam->get<engine::tilt_shift_effect>()) e->set_enabled(false);
        if (auto* e = cam->get<engine::blur_effect>()) e->set_enabled(false);
    }
    if (m) m->f_close_all();
    cs_main::gui_state = "disable";
    world().load_scene(level_to_load);
    // The name is emptied only after load_scene has read it, and the empty name sends the next
    // update to arrival_step.
    level_to_load.clear();
    player_loaded = 0;
    awaiting_frames = 0;
    // The hand's item id decides: items bound to a place stay behind.
    const std::string held(item_value::uid(cs_main::player.equip[hand_slot]));
    const auto& banned = cs_main::inv_disallow;
    if (std::find(banned.begin(), banned.end(), held) != banned.end())
        cs_main::player.equip[hand_slot] = "0";
    if (engine::object* cam = camera_main.get()) cam->transform().set_position(camera_parking);
}

bool cs_loader::load_failed() {
    const engine::world::scene_load_result& last = world().last_scene_load();
    // A result counts as a failure only when loading is over and it belongs to the scene now
    // current; a result for another scene is ignored.
    if (last.ok || world().is_loading() || last.scene != world().scene_name()) return false;
    if (last.scene == "scene_start") {
        // The title is what failed: there is nowhere to go back to.
        if (!title_failed)
            engine::log::error("scene '", last.scene, "' cannot be loaded from ", last.file,
                               "; the game cannot show its title");
        title_failed = true;
        return true;
    }
    engine::log::error("scene '", last.scene, "' cannot be loaded from ", last.file,
                       "; back to the title");
    failed_scene = last.scene;
    // The alpha is still at full here, so cover_step loads the title on the next update without a
    // fade.
    f_travel("scene_start");
    return true;
}

void cs_loader::failure_notice() {
    if (failed_scene.empty()) return;
    failed_scene.clear();
    cs_message::f_gui_req("badscene", 1);
}

void cs_loader::arrival_step() {
    if (player_loaded == 0) {
        if (load_failed()) return;
        engine::object* player = find("obj_player");
        if (!player) {
            if (++awaiting_frames == awaiting_warn_frames)
                engine::log::warn("scene '", world().scene_name(),
                                  "' has no active obj_player; the loader keeps waiting");
            return;
        }
        obj_player = engine::ref<engine::object>(player);
        player_loaded = 1;
        // Set before f_check_game_end, because f_game_end replaces it with "exit". The player and
        // manager links come first too, since the endings place the player.
        cs_main::gui_state = "none";
        if (auto* cam = component_on<cs_camera>(camera_main)) cam->f_cam_start();
        if (cs_main* m = manager_of(gui_main)) m->f_find_player();
        f_check_game_end();
        return;
    }
    if (gui_loading_alpha > 0.0f) {
        // The title takes one frame of its own under the overlay: f_show_title lowers flag_title
        // to 1, so the next frame goes on to the fade.
        if (world().is_scene_loaded("scene_start") && flag_title == 2) {
            f_show_title();
            failure_notice();
            return;
        }
        gui_loading_alpha -= fade_step;
        paint_loading(gui_loading_alpha);
        return;
    }
    if (gui_loading_alpha > -1.0f) {
        // Cleared before f_level_update, so a travel request written during that call survives.
        // The alpha of -1 makes this block run once per arrival.
        load_kind.clear();
        gui_loading_alpha = -1.0f;
        set_active(gui_loading, false);
        f_level_update();
    }
}

void cs_loader::f_level_update() {
    day_loaded = 0;
    auto& rs = engine::render_settings::current();
    rs.fog = true;  // linear is the only fog mode
    const bool start_scene = world().is_scene_loaded("scene_start");
    // Zero cloud coverage doubles as the mark of the title's look: in the next scene it triggers
    // the return to 1.5, 1.5 and 0.3, while a sky with other coverage is left alone.
    if (auto* s = sky(sky_dome)) {
        if (start_scene) {
            cs_main::gui_state = "disable";
            s->brightness = 1.0f;
            s->contrast = 3.0f;
            s->cloud_coverage = 0.0f;
        } else if (s->cloud_coverage == 0.0f) {
            s->brightness = 1.5f;
            s->contrast = 1.5f;
            s->cloud_coverage = 0.3f;
        }
    } else if (start_scene) {
        cs_main::gui_state = "disable";
    }
    cs_weather* rain = weather(sky_dome);
    // The short fog of scene_intro is undone in a similar way: a fog start below 500 in a later
    // scene brings back 500 to 900 and the wind.
    if (world().is_scene_loaded("scene_intro")) {
        if (rain) rain->f_set_wind(0.0f);
        rs.fog_start = 200.0f;
        rs.fog_end = 400.0f;
    } else if (rs.fog_start < 500.0f) {
        if (rain) rain->f_set_wind(1.0f);
        rs.fog_start = 500.0f;
        rs.fog_end = 900.0f;
    }
    cs_main* m = manager_of(gui_main);
    if (m) m->f_hold_update();
    prepare_postures();
    if (m) obj_chara = m->obj_chara;
    if (is_girl_partner(cs_main::player.gfref))
        if (auto* director = component_on<cs_behavior>(obj_chara)) director->f_check_apartment();
    if (engine::object* audio = find("obj_audio"))
        if (cs_main::sett.music == 1 && cs_main::bgm == 1)
            if (auto* src = audio->get<engine::audio_source>()) src->play();
    cs_main::sell_array.fill("0");
}

void cs_loader::prepare_postures() {
    // f_game_end may already have run while the overlay was up, so the posture it gave the player
    // must survive this reset. The companion's two ending postures are spared for the same reason.
    if (cs_body::sit_state != posture::ending_scene) cs_body::sit_state = posture::standing;
    cs_main::chase_agent.reset();
    if (auto* cam = component_on<cs_camera>(camera_main)) cam->f_default_height();
    cs_chara::behavior = "follow";
    if (!posture::any_of(cs_chara::sit_state, {posture::final_scene, posture::ending_scene}))
        cs_chara::sit_state = posture::standing;
}

void cs_loader::f_show_title() {
    if (flag_title != 2) return;
    if (find("obj_base"))
        if (cs_main* m = manager_of(gui_main)) m->f_title_enable();
    flag_title = 1;
}

// Only resets the alpha and shows the overlay; on_update then raises it by 0.01 a frame, about 100
// frames to full white.
void cs_loader::f_fade_white() {
    gui_white_alpha = 0.0f;
    tmp_col.a = 0.0f;
    paint(gui_white, tmp_col, 0.0f);
    set_active(gui_white, true);
}

}  // namespace game
