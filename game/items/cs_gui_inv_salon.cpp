/*
 * Runs the hair salon: it lists the styles, previews a style or colour on the wearer and writes
 * the wearer's record on purchase. f_hair_list fills the style array, sets the starting choice and
 * then calls f_hair_color and f_hair_load, which the later choices go through as well. Those two
 * keep hair_price and hcolor_price up to date, and each shows their sum, so both depend on the
 * other's last result. f_hair_buy charges that sum and then sets both prices to 0.
 */
#include "game/items/cs_gui_inv.h"

#include <pugixml.hpp>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/scene/lookup.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_shop_btn.h"
#include "game/items/item_fields.h"
#include "game/looks/cs_clothes.h"
#include "game/looks/cs_customize.h"

namespace game {

namespace {

constexpr int colour_price = 1000;

// Who sits in the chair: the record that buying writes and the object that shows the preview.
struct wearer {
    // The three record pointers are set together or left null together, so testing hair answers
    // for all of them. The body can be null beside a valid record; then the preview is skipped but
    // buying still works.
    std::string* hair = nullptr;
    std::string* hcolor = nullptr;
    const std::array<std::string, 12>* equip = nullptr;
    engine::object* body = nullptr;
    explicit operator bool() const { return hair != nullptr; }
};

wearer wearer_now() {
    cs_main* m = cs_main::manager();
    // Any state other than "hair_chara" means the player, so the state must be set before the
    // salon opens and kept until it closes.
    if (cs_main::gui_state != "hair_chara") {
        return {&cs_main::player.hair, &cs_main::player.hcolor, &cs_main::player.equip,
                m ? m->obj_player.get() : nullptr};
    }
    const int ref = cs_main::player.gfref;
    // Place 0 counts as no partner, so valid partners start at 1.
    if (ref <= 0 || ref >= static_cast<int>(cs_main::girls.size())) {
        engine::log::warn("the hair salon for the girlfriend opened without a partner (", ref, ")");
        return {};
    }
    auto& girl = cs_main::girls[static_cast<std::size_t>(ref)];
    return {&girl.hair, &girl.hcolor, &girl.equip, m ? m->obj_chara.get() : nullptr};
}

cs_customize* looks_of(const wearer& w) { return engine::component_on<cs_customize>(w.body); }

bool read_hair_document(pugi::xml_document& doc) {
    const cs_main* m = cs_main::manager();
    if (!m || !m->xml_hair) {
        engine::log::warn("the hair salon has no hair document");
        return false;
    }
    if (!doc.load_string(m->xml_hair->text.c_str())) {
        engine::log::warn("the hair document could not be read");
        return false;
    }
    return true;
}

// The price label: the first text under the holder.
void show_price(engine::object* holder, int price) {
    if (!holder) return;
    if (auto* t = holder->get_in_children<engine::text>(true))
        t->value = std::to_string(price) + " ¥";
}

engine::object* under(const engine::ref<engine::object>& panel, const char* path) {
    return panel ? panel->find_child(path) : nullptr;
}

}  // namespace

void cs_gui_inv::f_hair_list() {
    hair_array.clear();
    const wearer w = wearer_now();
    pugi::xml_document doc;
    if (!w || !read_hair_document(doc)) return;
    for (pugi::xml_node item : doc.child("index").children("item"))
        hair_array.emplace_back(item.child_value("uid"));
    // A recorded style that the document doesn't list leaves the choice on the first one.
    hair_current = 0;
    for (std::size_t i = 0; i < hair_array.size(); ++i)
        if (hair_array[i] == *w.hair) {
            hair_current = static_cast<int>(i);
            break;
        }
    hcolor_current = *w.hcolor;
    gui_col_active = engine::ref<engine::object>(under(gui_hairstyle, "colors/gui_col_active"));
    // The colour goes first because f_hair_load adds hcolor_price to its total and recolours new
    // hair with hcolor_current. The total shown here still uses the old hair_price; the next call
    // replaces it.
    f_hair_color(hcolor_current);
    f_hair_load();
}

void cs_gui_inv::f_hair_color(const std::string& hex_color) {
    const wearer w = wearer_now();
    if (!w) return;
    // On opening, hex_color refers to hcolor_current itself, so this member must not be cleared or
    // changed before the argument has been used.
    hcolor_current = hex_color;
    if (cs_customize* looks = looks_of(w)) looks->f_hair_color(hex_color);
    hcolor_price = hex_color == *w.hcolor ? 0 : colour_price;
    show_price(under(gui_hairstyle, "shop_cell/cell_price"), hair_price + hcolor_price);
    engine::object* colours = under(gui_hairstyle, "colors");
    if (!colours || !gui_col_active) return;
    for (engine::object* button : colours->children()) {
        // The marker is itself a child of the colours panel and must not be matched as a button.
        if (button == gui_col_active.get()) continue;
        auto* label = button->get_in_children<engine::text>(true);
        if (label && label->value == hex_color) {
            ui::set_anchored_position(gui_col_active.get(), ui::anchored_position(button));
            break;
        }
    }
}

void cs_gui_inv::f_hair_load() {
    const wearer w = wearer_now();
    if (!w) return;
    ui::set_text(under(gui_hairstyle, "gui_counter"),
                 std::to_string(hair_current + 1) + "/" + std::to_string(hair_array.size()));
    pugi::xml_document doc;
    if (!read_hair_document(doc)) return;
    pugi::xml_node item;
    int i = 0;
    // Counts the items in the same document order that f_hair_list used, so position hair_current
    // here is the style at that index of hair_array.
    for (pugi::xml_node n : doc.child("index").children("item"))
        if (i++ == hair_current) {
            item = n;
            break;
        }
    if (!item) return;
    const std::string style = item.child_value("uid");
    engine::object* cell = under(gui_hairstyle, "shop_cell");
    if (auto* icon = engine::component_on<engine::image>(cell)) {
        const std::string path = "hair/hair_" + style;
        const bool found = engine::resources::load<engine::sprite>(path) != nullptr;
        icon->sprite = found ? path : std::string();
        icon->set_enabled(found);
    }
    // A style the document gives no price is not for sale: the colour can still be bought.
    const pugi::xml_node price = item.child("price");
    hair_for_sale_ = static_cast<bool>(price);
    if (!hair_for_sale_) {
        // Leaves before the preview, so the wearer keeps the hair shown before, and the price on
        // show is the colour's alone.
        hair_price = 0;
        show_price(under(gui_hairstyle, "shop_cell/cell_price"), hcolor_price);
        return;
    }
    hair_price = style == *w.hair ? 0 : item_fields::read_number(price.text().get());
    cs_customize* looks = looks_of(w);
    // Skipping a style already worn avoids rebuilding the hair. When it is rebuilt, the type must
    // come before the colour, which has to land on the new hair.
    if (looks && looks->hair != style) {
        looks->f_hair_type(style);
        looks->f_hair_color(hcolor_current);
        // The new hair object replaced the old one with everything hanging on it.
        const std::string& acc = (*w.equip)[11];
        if (acc != "0")
            if (auto* clothes = engine::component_on<cs_clothes>(w.body))
                clothes->f_change_acc(acc);
    }
    show_price(under(gui_hairstyle, "shop_cell/cell_price"), hair_price + hcolor_price);
}

void cs_gui_inv::f_hair_next() {
    // The size is cast before 1 is taken off, so an empty list gives -1 and the index stays put.
    // At the last style the choice stops and doesn't wrap.
    if (hair_current < static_cast<int>(hair_array.size()) - 1) ++hair_current;
    f_hair_load();
}

void cs_gui_inv::f_hair_prev() {
    if (hair_current > 0) --hair_current;
    f_hair_load();
}

void cs_gui_inv::f_hair_buy() {
    const int total = hair_price + hcolor_price;
    if (total <= 0) return;
    engine::object* cell = under(gui_hairstyle, "shop_cell");
    if (auto* btn = engine::component_on<cs_shop_btn>(cell)) btn->f_simple_btn();
    if (cs_main::player.money < total) {
        cs_message::f_gui_message("nomoney");
        return;
    }
    // The wearer is checked before the payment, so no money is taken when there is no record to
    // write.
    const wearer w = wearer_now();
    if (!w) return;
    cs_sfx::f_gui_sfx("sfx_cash");
    cs_main::f_money_update(-total);
    // With an unpriced style on show the recorded hair is kept and just the colour is written.
    if (hair_for_sale_ && hair_current >= 0 && hair_current < static_cast<int>(hair_array.size()))
        *w.hair = hair_array[static_cast<std::size_t>(hair_current)];
    *w.hcolor = hcolor_current;
    // The choice is now the recorded one and costs nothing. After a purchase of 1000 + 1000 the
    // total drops to 0, so a second press returns at the top without charging again.
    hair_price = 0;
    hcolor_price = 0;
    show_price(under(gui_hairstyle, "shop_cell/cell_price"), 0);
}

}  // namespace game
