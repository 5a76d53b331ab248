/*
 * Draws one sale cell and turns its taps into purchases. Filling runs as a routine: it splits a
 * stack value into a five-character id and a count, writes the label, then waits frame by frame
 * for the icon. It writes cell_value only for an empty cell, so whoever fills the cell must store
 * the value to be bought. Both buying taps hand that value to cs_main's f_item_buy and animate the
 * same button face.
 */
#include "game/items/cs_shop_btn.h"

#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_anim_jump.h"
#include "game/items/item_fields.h"

namespace game {

namespace {

constexpr float flash_time = 0.25f;  // seconds grey
constexpr int spin = 1;              // cs_anim_jump's full turn

}  // namespace

void cs_shop_btn::on_awake() {
    gui_btn_gen = engine::ref<engine::object>(owner().find_child("gui_btn_gen"));
}

engine::object* cs_shop_btn::face() {
    // Looks the face up again when the handle is empty, for example when a tap comes before
    // on_awake has found the child.
    if (!gui_btn_gen) gui_btn_gen = engine::ref<engine::object>(owner().find_child("gui_btn_gen"));
    return gui_btn_gen.get();
}

void cs_shop_btn::f_set_sprite(const std::string& id) { start_routine(f_set_spr(id)); }

engine::routine cs_shop_btn::f_set_spr(std::string id) {
    auto* img = engine::component_on<engine::image>(owner().find_child("cell_img"));
    // The tint is kept so that hiding and showing the icon changes only its alpha.
    const engine::colour kept = img ? img->colour : engine::colour::white;
    int count = 1;
    if (id.size() > 5) {
        // A value such as "30001/2/7" gives count 7 and id "30001"; the 7 is written only if
        // category "300" is listed in stack_allow.
        count = item_fields::third_part(id, 1);
        id.resize(5);
    }
    const std::string category = id == "0" ? std::string() : id.substr(0, 3);
    auto* label = owner().get_in_children<engine::text>(true);
    if (label) {
        const bool stacked = count >= 2 && item_fields::listed(cs_main::stack_allow, category);
        label->value = stacked ? std::to_string(count) : std::string();
    }
    if (id == "0") {
        if (img) {
            img->sprite.clear();
            img->colour = engine::colour{kept.r, kept.g, kept.b, 0.0f};
        }
        cell_value.assign(1, '0');  // gcc 12 warns of a false overlap for a plain "0" here
        co_return;
    }
    const std::string path = "item/i" + id;
    engine::resources::async_load<engine::sprite> load =
        engine::resources::load_async<engine::sprite>(path);
    while (!load.done()) co_await engine::next_frame();
    if (!img) co_return;
    if (load.get()) {
        img->sprite = path;
        img->colour = engine::colour{kept.r, kept.g, kept.b, 1.0f};
        co_return;
    }
    // No icon: the cell still says what it sells.
    img->sprite.clear();
    img->colour = engine::colour{kept.r, kept.g, kept.b, 0.0f};
    if (label) label->value = id;
}

void cs_shop_btn::f_item_info() {
    if (cs_main* m = cs_main::manager()) m->f_infobox(&owner());
}

void cs_shop_btn::f_simple_btn() {
    if (cell_value == "0") return;
    if (auto* g = engine::component_on<engine::graphic>(face()))
        g->colour = engine::colour{0.5f, 0.5f, 0.5f, 1.0f};
    start_routine(f_btn_reset());
}

engine::routine cs_shop_btn::f_btn_reset() {
    co_await engine::wait_seconds(flash_time);
    if (auto* g = engine::component_on<engine::graphic>(gui_btn_gen))
        g->colour = engine::colour{1.0f, 1.0f, 1.0f, 1.0f};
}

void cs_shop_btn::f_btn() {
    if (cell_value == "0") return;
    f_simple_btn();
    if (cs_main* m = cs_main::manager()) m->f_item_buy(cell_value);
}

void cs_shop_btn::f_gacha_btn() {
    engine::object* f = face();
    // The turn's component on the face is itself the lock against repeated taps, so a cell without
    // a face buys nothing here, while f_btn would still buy.
    if (cell_value == "0" || !f || f->get<cs_anim_jump>()) return;
    f->add<cs_anim_jump>().anim_kind = spin;
    if (cs_main* m = cs_main::manager()) m->f_item_buy(cell_value);
}

}  // namespace game
