/*
 * Runs the title screen as a chain of button handlers that swap panels: main menu, way of play,
 * avatar, partner, then the start of the game. Choices that outlive the screen go into the static
 * records of cs_main. The looks stay on the models of the two stands until a step is confirmed,
 * when take_looks copies them over. f_initialize finds those stands and models, so the steps that
 * need them call it first. Starting or continuing a game ends in travel, which leaves a request in
 * cs_loader. on_update eases the marker and keeps a held turn control going.
 */
#include "game/core/cs_gui_title.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/cs_camera.h"
#include "game/avatar/posture.h"
#include "game/core/codes.h"
#include "game/core/cs_gui_create.h"
#include "game/core/cs_loader.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_inv_cell.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"

namespace game {

namespace {

constexpr float stand_height = 0.8f;     // camera height over a stand
constexpr float turn_speed = 50.0f;      // degrees per second while a turn control is held
// The share covered in a frame is this times the frame time: at 0.02 s it is 0.16 of the remaining
// way, so the marker slows as it arrives.
constexpr float marker_speed = 8.0f;     // fraction of the way per second
constexpr float story_marker = -450.0f;  // way-of-play marker x: the story
constexpr float partner_marker = 450.0f;
// Together with last_bag_slot this gives rewards the sixteen slots 4 to 19; slots 0 to 3 are left
// untouched.
constexpr int first_reward_slot = 4;  // rewards go after the starting bag
constexpr int last_bag_slot = 19;
// Each number names a gallery cell and is also the index into the achievements, so 7, which has no
// cell here, is left out.
constexpr std::array<int, 7> gallery_slots{1, 2, 3, 4, 5, 6, 8};

// An unset reference is skipped, so the panel lists below can be run through without testing each
// entry.
void set_shown(const engine::ref<engine::object>& o, bool on) {
    if (engine::object* p = o.get()) p->set_active(on);
}

// Models on the stands are hidden with their spin taken out, so they stand still when shown.
void hide_model(engine::object* model) {
    if (!model) return;
    if (auto* rb = model->get<engine::rigidbody>()) rb->reset_inertia_tensor();
    model->set_active(false);
}

// A kinematic body is not moved by gravity or contacts, so the height that place_on_stand writes
// afterwards stays as set.
void pin_body(engine::object& model) {
    if (auto* rb = model.get<engine::rigidbody>()) {
        rb->is_kinematic = true;
        rb->collision_detection = engine::collision_detection_mode::continuous_speculative;
        rb->interpolation = engine::rigidbody_interpolation::none;
    }
}

// Covers the control codes below the space, DEL, and the second control block from 0x80 to 0x9F,
// which is why the test runs on decoded code points and not on bytes.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

// Works on code points so that no multi-byte character is split. Only the two bracket characters
// go, not what stands between them: "<b>Ann</b>" becomes "bAnn/b". The result can be empty, and
// the callers must handle that.
std::string cs_gui_title::f_clean_name(std::string_view typed) {
    std::u32string kept;
    for (char32_t c : engine::decode_utf8(engine::sanitize_utf8(typed)))
        if (!is_control(c) && c != U'<' && c != U'>') kept.push_back(c);
    // Trimming comes before the cut, so leading spaces do not use up the limit.
    std::string clean(engine::trim(engine::encode_utf8(kept)));
    clean = engine::utf8_substr(clean, 0, name_limit);
    // The cut can land just after a space: fifteen letters, a space and more text are cut to the
    // letters and the space, and this second trim drops that space.
    return std::string(engine::trim_end(clean));
}

// A cs_main on the assigned root wins; the global one is the fallback when the root is unset or
// carries none. Callers still test the result for null.
cs_main* cs_gui_title::manager() const {
    if (engine::object* root = gui_main.get())
        if (auto* m = root->get<cs_main>()) return m;
    return cs_main::manager();
}

cs_gui_create* cs_gui_title::creator() const { return get<cs_gui_create>(); }

cs_camera* cs_gui_title::camera() const { return world().find_component<cs_camera>(); }

// The two panels name their child objects differently, so the flag picks both the panel and the
// path. Callers must expect null when the panel or the field is absent.
engine::input_field* cs_gui_title::name_field(bool girl) const {
    const engine::ref<engine::object>& panel = girl ? gui_create_chara : gui_create;
    engine::object* p = panel.get();
    engine::object* field =
        p ? p->find_child(girl ? "gui_cname_chara/cname_input" : "gui_cname/cname_input") : nullptr;
    return engine::component_on<engine::input_field>(field);
}

// A missing field reads as an empty name, which f_title_chara then refuses just like a blank one.
std::string cs_gui_title::player_name_text() const {
    auto* f = name_field(false);
    return f ? f->value : std::string();
}

std::string cs_gui_title::girl_name_text() const {
    auto* f = name_field(true);
    return f ? f->value : std::string();
}

// An empty path means the panel itself is the label. The text is looked up at each call, so
// reopening a panel writes its legends afresh.
void cs_gui_title::write(const engine::ref<engine::object>& panel, std::string_view path,
                         std::string_view key, bool upper) {
    engine::object* p = panel.get();
    if (!p) return;
    engine::object* label = path.empty() ? p : p->find_child(path);
    std::string text = cs_message::f_gui_string(key);
    ui::set_text(label, upper ? engine::to_upper_utf8(text) : text);
}

// Does its work until both stands are known, then returns at once. The partner models are
// therefore hidden on the lookup alone, and a later call does not hide the one that is being
// edited.
void cs_gui_title::f_initialize() {
    if (obj_base && obj_base1) return;
    obj_base = engine::ref<engine::object>(world().find("obj_base"));
    obj_base1 = engine::ref<engine::object>(world().find("obj_base1"));
    engine::object* base = obj_base.get();
    engine::object* base1 = obj_base1.get();
    obj_player = engine::ref<engine::object>(base ? base->find_child("obj_player") : nullptr);
    npc_girl = engine::ref<engine::object>(base1 ? base1->find_child("npc_girl") : nullptr);
    if (engine::object* girl = npc_girl.get()) girl->set_active(false);
    if (base1)
        if (engine::object* pillow = base1->find_child("npc_pillow")) pillow->set_active(false);
}

void cs_gui_title::hide_player_model() { hide_model(obj_player.get()); }

void cs_gui_title::place_on_stand(engine::object& model, engine::object& stand,
                                  float shoes_offset) {
    engine::vec3 p = model.transform().position();
    p.y = stand.transform().position().y + shoes_offset;
    model.transform().set_position(p);
}

// Locks again only when the camera is on another target or the stand is missing, so repeating a
// step does not restart the lock. Height and yaw are written after it in either case, which also
// undoes a turn the player made with f_camera_rotate.
void cs_gui_title::frame_stand(const engine::ref<engine::object>& stand) {
    cs_camera* cam = camera();
    if (!cam) return;
    if (cam->camera_target.get() != stand.get() || !stand)
        cam->f_camera_lock(camera_mode::title_stand, stand);
    cam->target_height = stand_height;
    if (engine::object* s = stand.get()) cam->camera_x_target = s->transform().euler_angles().y;
}

// The chooser works on its own copies of these references, so this must run before f_array_restore
// or f_active_chara is called on it.
void cs_gui_title::hand_over_models() {
    cs_gui_create* c = creator();
    if (!c) return;
    c->obj_base = obj_base;
    c->obj_player = obj_player;
    c->obj_base1 = obj_base1;
    c->npc_girl = npc_girl;
}

void cs_gui_title::f_title_menu() {
    cs_main::gui_state = "disable";
    if (cs_main* m = manager()) m->f_newgame_reset();
    // The chooser ids are stored apart from the game records. Without this call f_title_create
    // would restore the picks of the previous avatar.
    if (cs_gui_create* c = creator()) c->f_array_reset();
    f_initialize();

    set_shown(gui_pre, false);
    set_shown(gui_credits, false);
    set_shown(gui_sett_btn, true);
    set_shown(gui_sett_menu, false);
    set_shown(gui_lang_menu, false);
    set_shown(gui_main_menu, true);
    for (auto* r :
         {&gui_create, &gui_create_chara, &gui_create_menu, &gui_achievements, &gui_close})
        set_shown(*r, false);

    write(gui_sett_btn, "gui_text", "settings");
    if (engine::object* menu = gui_main_menu.get()) {
        ui::set_text(menu->find_child("gui_title_version/gui_text"), cs_main::version);
        write(gui_main_menu, "btn_new_game/gui_text", "newgame");
        write(gui_main_menu, "btn_load_game/gui_text", "loadgame");
        write(gui_main_menu, "btn_achievements/gui_text", "achievements");
        write(gui_main_menu, "btn_credits/gui_text", "credits");
        write(gui_main_menu, "btn_quit/gui_text", "quit");
    }

    hide_player_model();
    if (cs_camera* cam = camera()) {
        // The yaw goes into camera_x_current here, whereas frame_stand sets camera_x_target, the
        // value that the turn controls change.
        if (engine::object* base = obj_base.get())
            cam->camera_x_current = base->transform().euler_angles().y;
        cam->f_camera_lock(camera_mode::title_stand, obj_base);
        cam->tilt_shift = true;
    }
}

void cs_gui_title::f_title_hide() {
    set_shown(gui_main_menu, false);
    set_shown(gui_sett_btn, false);
}

// Shows the way-of-play panel. The stored mode is passed back through f_mode at the end, so the
// description and the marker agree with the record even before the player presses anything.
void cs_gui_title::f_title_pre() {
    for (auto* r : {&gui_create, &gui_create_chara, &gui_create_menu, &gui_sett_menu,
                    &gui_lang_menu, &gui_sett_btn, &gui_main_menu})
        set_shown(*r, false);
    set_shown(gui_pre, true);
    write(gui_pre, "gui_header/gui_text", "newgame", true);
    write(gui_pre, "gui_mode0/gui_text", "mode0", true);
    write(gui_pre, "gui_mode2/gui_text", "mode2", true);
    f_initialize();
    hide_player_model();
    f_mode(cs_main::player.mode);
}

// Keeps mode and gfref in step: the story starts with no partner, the pillow mode takes
// pillow_partner, and any other mode takes created_girl. The two partner modes share one
// description and one marker place. The marker itself is moved by on_update.
void cs_gui_title::f_mode(int mode) {
    cs_main::player.mode = mode;
    if (mode == mode_story) {
        cs_main::player.gfref = no_partner;
        write(gui_pre, "gui_desc", "gamedesc2");
        select_x_target = story_marker;
    } else {
        cs_main::player.gfref = mode == mode_pillow ? pillow_partner : created_girl;
        write(gui_pre, "gui_desc", "gamedesc0");
        select_x_target = partner_marker;
    }
}

void cs_gui_title::f_title_create() {
    cs_main::gui_state = "disable";
    owner().set_active(true);
    if (cs_camera* cam = camera()) cam->tilt_shift = false;
    f_initialize();
    frame_stand(obj_base);
    cs_sfx::f_gui_sfx("sfx_click");
    for (auto* r : {&gui_sett_menu, &gui_lang_menu, &gui_sett_btn, &gui_main_menu, &gui_pre})
        set_shown(*r, false);

    // The model is shown and stood up before it is rebuilt and dressed. Its height is fixed after
    // that, and shoes_offset is read last, so the placement uses the values those calls leave
    // behind.
    if (engine::object* model = obj_player.get()) {
        model->set_active(true);
        cs_body::sit_state = posture::standing;
        if (auto* c = model->get<cs_customize>()) c->f_body_rebuild();
        if (auto* c = model->get<cs_clothes>()) c->f_clothes_update();
        pin_body(*model);
        auto* body = model->get<cs_body>();
        if (body) body->f_fix_height(true);
        if (engine::object* stand = obj_base.get())
            place_on_stand(*model, *stand, body ? body->shoes_offset : 0.0f);
    }
    hand_over_models();

    set_shown(gui_create, true);
    set_shown(gui_create_menu, true);
    if (engine::object* menu = gui_create_menu.get()) {
        if (engine::object* g = menu->find_child("create_girl")) g->set_active(true);
        if (engine::object* p = menu->find_child("create_pillow")) p->set_active(false);
    }
    write(gui_create, "gui_cname/cname_legend_img/cname_legend", "myname");
    // Needs the references from hand_over_models just above, because the restore puts the stored
    // choices back on the player model.
    if (cs_gui_create* c = creator()) c->f_array_restore(0);
    set_shown(gui_create_chara, false);
}

// Fills the five outputs from the live model. A model without cs_customize leaves them all as they
// were, so the record keeps its earlier looks.
void cs_gui_title::take_looks(engine::object* model, std::string& hair, std::string& hcolor,
                              int& eyes, std::string& ecolor, float& bscale) {
    auto* c = engine::component_on<cs_customize>(model);
    if (!c) return;
    hair = c->hair;
    hcolor = c->hcolor;
    eyes = c->eyes_default;
    ecolor = c->eye_color;
    bscale = c->bscale;
}

// Confirms the avatar. The name is checked before anything is stored, so a refused name leaves the
// record and the panel unchanged. The story then goes straight on to f_title_final; the partner
// modes move the camera to the second stand and open the girl's step.
void cs_gui_title::f_title_chara() {
    cs_main::gui_state = "disable";
    owner().set_active(true);
    cs_sfx::f_gui_sfx("sfx_click");
    const std::string name = f_clean_name(player_name_text());
    if (name.empty()) {
        cs_message::f_gui_req("cnameerror", 1);
        return;
    }
    cs_main::player.pname = name;
    pstats& p = cs_main::player;
    take_looks(obj_player.get(), p.hair, p.hcolor, p.eyes, p.ecolor, p.bscale);
    if (p.mode == mode_story) {
        f_title_final();
        return;
    }

    f_initialize();
    frame_stand(obj_base1);
    for (auto* r : {&gui_sett_menu, &gui_lang_menu, &gui_sett_btn, &gui_main_menu, &gui_pre})
        set_shown(*r, false);
    hand_over_models();
    set_shown(gui_create, false);
    set_shown(gui_create_chara, true);
    set_shown(gui_create_menu, true);
    // The mode doubles as the chooser's id, 0 for the girl and 1 for the body pillow. The story
    // has already returned above, so its mode does not get here.
    if (cs_gui_create* c = creator()) c->f_active_chara(p.mode);
    write(gui_create_chara, "gui_cname_chara/cname_legend_img/cname_legend", "charaname");
}

// Puts the endings won into free bag slots, where "0" means empty both in the bag and in the list.
// A filled slot is passed over by the search for the next reward, so slot needs no step of its
// own. With slot 4 taken and 5 and 6 free, the list "0", "a", "0", "b" puts "a" in 5 and "b" in 6.
void cs_gui_title::place_rewards() {
    auto& bag = cs_main::storage.inventory;
    int slot = first_reward_slot;
    for (const std::string& reward : cs_main::sett.achievements) {
        while (slot <= last_bag_slot && bag[static_cast<std::size_t>(slot)] != "0") ++slot;
        // A full bag takes no more: nothing is written past its last slot.
        if (slot > last_bag_slot) return;
        if (reward != "0") bag[static_cast<std::size_t>(slot)] = reward;
    }
}

// Writes the partner's record and starts the game. Outside the story an empty name stops it before
// anything is stored.
void cs_gui_title::f_title_final() {
    const bool story = cs_main::player.mode == mode_story;
    const std::string name = f_clean_name(girl_name_text());
    // The story never shows the girl's step, so her field is taken as it stands.
    if (!story && name.empty()) {
        cs_message::f_gui_req("cnameerror", 1);
        return;
    }
    cs_main* m = manager();
    // Runs before the name and looks are written below, so those later writes have the last word
    // in the created girl's record.
    if (story && m) m->f_chara_build();
    gstats& girl = cs_main::girls[created_girl];
    if (!name.empty()) girl.name = name;
    take_looks(npc_girl.get(), girl.hair, girl.hcolor, girl.eyes, girl.ecolor, girl.bscale);
    // The typed name belongs to the pillow in this mode, and it is copied after girl.name is set
    // so that both records carry it.
    if (cs_main::player.mode == mode_pillow) cs_main::girls[pillow_partner].name = girl.name;
    cs_main::player.timecount = 8.0f;
    if (story) place_rewards();

    if (cs_camera* cam = camera()) cam->tilt_shift = false;
    cs_loader::f_save_portrait();
    cs_main::gui_state = "disable";
    travel(story ? "scene_intro" : "scene_apart");
}

// Loads nothing itself: it only leaves the scene name and the kind of load for cs_loader, so
// callers finish their changes to the records first.
void cs_gui_title::travel(const std::string& scene) {
    cs_loader::level_to_load = scene;
    cs_loader::load_kind = "level";
}

// Checks the slot, then loads it, with a separate message for a missing save and for one that
// fails to load. No trip is requested until the load has succeeded.
void cs_gui_title::f_continue_btn(int slot) {
    cs_sfx::f_gui_sfx("sfx_click");
    if (!cs_save::f_check_save(slot)) {
        cs_message::f_gui_req("nosave", 1);
        return;
    }
    engine::object* root = gui_main.get() ? gui_main.get() : cs_main::gui_ref.get();
    auto* save = engine::component_on<cs_save>(root);
    if (!save) {
        engine::log::warn("continue: the interface root has no cs_save");
        return;
    }
    if (!save->f_load_game(slot)) {
        cs_message::f_gui_req("badsave", 1);
        return;
    }
    if (cs_camera* cam = camera()) cam->tilt_shift = false;
    cs_main::gui_state = "disable";
    const pstats& p = cs_main::player;
    // Must read the record after the load. Day 8 of a story with a partner resumes in the school;
    // day 7, another mode, or gfref still at no_partner resumes in the apartment.
    travel(p.daycount == 8 && p.mode == mode_story && p.gfref != no_partner ? "scene_school"
                                                                            : "scene_apart");
}

void cs_gui_title::f_achievements() {
    set_shown(gui_sett_btn, false);
    set_shown(gui_main_menu, false);
    set_shown(gui_achievements, true);
    set_shown(gui_close, true);
    cs_main::gui_state = "achievements";
    write(gui_achievements, "gui_header/gui_text", "achievements");
    engine::object* gallery = gui_achievements.get();
    if (!gallery) return;
    for (int k : gallery_slots) {
        const std::string cell_path = "gui_cell_big" + std::to_string(k);
        engine::object* cell = gallery->find_child(cell_path);
        if (!cell) continue;
        if (engine::object* inv = cell->find_child("pf_inv_cell"))
            if (auto* c = inv->get<cs_inv_cell>()) {
                // The cell number indexes the achievements directly, so that list must reach at
                // least index 8.
                c->cell_value = cs_main::sett.achievements[static_cast<std::size_t>(k)];
                c->f_set_sprite(c->cell_value);
            }
        // Cell 8 stands for the pillow ending and takes a translated word in lower case; the other
        // cells take the name from the girl's record with the same number.
        const std::string who = k == 8
                                    ? engine::to_lower_utf8(cs_message::f_gui_string("dakimakura"))
                                    : cs_main::girls[static_cast<std::size_t>(k)].name;
        ui::set_text(cell->find_child("gui_legend/gui_text"),
                     cs_message::f_gui_string("getending", who));
    }
}

void cs_gui_title::f_achievements_hide() { set_shown(gui_achievements, false); }

// Closes one layer at a time. With a detail view open it removes that view and returns to the
// gallery; the next press finds action_details cleared and goes on to the main menu, which resets
// the game.
void cs_gui_title::f_achievements_close() {
    if (cs_main::action_details) {
        set_shown(gui_achievements, true);
        if (cs_main* m = manager()) set_shown(m->gui_details, false);
        world().destroy(cs_main::action_details);
        cs_main::action_details.reset();
        if (cs_camera* cam = camera()) cam->blur = false;
        return;
    }
    cs_main::gui_state = "disable";
    f_title_menu();
}

void cs_gui_title::f_credits_btn() {
    write(gui_credits, "gui_header/gui_text", "credits");
    cs_sfx::f_gui_sfx("sfx_click");
    for (auto* r : {&gui_sett_menu, &gui_lang_menu, &gui_sett_btn, &gui_main_menu})
        set_shown(*r, false);
    set_shown(gui_credits, true);
}

void cs_gui_title::f_quit_btn() { world().quit(); }

// Leaves just the empty first stand in view. Unlike f_title_menu it neither resets the records nor
// touches gui_state.
void cs_gui_title::f_title_disclai1mer() {
    f_initialize();
    for (auto* r :
         {&gui_pre, &gui_create, &gui_credits, &gui_create_chara, &gui_create_menu, &gui_sett_menu,
          &gui_lang_menu, &gui_sett_btn, &gui_main_menu, &gui_achievements, &gui_close})
        set_shown(*r, false);
    hide_player_model();
    if (cs_camera* cam = camera()) {
        if (engine::object* base = obj_base.get())
            cam->camera_x_current = base->transform().euler_angles().y;
        cam->f_camera_lock(camera_mode::title_stand, obj_base);
        cam->tilt_shift = true;
    }
}

// The first call records the direction, and on_update repeats the turn while the mouse button is
// down. At 0.02 s a frame this adds one degree to the camera's target yaw, with the sign of dir.
void cs_gui_title::f_camera_rotate(int dir) {
    if (dir == 1)
        btn_hold = "right";
    else if (dir == -1)
        btn_hold = "left";
    if (cs_camera* cam = camera())
        cam->camera_x_target += engine::time::delta() * static_cast<float>(dir) * turn_speed;
}

// Copies the text of the label into the field's value, which player_name_text reads. The text
// stays as typed here; f_clean_name is applied when the step is confirmed.
void cs_gui_title::f_input_update() {
    if (engine::input_field* f = name_field(false)) f->set_text(ui::text_of(&f->owner()));
}

void cs_gui_title::f_inputchara_update() {
    if (engine::input_field* f = name_field(true)) f->set_text(ui::text_of(&f->owner()));
}

// After the fields' own update, so a "return" that ends an edit still leaves the field focused.
void cs_gui_title::on_late_update() {
    if (engine::input::key_down("return")) {
        engine::object* create = gui_create.get();
        engine::object* chara = gui_create_chara.get();
        // The avatar panel is tested first, so the girl's field gets the focus only while that
        // panel is hidden. A field that already has the focus is left alone.
        if (create && create->active_self()) {
            if (auto* f = name_field(false); f && !f->is_focused()) f->activate();
        } else if (chara && chara->active_self()) {
            if (auto* f = name_field(true); f && !f->is_focused()) f->activate();
        }
    }
}

void cs_gui_title::on_update() {
    // The release is seen here by polling the button, so a turn also ends when the pointer has
    // left the control.
    const bool held = engine::input::key("mouse 0");
    if (btn_hold == "right") {
        if (held)
            f_camera_rotate(1);
        else
            btn_hold = "none";
    } else if (btn_hold == "left") {
        if (held)
            f_camera_rotate(-1);
        else
            btn_hold = "none";
    }

    // The marker moves only while its panel is open. From -450 towards 450 a frame of 0.02 s
    // covers 0.16 of 900, or 144 units. The cap at 1 makes a frame longer than 0.125 s land on the
    // target instead of overshooting it.
    engine::object* pre = gui_pre.get();
    if (pre && pre->active_self())
        if (engine::object* marker = gui_select.get())
            if (auto* rt = marker->get<engine::rect_transform>())
                rt->anchored_position.x += (select_x_target - rt->anchored_position.x) *
                                           std::min(1.0f, engine::time::delta() * marker_speed);
}

}  // namespace game
