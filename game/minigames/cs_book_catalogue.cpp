// The catalogues: the recipe book, the cafe menu and its order, the song list and the kanji
// test list in pages of seven, the recipe page, and the writing page of a plaque or photo.
#include <algorithm>

#include "engine/core/colour.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/data/xml.h"
#include "engine/resource/resources.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/core/codes.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_sfx.h"
#include "game/dialogue/text_lookup.h"
#include "game/dialogue/ui_bridge.h"
#include "game/minigames/cs_book.h"
#include "game/minigames/cs_piano.h"
#include "game/minigames/minigame_helpers.h"
#include "game/town/cs_screen.h"

namespace game {

namespace {
// Stands in for a name that was not found and also works as a marker: f_book_entry refuses an
// entry whose text equals it.
const std::string missing = "...";

bool is(const char* state) { return cs_main::gui_state == state; }

void set_sprite(const engine::ref<engine::object>& o, const std::string& sprite) {
    if (auto* img = engine::component_on<engine::image>(o)) img->sprite = sprite;
}

std::string first_text(pugi::xml_node item, const char* element) {
    const std::vector<pugi::xml_node> nodes =
        text_lookup::localised(item, cs_main::lang_code(), element);
    return nodes.empty() ? missing : text_lookup::inner_text(nodes[0]);
}

// Written texts keep no "/" (the value's field separator) and no square brackets.
std::string strip_written(std::string_view s) {
    // For example, "to/from [me]" comes out as "tofrom me".
    std::string out;
    for (char c : s)
        if (c != '/' && c != '[' && c != ']') out += c;
    return out;
}

engine::text* label_on(engine::object* o) { return engine::component_on<engine::text>(o); }
}  // namespace

std::string cs_book::menu_name(std::string_view uid) const {
    const pugi::xml_node item = f_find_item(cs_main::data_doc::food, uid);
    return item ? first_text(item, "name") : missing;
}

// Fills the rows and the parallel lists for the current gui_state; f_book_index has to follow to
// show them. A row missing from the page is still stored, as null, so position p keeps meaning the
// row named p + 1.
void cs_book::f_book_build() {
    entries_array.clear();
    // Menu rows show a price and song rows a level, both in the gui_price child.
    const bool priced = is("book_menu") || is("book_piano");
    for (int k = 1; k <= entries_per_page; ++k) {
        const std::string name = "book_entry" + std::to_string(k);
        engine::object* entry = page_child(book_index, name.c_str());
        entries_array.emplace_back(entry);
        engine::set_active(entry ? entry->find_child("gui_price") : nullptr, priced);
    }
    // Sorted before the names are read, because entry_list and price_list copy this order and
    // f_cafe_order and f_show_recipe use the entry's index directly on these lists. Sorting or
    // inserting while a list is open would pair a name with another recipe.
    std::sort(cs_main::recipes.begin(), cs_main::recipes.end());
    std::sort(cs_main::recipescafe.begin(), cs_main::recipescafe.end());
    entry_list.clear();
    price_list.clear();
    uid_list.clear();
    // f_piano_names returns early when its document fails to load, and the total then stays 0.
    entry_total = 0;
    if (is("book_recipes") || is("cafe_recipes"))
        f_recipe_names("recipe");
    else if (is("book_menu"))
        f_recipe_names("cafe");
    else if (is("book_piano"))
        f_piano_names();
    else if (is("book_test"))
        f_test_names();
}

void cs_book::f_recipe_names(std::string kind) {
    const std::vector<std::string>& list = kind == "cafe" ? cs_main::recipescafe : cs_main::recipes;
    cs_main* m = cs_main::manager();
    // Luck is read once per build and f_cafe_order charges the stored price, so the player pays
    // the amount on the page even if the luck changes in between.
    const int luck = m ? m->f_check_luck("effect") : 0;
    entry_total = static_cast<int>(list.size());
    entry_list.reserve(list.size());
    price_list.reserve(list.size());
    // Each id adds one name and one price, even when its item is not found, so that an index means
    // the same recipe in both lists.
    for (const std::string& id : list) {
        const pugi::xml_node item = f_find_item(cs_main::data_doc::food, item_value::uid(id));
        entry_list.push_back(item ? first_text(item, "name") : missing);
        // A price that does not parse counts as 0.
        const int price = engine::parse_int_or(text_lookup::inner_text(item.child("price")), 0);
        price_list.push_back(f_menu_price(price, luck));
    }
}

void cs_book::f_piano_names() {
    cs_main* m = cs_main::manager();
    const auto* piano = m ? engine::component_on<cs_piano>(m->gui_piano) : nullptr;
    pugi::xml_document doc;
    if (!piano || !piano->xml_piano ||
        !engine::xml::load(doc, piano->xml_piano->text, piano->xml_piano->path)) {
        engine::log::warn("cs_book: the song list is missing or does not parse");
        return;
    }
    // uid, name and level are pushed together: uid_list later turns the tapped row into a song,
    // and price_list carries the level instead of a price.
    for (pugi::xml_node item : doc.child("index").children("item")) {
        uid_list.push_back(engine::parse_int_or(text_lookup::inner_text(item.child("uid")), 0));
        entry_list.push_back(first_text(item, "text"));
        price_list.push_back(engine::parse_int_or(text_lookup::inner_text(item.child("level")), 0));
    }
    entry_total = static_cast<int>(entry_list.size());
}

void cs_book::f_book_index() {
    engine::set_active(book_page, false);
    ui::set_text(book_stats.get(), "合計 : " + std::to_string(entry_total));
    // Rounds up: 15 entries give (15 + 6) / 7 = 3 pages, the last with a single entry, while 14
    // give 2.
    page_total = (entry_total + entries_per_page - 1) / entries_per_page;
    // The page number outlives the closed book, so one past the end of a shorter list goes back to
    // the first. An empty list has 0 pages and also lands on 1, with its rows switched off.
    if (page_total < page_current) page_current = 1;
    ui::set_text(book_pagination.get(),
                 std::to_string(page_current) + "/" + std::to_string(page_total));
    f_entries_update();
    set_sprite(book_base, is("book_test") || is("book_piano") ? spr_notebook : spr_book);
    show_pages(true, false, true, false, false);
}

void cs_book::f_entries_update() {
    const bool notebook = is("book_test") || is("book_piano");
    const auto& passed = cs_main::player.exp0;
    for (int p = 0; p < static_cast<int>(entries_array.size()); ++p) {
        engine::object* entry = entries_array[static_cast<std::size_t>(p)].get();
        if (!entry) continue;
        // Row 0 of page 3 is entry (3 - 1) * 7 + 0 = 14. Rows past the last entry are switched
        // off, so a short last page keeps nothing from the page before.
        const int i = (page_current - 1) * entries_per_page + p;
        if (i < 0 || i > entry_total - 1 || i >= static_cast<int>(entry_list.size())) {
            entry->set_active(false);
            continue;
        }
        entry->set_active(true);
        const auto idx = static_cast<std::size_t>(i);
        engine::object* text = entry->find_child("gui_text");
        ui::set_text(text, entry_list[idx]);
        // In the test list i is the test number itself, the value f_test_score adds to exp0 on a
        // pass.
        const bool grey =
            is("book_test") && std::find(passed.begin(), passed.end(), i) != passed.end();
        ui::set_text_colour(text, grey ? engine::colour::grey : engine::colour::black);
        ui::set_alpha(entry, notebook ? 0.0f : 1.0f);
        engine::object* price = entry->find_child("gui_price/gui_text");
        if (is("book_menu") && idx < price_list.size())
            ui::set_text(price, std::to_string(price_list[idx]) + "￥");
        else if (is("book_piano") && idx < price_list.size())
            ui::set_text(price, "♫ " + std::to_string(price_list[idx]));
    }
}

void cs_book::f_book_entry(int num) {
    // num counts the rows of the page from 0: row 2 on page 3 is entry 16. The bounds test turns
    // away a tap on a row without an entry.
    const int i = num + (page_current - 1) * entries_per_page;
    if (num < 0 || i < 0 || i >= static_cast<int>(entry_list.size())) return;
    const auto idx = static_cast<std::size_t>(i);
    if (entry_list[idx] == missing) {
        cs_message::f_gui_message("cantdo");
    } else if (is("book_menu")) {
        f_cafe_order(i);
    } else if (is("book_recipes") || is("cafe_recipes")) {
        f_show_recipe(i);
    } else if (is("book_piano")) {
        if (idx >= uid_list.size()) return;
        book_uid = uid_list[idx];
        cs_main* m = cs_main::manager();
        if (auto* piano = m ? engine::component_on<cs_piano>(m->gui_piano) : nullptr)
            piano->f_piano_start(std::to_string(book_uid));
    } else if (is("book_test")) {
        f_book_test(i);
    }
}

void cs_book::f_cafe_order(int num) {
    // The screen is found from the seat: obj_screen is looked up under the parent of bench_spot.
    // Without it the order ends before anything is paid.
    engine::object* seat = cs_main::bench_spot.get();
    engine::object* table = seat ? seat->parent() : nullptr;
    auto* screen =
        engine::component_on<cs_screen>(table ? table->find_child("obj_screen") : nullptr);
    const auto idx = static_cast<std::size_t>(num);
    // The index has to fit both lists, since the price comes from one and the ordered id from the
    // other, and this is settled before money moves.
    if (!screen || num < 0 || idx >= price_list.size() || idx >= cs_main::recipescafe.size())
        return;
    const int price = price_list[idx];
    // Having exactly the price is enough and leaves 0.
    if (cs_main::player.money < price) {
        cs_message::f_gui_message("nomoney");
        return;
    }
    cs_main::f_money_update(-price);
    cs_sfx::f_gui_sfx("sfx_cash");
    cs_main* m = cs_main::manager();
    // Empties the hand: "0" is the marker that f_input_save also takes as nothing held.
    if (auto* c = m ? minigame::clothes_of(m->obj_player) : nullptr) c->f_change_hold("0");
    cs_main::f_gui_restore();
    // Set after f_gui_restore, so that "eat" is the state in force when the order is posted.
    cs_main::gui_state = "eat";
    screen->f_order_pre(cs_main::recipescafe[idx]);
    if (m) screen->customer_ref = m->obj_player;
}

void cs_book::f_show_recipe(int num) {
    engine::set_active(book_index, false);
    engine::set_active(book_page, true);
    const auto idx = static_cast<std::size_t>(num);
    // num indexes the sorted list that f_book_build copied the names from. Both recipe states use
    // cs_main::recipes, so one lookup serves them.
    if (num < 0 || idx >= cs_main::recipes.size()) return;
    const std::string uid(item_value::uid(cs_main::recipes[idx]));
    const pugi::xml_node recipe = f_find_item(cs_main::data_doc::recipes, uid);
    if (!recipe) {
        engine::log::warn("cs_book: recipe '", uid, "' is not in the recipe document");
        return;
    }
    cs_main* m = cs_main::manager();
    std::string lines;
    int line = 1;
    for (pugi::xml_node c : recipe.children()) {
        const std::string_view tag = c.name();
        // Skipped children do not move the line counter, so the opt and req parts are numbered
        // without gaps in document order.
        if (tag != "opt" && tag != "req") continue;
        const std::string part = text_lookup::inner_text(c);
        std::string name;
        // A part whose id starts with 3 is named from the food document, any other by the manager.
        if (!part.empty() && part[0] == '3')
            name = menu_name(item_value::uid(part));
        else
            name = m ? m->f_item_name(part) : missing;
        const std::string head = std::to_string(line++) + ". " + name;
        // An attr of 15 on the second part gives a coloured line ending in (+15%), numbered 2 like
        // a plain one.
        if (pugi::xml_attribute attr = c.attribute("attr"))
            lines += "<color='#9A3D0AFF'>" + head + " (+" + attr.value() + "%)</color>\n";
        else
            lines += head + "\n";
    }
    ui::set_text(page_child(book_page, "gui_text"), lines);
    ui::set_text(page_child(book_page, "gui_title"), m ? m->f_item_name(uid) : missing);
    ui::set_text(page_child(book_page, "gui_recipe_time"),
                 "TIME:\n" + text_lookup::inner_text(recipe.child("time")) + " min");
    engine::object* holder = page_child(book_page, "gui_recipe_img");
    auto* img = holder ? holder->get_in_children<engine::image>(true) : nullptr;
    if (!img) return;
    const std::string path = "item/i" + uid;
    // The order matters: only a path that is_safe_path accepts is passed on to locate.
    const bool found =
        engine::resources::is_safe_path(path) && engine::resources::locate(path, {".png", ".jpg"});
    if (found) img->sprite = path;
    // Without a picture the previous recipe's sprite is still assigned, so alpha 0 keeps it from
    // showing under the wrong title.
    img->set_alpha(found ? 1.0f : 0.0f);
}

void cs_book::f_book_ema() {
    show_pages(false, false, false, false, true);
    engine::object* input = page_child(book_write, "book_input");
    const std::string text = item_value::text(cs_main::player.equip[hand_slot]);
    if (auto* label = label_on(input)) {
        // Rich text is switched off before the text goes in, here and on the field's own text
        // component, so that tags typed by the player appear as written and are not applied as
        // formatting.
        label->rich_text = false;
        label->value = text;
    }
    if (auto* field = engine::component_on<engine::input_field>(input)) {
        if (auto* shown = field->text_component.get()) shown->rich_text = false;
        field->set_text(text);
    }
}

void cs_book::f_input_save() {
    engine::object* input = page_child(book_write, "book_input");
    const engine::text* label = label_on(input);
    const std::string text = strip_written(label ? label->value : std::string());
    // This is a reference into the equipment, so the assignment at the end changes the held item
    // in place.
    std::string& held = cs_main::player.equip[hand_slot];
    if (!item_value::is_uid(item_value::uid(held)) || held == "0") {
        // Writing on an empty hand would turn the empty marker into an item.
        engine::log::warn("cs_book: nothing held to write on");
        if (cs_main* m = cs_main::manager()) m->f_close_all();
        return;
    }
    // The value reads uid, two middle fields, then the text. Existing middle fields are kept and
    // absent ones become 100 and 1: "500" turns into "500/100/1/hello", and "500/80/2/old" into
    // "500/80/2/hello". The new text has lost its slashes and so stays one field.
    const std::vector<std::string> fields = engine::split(held, '/');
    const std::string first = fields.size() > 1 ? fields[1] : "100";
    const std::string second = fields.size() > 2 ? fields[2] : "1";
    held = fields[0] + "/" + first + "/" + second + "/" + text;
    if (cs_main* m = cs_main::manager()) m->f_close_all();
}

// Copies the label's value into the input field. f_input_save reads the label and not the field,
// so the label holds the text that counts.
void cs_book::f_input_update() {
    engine::object* input = page_child(book_write, "book_input");
    const engine::text* label = label_on(input);
    if (auto* field = engine::component_on<engine::input_field>(input))
        field->set_text(label ? label->value : std::string());
}

}  // namespace game
