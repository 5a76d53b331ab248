/*
 * Runs a ten-stage game of catching falling dots with four buttons. f_kiss_begin sets the scene
 * and starts f_stage_begin, whose announce_state (0 waiting, 1 announcing, 2 clearing away, 3 in
 * play) decides what the frame and physics updates do. A press goes through f_catch_dot to
 * f_plus_dot or f_miss_dot; ten catches lead to f_stage_next, while a third miss or the end of
 * stage ten leads to f_kiss_end. kiss_mode and pocky_kind are static and read from the start, so
 * they must be set before f_kiss_begin.
 */
#include "game/minigames/cs_gui_kiss.h"

#include <string>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_body.h"
#include "game/companion/cs_chara.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_anim_scale.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/minigames/cs_kiss_dot.h"
#include "game/minigames/kiss_mode.h"
#include "game/minigames/minigame_helpers.h"

namespace game {

using minigame::anim_of;
using minigame::clothes_of;
using minigame::face_of;

namespace {
// The left group sits at +350 from the left corner and the right group at -350 from the right one;
// a swap exchanges both the corners and the signs.
constexpr float group_offset = 350.0f;  // canvas units from the group's anchor
constexpr float base_level = 120.0f;    // canvas units above the bottom edge
constexpr float off_screen = 1280.0f;   // canvas units: where the announcement starts
constexpr float ready_exit = -2048.0f;  // canvas units
constexpr float dot_start = 720.0f;     // canvas units above the button
// Both ends are excluded: a dot at 63 can be caught, one at 64 cannot.
constexpr float catch_window = 64.0f;   // canvas units either side of the button
constexpr float heart_spent = 0.3f;     // opacity of a lost life
constexpr float image_shown = 0.8f;     // opacity of the announcement images in play
constexpr int angry_steps = 300;        // physics steps of her cross face
constexpr int stages = 10;
constexpr int dots_per_stage = 10;

void set_text(const engine::ref<engine::object>& o, const std::string& s) {
    if (auto* t = o ? o->get_in_children<engine::text>(true) : nullptr) t->value = s;
}
void set_x(const engine::ref<engine::object>& o, float x) {
    if (auto* rt = engine::component_on<engine::rect_transform>(o)) rt->anchored_position.x = x;
}
float x_of(const engine::ref<engine::object>& o) {
    auto* rt = engine::component_on<engine::rect_transform>(o);
    return rt ? rt->anchored_position.x : 0.0f;
}
// Resets the tint as well as the opacity, where set_alpha leaves the tint as it is.
void set_white(const engine::ref<engine::object>& o, float alpha) {
    if (auto* g = engine::component_on<engine::graphic>(o)) {
        g->colour = engine::colour::white;
        g->set_alpha(alpha);
    }
}
void set_alpha(const engine::ref<engine::object>& o, float alpha) {
    if (auto* g = engine::component_on<engine::graphic>(o)) g->set_alpha(alpha);
}
// Both anchors take the same point, which pins the group to a corner instead of stretching it
// between two.
void set_anchor(const engine::ref<engine::object>& o, engine::vec2 a) {
    if (auto* rt = engine::component_on<engine::rect_transform>(o))
        rt->anchor_min = rt->anchor_max = a;
}
void place(const engine::ref<engine::object>& o, float x, float y) {
    if (auto* rt = engine::component_on<engine::rect_transform>(o)) rt->anchored_position = {x, y};
}

// The partner's record; gfref always indexes the ten girls.
gstats& partner() {
    // An index outside 0 to 9 falls back to record 0, so the kissready and kisses writes would
    // land there.
    const int gf = cs_main::player.gfref;
    return cs_main::girls[static_cast<std::size_t>(gf >= 0 && gf < 10 ? gf : 0)];
}
// Needs both a partner index that counts as a girl and a character object found in the world.
bool girl_partner_here(const engine::ref<engine::object>& chara) {
    return is_girl_partner(cs_main::player.gfref) && chara;
}
}  // namespace

// These members are static and outlive the panel, so they need a reset of their own.
void cs_gui_kiss::reset_statics() {
    kiss_mode = 0;
    pocky_check.clear();
    pocky_kind.clear();
    kiss_state = 0;
}

namespace {
// The variable exists for its initialiser, which registers the reset before any panel is created.
const bool registered = engine::statics::on_reset(&cs_gui_kiss::reset_statics);
}

// Paths are relative to the panel. This has to run before the groups, hearts and texts are
// touched; a child that is not found leaves an empty reference, which the helpers above skip.
void cs_gui_kiss::f_find_widgets() {
    auto at = [this](const char* path) {
        return engine::ref<engine::object>(owner().find_child(path));
    };
    gui_stage_circle = at("gui_stage/gui_stage_circle");
    gui_stage_img = at("gui_stage/gui_stage_img");
    gui_stage_text = at("gui_stage/gui_stage_text");
    gui_stage_heart1 = at("gui_stage/gui_stage_heart1");
    gui_stage_heart2 = at("gui_stage/gui_stage_heart2");
    gui_stage_heart3 = at("gui_stage/gui_stage_heart3");
    gui_stage_miss = at("gui_stage/gui_stage_miss");
    gui_ready_text = at("gui_ready_text");
    gui_ready_img = at("gui_ready_img");
    btns_left = at("btns_left");
    btns_right = at("btns_right");
    btn_a = at("btns_left/btn_a");
    btn_d = at("btns_left/btn_d");
    btn_left = at("btns_right/btn_left");
    btn_right = at("btns_right/btn_right");
}

// Order matters here: the rule names and the first rule must be ready before the stage routine
// writes the rule line, and the widgets must be found before they are placed or hidden. Most of
// what is changed on the characters, the music and the cs_chara state is put back by f_kiss_clear.
void cs_gui_kiss::f_kiss_begin() {
    cs_main* m = cs_main::manager();
    obj_player = m ? m->obj_player : engine::ref<engine::object>();
    obj_chara = engine::ref<engine::object>(world().find("obj_chara"));
    minigame::set_anim_float(obj_player, "kiss_speed", 1.0f);
    cs_sfx::f_gui_bgm("bgm_kiss");
    if (kiss_mode::with_girl(kiss_mode)) {
        minigame::set_anim_float(obj_chara, "kiss_speed", 1.0f);
        if (auto* c = clothes_of(obj_player)) c->f_hide_hat();
        if (girl_partner_here(obj_chara))
            if (auto* c = clothes_of(obj_chara)) c->f_hide_hat();
    }
    kiss_speed = 1.0f;
    if (!pocky_kind.empty()) f_pstick_create();
    lock_camera(camera_mode::kiss, {});
    tempscore = 0.0f;
    f_load_rules();
    stage = 1;
    dots_caught = 0;
    dots_missed = 0;
    f_set_rule();
    cs_chara::behavior = "none";
    cs_chara::mood = "kiss";
    if (auto* body = engine::component_on<cs_body>(obj_player)) body->f_idle_stop();
    if (auto* face = face_of(obj_player)) face->f_emotion("sly");
    if (kiss_mode::with_girl(kiss_mode)) f_pose_setup();

    partner().kissready = 1;
    cs_main::kiss_counter = 0;
    f_find_widgets();
    // Both groups stay hidden through the announcement; the left one appears when stage 1 comes
    // into play, the right one in stage 2.
    engine::set_active(btns_left, false);
    engine::set_active(btns_right, false);
    dot_swap_horizontal = false;
    dot_horizontal1 = group_offset;
    dot_horizontal2 = -group_offset;
    set_anchor(btns_left, {0.0f, 0.0f});
    set_anchor(btns_right, {1.0f, 0.0f});
    // Only the target is set. dot_level keeps its value and eases towards 120 once the groups are
    // allowed to move.
    dot_level_target = base_level;
    f_place_groups();
    for (auto* heart : {&gui_stage_heart1, &gui_stage_heart2, &gui_stage_heart3}) {
        // Misses dim the hearts, so they go back to full white here; f_stage_begin shows them
        // later.
        set_white(*heart, 1.0f);
        engine::set_active(*heart, false);
    }
    // Miss marks are copies parented to this object, so it has to be active for them to be seen.
    engine::set_active(gui_stage_miss, true);
    kiss_state = 0;
    stage_routine = start_routine(f_stage_begin());
}

// Fills rule_name so that entry i names rule i + 1. English names lie directly under "dotrules",
// other languages under a child named after the language code.
void cs_gui_kiss::f_load_rules() {
    rule_name.fill("");
    pugi::xml_node item = cs_main::index(cs_main::data_doc::system).find("dotrules");
    if (!item) return;
    const std::string& code = cs_main::sett.lang;
    pugi::xml_node texts = code == "en" ? item : item.child(code.c_str());
    int found = 0;
    for (pugi::xml_node t = texts.child("text"); t; t = t.next_sibling("text")) ++found;
    // A translation is taken whole or not at all: with 9 translated names all of them come from
    // the untranslated list, never a mix. A language without a child counts 0 and ends up here
    // too.
    if (found <= 10 && code != "en") texts = item;
    // Fewer than eleven names even untranslated: the missing ones stay empty.
    std::size_t i = 0;
    for (pugi::xml_node t = texts.child("text"); t && i < rule_name.size();
         t = t.next_sibling("text"))
        rule_name[i++] = t.text().get();
}

// Reads stage, so the stage must be advanced first. The music starts at pitch 0.8 and is stopped
// and restarted at 1.0 for stage 3 and at 1.5 for stage 8.
void cs_gui_kiss::f_set_rule() {
    if (stage == 1) cs_sfx::f_bgm_pitch(0.8f);
    if (stage == 3 || stage == 8) {
        cs_sfx::f_bgm_stop();
        cs_sfx::f_gui_sfx("sfx_bgmend");
        cs_sfx::f_bgm_pitch(stage == 3 ? 1.0f : 1.5f);
        cs_sfx::f_gui_bgm("bgm_kiss");
    }
    if (stage == 6) f_petals_create();
    switch (stage) {
        case 1:
            rule_number = 1;
            break;
        case 2:
        case 5:
            rule_number = 11;
            break;
        case 3:
        case 6:
            // The upper bound is excluded, giving rules 2 to 5, each of which forbids a single
            // colour.
            rule_number = 2 + engine::random::range(0, 4);
            break;
        case 7:
        case 9:
            rule_number = 10;
            break;
        case 4:
        case 8:
        case 10:
            // Gives rules 6 to 9, each of which allows two of the four colours.
            rule_number = 6 + engine::random::range(0, 4);
            break;
        default:
            break;
    }
}

// Tells whether a dot may be caught under the current rule. Colours are 0 yellow, 1 blue, 2 green
// and 3 pink, as in f_spawn_dot's sprite list; columns are 0 to 3 in the order a, d, left, right.
// Rule 7 thus takes yellow and blue, and rule 10 takes a green dot only above the left arrow
// button.
bool cs_gui_kiss::f_check_dot(int column, int color) const {
    switch (rule_number) {
        case 1:
            return true;
        case 2:
            return color != 0;
        case 3:
            return color != 1;
        case 4:
            return color != 2;
        case 5:
            return color != 3;
        case 6:
            return color == 1 || color == 3;
        case 7:
            return color == 0 || color == 1;
        case 8:
            return color == 2 || color == 3;
        case 9:
            return color == 0 || color == 2;
        case 10:
            return color == column;
        case 11:
            return color != column;
        default:
            return false;
    }
}

void cs_gui_kiss::f_rule_line() {
    // A rule_number of 0 wraps to a huge index, which the size test below turns into an empty
    // name.
    const std::size_t i = static_cast<std::size_t>(rule_number - 1);
    const std::string name = i < rule_name.size() ? rule_name[i] : "";
    // The 10 in the text is written out and has to agree with dots_per_stage.
    set_text(gui_stage_text, name + " (" + std::to_string(dots_caught) + "/10)");
}

// Positions are kept in the dot_ members and written out from there, so easing never reads them
// back from the widgets.
void cs_gui_kiss::f_place_groups() {
    place(btns_left, dot_horizontal1, dot_level);
    place(btns_right, dot_horizontal2, dot_level);
}

// The timeline of a stage: 0.5 s of waiting, 3 s of announcement, 1 s in which it slides away,
// then play. Dots already fall in state 2, but catches and misses count only in state 3. As the
// next stage is reached only from state 3, set on the last line, one run of this routine is over
// before another begins.
engine::routine cs_gui_kiss::f_stage_begin() {
    announce_state = 0;
    for (auto* o :
         {&gui_stage_circle, &gui_stage_img, &gui_stage_text, &gui_ready_text, &gui_ready_img})
        engine::set_active(*o, true);
    // The two texts start off opposite sides and meet in the middle.
    set_x(gui_stage_text, -off_screen);
    set_x(gui_ready_text, off_screen);
    f_rule_line();
    set_text(gui_ready_text, cs_message::f_gui_string("getready"));
    gui_alpha = 0.0f;
    // Later stages keep the circle and image visible from the stage before, so only stage 1 fades
    // them in from nothing.
    if (stage == 1) {
        set_white(gui_stage_circle, 0.0f);
        set_white(gui_stage_img, 0.0f);
    }
    set_white(gui_ready_img, 0.0f);
    co_await engine::wait_seconds{0.5f};
    announce_state = 1;
    co_await engine::wait_seconds{3.0f};
    engine::set_active(btns_left, true);
    // Holds her body still for the sitting pose; f_clear_girl releases it.
    if (stage == 1 && kiss_mode == kiss_mode::sitting) minigame::set_kinematic(obj_chara, true);
    // Applied before state 2 lets dots spawn, so a stage's first dot already has the new speed.
    f_apply_stage_plan();
    set_x(gui_stage_text, 0.0f);
    set_white(gui_stage_circle, image_shown);
    set_white(gui_stage_img, image_shown);
    for (auto* heart : {&gui_stage_heart1, &gui_stage_heart2, &gui_stage_heart3})
        engine::set_active(*heart, true);
    announce_state = 2;
    co_await engine::wait_seconds{1.0f};
    engine::set_active(gui_ready_text, false);
    engine::set_active(gui_ready_img, false);
    announce_state = 3;
}

// Changes speed, height and sides for the stage about to be played. Stage 5, for example, keeps
// stage 4's speed of 4 and raises the buttons from 220 to 320. Since 0 means no change, a target
// height of 0 cannot be expressed in the table.
void cs_gui_kiss::f_apply_stage_plan() {
    struct plan {
        float speed;   // 0 keeps the last stage's
        float target;  // 0 keeps the last stage's
        int swap;      // 1 swapped, 0 back, -1 as before
    };
    static constexpr plan plans[stages] = {{3, 0, -1},   {0, 0, -1},   {4, 0, -1},  {4, 220, -1},
                                           {0, 320, -1}, {5, 120, -1}, {3, 120, 1}, {4, 220, -1},
                                           {0, 320, 0},  {5, 420, 1}};
    if (stage < 1 || stage > stages) return;
    const plan& p = plans[stage - 1];
    if (p.speed > 0.0f) dot_speed = p.speed;
    if (p.target > 0.0f) dot_level_target = p.target;
    if (stage == 2) engine::set_active(btns_right, true);
    if (p.swap == 1) {
        // The anchors jump at once while the offsets ease: the left group starts 350 beyond the
        // right edge and slides in to 350 inside it.
        dot_swap_horizontal = true;
        set_anchor(btns_left, {1.0f, 0.0f});
        set_anchor(btns_right, {0.0f, 0.0f});
    } else if (p.swap == 0) {
        dot_swap_horizontal = false;
        set_anchor(btns_left, {0.0f, 0.0f});
        set_anchor(btns_right, {1.0f, 0.0f});
    }
}

void cs_gui_kiss::on_update() {
    if (engine::input::key_down("a")) f_btn_a();
    if (engine::input::key_down("d")) f_btn_d();
    if (engine::input::key_down("left")) f_btn_left();
    if (engine::input::key_down("right")) f_btn_right();
    const float dt = engine::time::delta();
    f_announce_step(dt);
    // The groups move only once the announcement is over, so they hold still while states 0 and 1
    // last.
    if (announce_state == 2 || announce_state == 3) f_ease_groups(dt);
}

void cs_gui_kiss::f_announce_step(float dt) {
    if (announce_state == 1) {
        // A fixed step per frame, so the fade to 0.8 takes about sixteen frames.
        if (gui_alpha < 0.8f) gui_alpha += 0.05f;
        if (stage == 1) {
            set_alpha(gui_stage_circle, gui_alpha);
            set_alpha(gui_stage_img, gui_alpha);
        }
        set_alpha(gui_ready_img, gui_alpha);
        const float x = x_of(gui_ready_text);
        // Covers a share of the distance left: at dt 0.02 that is 5 per cent, so 1280 becomes
        // 1216. The clamp stops a long frame from overshooting the centre.
        const float nx = x + (0.0f - x) * engine::clamp01(2.5f * dt);
        set_x(gui_ready_text, nx);
        // The stage text mirrors the ready text, so one eased value drives both.
        set_x(gui_stage_text, -nx);
    } else if (announce_state == 2) {
        set_white(gui_ready_text, 1.0f);
        if (gui_alpha > 0.0f) gui_alpha -= 0.05f;
        set_alpha(gui_ready_img, gui_alpha);
        const float x = x_of(gui_ready_text);
        // Heads for a point well off the left side, so the text leaves quickly and does not slow
        // down in view.
        set_x(gui_ready_text, x + (ready_exit - x) * engine::clamp01(2.5f * dt));
    }
}

void cs_gui_kiss::f_ease_groups(float dt) {
    // At dt 0.02 each frame covers 6 per cent of what is left: from 120 towards 220 the first step
    // reaches 126.
    const float f = engine::clamp01(3.0f * dt);
    if (std::abs(dot_level - dot_level_target) > 0.01f)
        dot_level += (dot_level_target - dot_level) * f;
    const float target = dot_swap_horizontal ? -group_offset : group_offset;
    // Testing one offset is enough, because the second is kept as its exact opposite.
    if (std::abs(dot_horizontal1 - target) > 0.01f) {
        dot_horizontal1 += (target - dot_horizontal1) * f;
        dot_horizontal2 += (-target - dot_horizontal2) * f;
    }
    f_place_groups();
}

// Counts in physics steps, which makes dot spacing independent of the frame rate. The counter is
// not reset between stages, so a new stage first finishes the wait that was left.
void cs_gui_kiss::on_fixed_update() {
    if (announce_state == 2 || announce_state == 3) {
        if (spawn_counter > 0) --spawn_counter;
        if (spawn_counter == 0) {
            // The upper bounds are excluded: 50 to 89 steps between dots in stage 1, 30 to 59
            // afterwards.
            spawn_counter =
                stage == 1 ? engine::random::range(50, 90) : engine::random::range(30, 60);
            f_spawn_dot();
        }
    } else if (announce_state == 1) {
        // Blinks the ready text over a cycle of 11 steps: shown while the counter is 4 to 10,
        // hidden for the other four.
        if (gui_ready_counter < 10) {
            ++gui_ready_counter;
            engine::set_active(gui_ready_text, gui_ready_counter > 3);
        } else {
            gui_ready_counter = 0;
            engine::set_active(gui_ready_text, false);
        }
    }
}

void cs_gui_kiss::f_spawn_dot() {
    const int colour = engine::random::range(0, 4);
    int lane = engine::random::range(0, 4);
    // Only the left group is visible in stage 1, so four lanes fold into two at even odds: 0 and 1
    // give button a, 2 and 3 give button d.
    if (stage == 1) lane = lane < 2 ? 0 : 1;
    const engine::ref<engine::object>* buttons[] = {&btn_a, &btn_d, &btn_left, &btn_right};
    engine::object* button = buttons[lane]->get();
    // A missing template or button skips this dot; the counter is already set again, so the next
    // attempt comes after a normal wait.
    if (!pf_kiss_dot || !button) return;
    // The dot is a child of its button, so it follows when the groups rise or change sides, and
    // its position counts from the button.
    engine::object* copy = world().instantiate(*pf_kiss_dot, button);
    if (!copy) return;
    copy->set_active(true);
    // f_catch_dot and f_stage_end find the dots by this tag.
    copy->tag = "tag_dot";
    place(engine::ref<engine::object>(copy), 0.0f, dot_start);
    if (auto* dot = copy->get<cs_kiss_dot>()) {
        dot->column = lane;
        dot->pos = dot_start;
        dot->color = colour;
        // The speed is copied at spawn, so a later stage plan does not alter dots already falling.
        dot->speed = dot_speed;
    }
    const std::string* sprites[] = {&spr_yellow, &spr_blue, &spr_green, &spr_pink};
    if (auto* img = copy->get<engine::image>()) img->sprite = *sprites[colour];
}

// Takes the reference by value because the routine outlives the call that started it. The graphic
// is looked up again after the wait, as the button may be gone by then.
engine::routine cs_gui_kiss::f_btn_reset(engine::ref<engine::object> button) {
    if (auto* g = engine::component_on<engine::graphic>(button)) g->colour = engine::colour::grey;
    co_await engine::wait_seconds{0.1f};
    if (auto* g = engine::component_on<engine::graphic>(button)) g->colour = engine::colour::white;
}

void cs_gui_kiss::f_press(engine::ref<engine::object>& button, int lane) {
    start_routine(f_btn_reset(button));
    f_catch_dot(lane);
}

void cs_gui_kiss::f_btn_a() { f_press(btn_a, 0); }
void cs_gui_kiss::f_btn_d() { f_press(btn_d, 1); }
void cs_gui_kiss::f_btn_left() { f_press(btn_left, 2); }
void cs_gui_kiss::f_btn_right() { f_press(btn_right, 3); }
// Counts a miss without looking at the dots or flashing a button.
void cs_gui_kiss::f_btn_miss() { f_miss_dot(); }

// Looks for dots in the pressed lane that are still open (dot_state 0) and inside the window. If
// there are none the verdict stays false, so pressing at nothing costs a heart just as a wrong
// colour does.
void cs_gui_kiss::f_catch_dot(int btn) {
    bool verdict = false;
    for (engine::object* o : world().find_all_with_tag("tag_dot")) {
        auto* dot = o->get<cs_kiss_dot>();
        if (!dot || dot->column != btn || dot->dot_state != 0) continue;
        if (dot->pos <= -catch_window || dot->pos >= catch_window) continue;
        // Marks the dot as taken, so a second press cannot count it again.
        dot->dot_state = 1;
        verdict = f_check_dot(dot->column, dot->color);
    }
    if (verdict)
        f_plus_dot();
    else
        f_miss_dot();
}

void cs_gui_kiss::f_plus_dot() {
    if (announce_state != 3) return;
    cs_sfx::f_gui_sfx("sfx_beep2");
    ++dots_caught;
    f_rule_line();
    // A tenth per catch: all ten stages of ten dots make 10.
    tempscore += 0.1f;
    if (dots_caught >= dots_per_stage) {
        dots_caught = 0;
        // The old dots are retired before the stage moves on, so they cannot be caught under the
        // next rule.
        f_stage_end();
        f_stage_next();
    }
}

// Takes one of three hearts. dots_missed is not reset between stages, so the hearts have to last
// the whole game.
void cs_gui_kiss::f_miss_dot() {
    if (announce_state != 3) return;
    if (kiss_mode::with_girl(kiss_mode))
        if (auto* face = face_of(obj_chara)) {
            face->f_emotion("kissangry");
            face->f_reset_emotion(angry_steps);
        }
    cs_sfx::f_gui_sfx("sfx_miss");
    ++dots_missed;
    const engine::ref<engine::object>* hearts[] = {&gui_stage_heart1, &gui_stage_heart2,
                                                   &gui_stage_heart3};
    if (dots_missed >= 1 && dots_missed <= 3) set_white(*hearts[dots_missed - 1], heart_spent);
    // Ends the game here but does not return, so the third miss still gets its mark.
    if (dots_missed == 3) f_kiss_end();
    // The previous mark goes first, so one is on show at a time.
    world().destroy(tmp_miss);
    if (!gui_stage_miss) return;
    engine::object* copy = world().instantiate(*gui_stage_miss, gui_stage_miss.get());
    if (!copy) return;
    copy->set_active(true);
    tmp_miss = engine::ref<engine::object>(copy);
    place(tmp_miss, 0.0f, 0.0f);
    set_white(tmp_miss, 1.0f);
    copy->add<cs_anim_scale>();
}

// State 2 marks dots that were neither caught nor missed; f_catch_dot passes over them.
void cs_gui_kiss::f_stage_end() {
    for (engine::object* o : world().find_all_with_tag("tag_dot"))
        if (auto* dot = o->get<cs_kiss_dot>())
            if (dot->dot_state == 0) dot->dot_state = 2;
}

// In the sitting mode both faces change; otherwise the player's does, and the partner's joins in
// only when standing with a girl partner.
void cs_gui_kiss::f_kiss_starts() {
    if (kiss_mode == kiss_mode::sitting) {
        if (auto* face = face_of(obj_chara)) face->f_emotion("sitkiss");
        if (auto* face = face_of(obj_player)) face->f_emotion("sitkiss");
    } else {
        if (auto* face = face_of(obj_player)) face->f_emotion("kiss");
        if (kiss_mode == kiss_mode::standing && girl_partner_here(obj_chara))
            if (auto* face = face_of(obj_chara)) face->f_emotion("kiss");
    }
    f_kiss_kiss();
    kiss_state = 1;
}

// The stage number goes up before f_set_rule and f_stage_begin, which both read it. After the
// tenth stage the game ends instead.
void cs_gui_kiss::f_stage_next() {
    if (stage >= stages) {
        f_kiss_end();
        return;
    }
    ++stage;
    // Reaching stage 4 is what counts as a kiss in the partner's record, so an earlier end leaves
    // the count unchanged.
    if (stage == 4) ++partner().kisses;
    if (stage == 2 && kiss_mode == kiss_mode::snack)
        if (auto* anim = anim_of(obj_player)) anim->play("metarig|EatOrange", 1);
    // With a pocky_kind the kiss starts at stage 2, without one at stage 3. Each later stage then
    // raises kiss_state by one, so at stage 10 it is 9 or 8.
    if ((stage == 2 && !pocky_kind.empty()) || (stage == 3 && pocky_kind.empty()))
        f_kiss_starts();
    else if (kiss_state > 0)
        ++kiss_state;
    f_set_rule();
    stage_routine = start_routine(f_stage_begin());
}

// Shared ending for a lost and a finished game. tempscore has to survive until f_result has used
// it and is cleared last.
void cs_gui_kiss::f_kiss_end() {
    f_kiss_clear();
    cs_main::gui_state = "afterkiss";
    engine::set_active(btns_left, false);
    engine::set_active(btns_right, false);
    // Repeated additions of 0.1 drift slightly, so the shown score is rounded: 37 catches read as
    // 3.7.
    const float shown = engine::round_to(tempscore, 0.1f);
    set_text(gui_stage_text,
             cs_message::f_gui_string("score") + ": " + engine::format_float(shown));
    // The snack mode shows its score but gives no verdict and no intimacy.
    if (kiss_mode != kiss_mode::snack) f_result();
    tempscore = 0.0f;
}

// The score is a tenth of the catches, so the limits lie at about 20 and 80 of them. 45 catches
// give "scorebad" and 4.5 intimacy.
void cs_gui_kiss::f_result() {
    if (tempscore < 2.0f)
        cs_message::f_gui_message("kissbreak");
    else if (tempscore < 8.0f)
        cs_message::f_gui_message("scorebad");
    else
        cs_message::f_gui_message("wantmore");
    cs_main::f_intimacy_effect(tempscore);
}

// Puts back what the game changed on the player, the music and the shared state. It has to run
// while kiss_mode still holds this game's mode, since several steps depend on it.
void cs_gui_kiss::f_kiss_clear() {
    f_petals_disable();
    if (auto* face = face_of(obj_player)) face->f_emotion("std");
    if (kiss_mode == kiss_mode::snack) {
        minigame::set_anim_float(obj_player, "eat_speed", 1.0f);
        // The snack is used up: the hand slot is emptied in the player's data and on the model
        // alike.
        cs_main::player.equip[hand_slot] = "0";
        if (auto* c = clothes_of(obj_player)) c->f_change_hold("0");
    }
    cs_sfx::f_bgm_stop();
    cs_sfx::f_gui_sfx("sfx_bgmend");
    cs_sfx::f_resume_bgm();
    minigame::set_kinematic(obj_player, false);
    if (auto* c = clothes_of(obj_player)) c->f_restore_hat();
    minigame::set_mouth_open(obj_player, 0.0f);
    f_pstick_destroy();
    // Cleared so that the next game does not start with a stick unless one is chosen again.
    pocky_kind.clear();
    cs_body::kiss_angle_target = 0.0f;
    // -1 marks a kiss that is over, as distinct from the 0 of a game where it has not started.
    kiss_state = -1;
    cs_main::shoe_diff = 0.0f;
    if (kiss_mode::with_girl(kiss_mode)) f_clear_girl();
    auto* body = engine::component_on<cs_body>(obj_player);
    if (cs_body::sit_state == posture::on_ground && body) body->f_ground_up();
    if (cs_body::sit_state == posture::seated)
        if (auto* anim = anim_of(obj_player)) anim->play("metarig|SitBenchIdle");
    if ((kiss_mode == kiss_mode::standing || kiss_mode == kiss_mode::sitting) && body) {
        // Walks the player 0.45 units straight back, still facing the same way. Testing body also
        // covers obj_player, since the body was found on it.
        const engine::transform& t = obj_player->transform();
        body->f_walkto_spot(t.position() - 0.45f * t.forward(), t.rotation());
    }
    if (cs_main* m = cs_main::manager()) m->f_dots_clear();
    // Stops spawning, easing and scoring at once, because all of them wait for state 2 or 3.
    announce_state = 0;
    cs_chara::behavior = "follow";
    cs_chara::mood = "std";
}

// Her idle pose follows her own sit_state, not the player's; when she is neither on the ground nor
// seated no animation is started here.
void cs_gui_kiss::f_clear_girl() {
    minigame::set_kinematic(obj_chara, false);
    if (auto* c = clothes_of(obj_chara)) c->f_restore_hat();
    if (auto* face = face_of(obj_chara)) face->f_emotion("std");
    if (auto* anim = anim_of(obj_chara)) {
        if (cs_chara::sit_state == posture::on_ground) anim->play("metarig|SitGroundIdle");
        if (cs_chara::sit_state == posture::seated) anim->play("metarig|SitBenchIdle");
    }
    minigame::set_mouth_open(obj_chara, 0.0f);
}

void cs_gui_kiss::on_disable() {
    // Hiding the panel ends the stage routine for good; the next begin starts a fresh one.
    stop_all_routines();
}

}  // namespace game
