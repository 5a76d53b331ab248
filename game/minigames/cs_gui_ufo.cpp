/*
 * Turns button, key and pointer presses into crane moves and keeps the stock of credits that
 * starts a round. The direction and drop handlers first try insert_credit, which gives up one
 * credit to take the machine from idle to ready; a direction reaches the machine only when no
 * credit went in. btn_hold carries a direction from the press to on_update, which repeats the
 * handler until release. f_activate has to set ufo_spot before the machine can be reached.
 */
#include "game/minigames/cs_gui_ufo.h"

#include "engine/core/colour.h"
#include "engine/input/input.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "game/avatar/cs_camera.h"
#include "game/core/cs_main.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_shop_btn.h"
#include "game/minigames/cs_ufo.h"

namespace game {

namespace {
constexpr int max_credits = 99;
constexpr float drop_flash = 0.1f;  // seconds the drop button stays grey

void tint(const engine::ref<engine::object>& button, const engine::colour& c) {
    if (auto* img = engine::component_on<engine::image>(button)) img->colour = c;
}

bool pointer_held() { return engine::input::mouse_button(0) || engine::input::touch_count() > 0; }
}  // namespace

cs_ufo* cs_gui_ufo::machine() const { return engine::component_on<cs_ufo>(ufo_spot); }

void cs_gui_ufo::f_activate(engine::ref<engine::object> machine_object) {
    camera_angle = 0;
    engine::object* buy = btn_buy.get();
    obj_credits_text = engine::ref<engine::object>(buy ? buy->find_child("cell_credits") : nullptr);
    credits = 0;
    show_credits();
    ufo_spot = machine_object;
    if (cs_ufo* ufo = machine()) {
        // The price is read before the label is written; without a machine the last known price
        // stays.
        ufo_price = ufo->ufo_price;
        ufo->f_activate();
    }
    if (buy) ui::set_text(buy->find_child("cell_price"), std::to_string(ufo_price) + " ¥");
}

void cs_gui_ufo::show_credits() { ui::set_text(obj_credits_text.get(), std::to_string(credits)); }

void cs_gui_ufo::f_buy_credits() {
    if (auto* flash = engine::component_on<cs_shop_btn>(btn_buy)) flash->f_simple_btn();
    if (cs_main::player.money < ufo_price) {
        cs_message::f_gui_message("nomoney");
        return;
    }
    // At 99 credits the press ends before any money is taken.
    if (credits >= max_credits) return;
    cs_sfx::f_gui_sfx("sfx_cash");
    cs_main::f_money_update(-ufo_price);
    ++credits;
    show_credits();
}

bool cs_gui_ufo::insert_credit() {
    cs_ufo* ufo = machine();
    if (!ufo || ufo->crane_state != crane::idle || credits <= 0) return false;
    ufo->crane_state = crane::ready;
    --credits;
    show_credits();
    return true;
}

void cs_gui_ufo::hold(const char* which, const engine::ref<engine::object>& button) {
    btn_hold = which;
    tint(button, engine::colour::grey);
}

void cs_gui_ufo::f_btn_right() {
    // The call that inserts a credit does not move the crane; the next frame of the same hold
    // does, as insert_credit then finds the machine no longer idle.
    if (!insert_credit())
        if (cs_ufo* ufo = machine()) ufo->f_crane_right();
    hold("right", btn_right);
}

void cs_gui_ufo::f_btn_up() {
    if (!insert_credit())
        if (cs_ufo* ufo = machine()) ufo->f_crane_up();
    hold("up", btn_up);
}

void cs_gui_ufo::f_btn_a() {
    // One press can both insert the credit and drop the crane, since the state is read again after
    // insert_credit has set it to ready.
    insert_credit();
    if (cs_ufo* ufo = machine(); ufo && ufo->crane_state == crane::ready) ufo->f_crane_action();
    tint(btn_a, engine::colour::grey);
    start_routine(f_btn_reset(btn_a));
}

engine::routine cs_gui_ufo::f_btn_reset(engine::ref<engine::object> button) {
    if (button == btn_a) co_await engine::wait_seconds{drop_flash};
    btn_hold = "none";
    tint(button, engine::colour::white);
}

void cs_gui_ufo::on_update() {
    if (cs_main::gui_state != "ufo") return;
    // A key press also sets btn_hold through the handler, so letting go of key or pointer ends in
    // the same reset branch.
    if (engine::input::key("right") || (btn_hold == "right" && pointer_held()))
        f_btn_right();
    else if (btn_hold == "right")
        start_routine(f_btn_reset(btn_right));
    if (engine::input::key("up") || (btn_hold == "up" && pointer_held()))
        f_btn_up();
    else if (btn_hold == "up")
        start_routine(f_btn_reset(btn_up));
    if (engine::input::key_down("a")) f_btn_a();
}

void cs_gui_ufo::f_camera_left() {
    if (camera_angle > -1) --camera_angle;
    aim_camera();
}

void cs_gui_ufo::f_camera_right() {
    if (camera_angle < 1) ++camera_angle;
    aim_camera();
}

void cs_gui_ufo::aim_camera() {
    engine::object* m = ufo_spot.get();
    cs_camera* cam = main_camera();
    if (!m || !cam) return;
    // With the machine facing 180 degrees the targets are 90, 0 and -90 for camera_angle -1, 0 and
    // 1.
    cam->camera_x_target = m->transform().euler_angles().y - 180.0f - 90.0f * camera_angle;
}

}  // namespace game
