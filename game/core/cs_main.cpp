/*
 * Starts the manager up and answers requests for item texts, weekday names and translation
 * progress from XML documents. f_initialize finds the panels, then parses the seven documents and
 * builds an index for each, before the lists, the player and the settings follow. A text lookup
 * goes from an id to its document, through that document's index to a node, and prefers the
 * current language over the untranslated text. Documents and indexes are static, so they must be
 * loaded before a lookup and indexed again after a change.
 */
#include "game/core/cs_main.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/text.h"
#include "engine/data/xml.h"
#include "engine/scene/world.h"
#include "game/core/codes.h"
#include "game/core/item_value.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/text_lookup.h"
#include "game/dialogue/ui_bridge.h"

namespace game {

std::array<std::string, 20> cstored::default_inventory() {
    auto a = empty_slots<20>();
    a[0] = "99801";
    a[1] = "99802";
    a[2] = "99803";
    a[3] = "90008";
    a[4] = "94003";
    return a;
}

// Ten of the 36 slots are furnished. The first three digits of each id here appear in house_allow,
// such as 942 for 94201.
std::array<std::string, 36> cstored::default_house() {
    auto a = empty_slots<36>();
    a[2] = "94201";
    a[4] = "94407";
    a[6] = "94406";
    a[8] = "94606";
    a[9] = "94322";
    a[11] = "94304";
    a[14] = "94608";
    a[27] = "94324";
    a[28] = "94405";
    a[30] = "94403";
    return a;
}

// A static added to the class needs a line here, or its value survives the reset. The panel refs
// belong to the instance and are left alone.
void cs_main::reset_statics() {
    total_holds = initial::total_holds;
    total_poses = initial::total_poses;
    for (pugi::xml_document* d : {&xml_underwear, &xml_clothes, &xml_items, &xml_food, &xml_recipes,
                                  &xml_message, &xml_system})
        d->reset();
    // The indexes go with the documents, as pugixml nodes are no longer valid once their document
    // is reset.
    for (auto& ix : indexes_) ix.clear();
    languages_.clear();
    version = initial::version;
    debug = false;
    player = pstats{};
    chara = cstats{};
    girls.fill(gstats{});
    sett = settings{};
    storage = cstored{};
    vr = vr_none;
    bgm = initial::bgm;
    girls_count = 0;
    achievements_ref = initial::achievements_ref;
    icecream_array = initial::icecream_array;
    sell_array = initial::sell_array;
    stack_allow = initial::stack_allow;
    zoom_allow = initial::zoom_allow;
    house_allow = initial::house_allow;
    recycle_disallow = initial::recycle_disallow;
    shelf_disallow = initial::shelf_disallow;
    sit_disallow = initial::sit_disallow;
    inv_disallow = initial::inv_disallow;
    holds_onehand = initial::holds_onehand;
    recipes.clear();
    recipescafe.clear();
    gui_state = initial::gui_state;
    chase_agent.reset();
    action_trigger.reset();
    action_details.reset();
    req_action = initial::req_action;
    npc_spot.reset();
    interact_spot.reset();
    rack_id = 0;
    date_spot.reset();
    bench_spot.reset();
    walk_spot.reset();
    // With gui_ref empty, the guard in f_initialize lets the next start-up do its full work.
    gui_ref.reset();
    kiss_counter = 0;
    height_diff = 0.0f;
    shoe_diff = 0.0f;
    mobile = false;
    toggle_run = false;
}

namespace {
// The constant exists for its initialiser, which registers the reset while the program's statics
// are set up; f_initialize names it only to count as a use.
const bool statics_registered = engine::statics::on_reset(&cs_main::reset_statics);
}

// Whichever of on_enable and on_start comes first does the work; the other finds gui_ref set and
// returns.
void cs_main::on_enable() { f_initialize(); }

void cs_main::on_start() { f_initialize(); }

void cs_main::f_initialize() {
    (void)statics_registered;
    if (gui_ref) return;
    engine::object& root = owner();
    find_panels(root);
    if (gui_action) gui_action->set_active(false);
    if (gui_mess)
        if (auto* box = gui_mess->get<cs_message>()) box->f_activate();
    f_load_xml();
    f_girls_clear();
    f_build_rbook();
    f_racks_clear();
    // Set before f_startup_apply, so that code there can reach the manager through gui_ref; the
    // steps above run while it is still empty.
    gui_ref = engine::ref<engine::object>(&root);
    if (engine::object* demo = world().find("DEMO")) ui::set_text(demo, version);
    cn_controls = engine::ref<engine::object>(world().find("CNCONTROLS"));
    // An active CNCONTROLS object switches to mobile mode; the lower aa and shadows must be
    // written before f_startup_apply uses the settings.
    if (cn_controls && cn_controls->active_in_hierarchy()) {
        mobile = true;
        cn_btns = engine::ref<engine::object>(cn_controls->find_child("btns_main"));
        sett.aa = 2;
        sett.shadows = 0;
    }
    f_find_player();
    f_startup_apply();
}

void cs_main::find_panels(engine::object& root) {
    auto at = [&root](const char* path) {
        return engine::ref<engine::object>(root.find_child(path));
    };
    gui_infobox = at("gui_infobox");
    info_title = at("gui_infobox/gui_info_title");
    info_img = at("gui_infobox/gui_info_img");
    info_desc = at("gui_infobox/gui_info_desc");
    gui_action = at("gui_ml");
    gui_inv = at("gui_inv");
    gui_sell = at("gui_inv/gui_inv_sell");
    gui_map = at("gui_map");
    gui_piano = at("gui_piano");
    gui_stats = at("gui_stats");
    gui_kiss = at("gui_kiss");
    gui_ufo = at("gui_ufo");
    gui_details = at("gui_details");
    gui_btns = at("gui_btns");
    gui_book = at("gui_book");
    gui_title = at("gui_title");
    gui_tr = at("gui_tr");
    gui_tl = at("gui_tl");
    gui_tl_cogwheel = at("gui_tl/gui_tl_cogwheel");
    gui_money = at("gui_tl/gui_money");
    gui_vr = at("gui_vr");
    gui_tl_img = at("gui_tl/gui_tl_ico");
    gui_toolbar = at("gui_toolbar");
    gui_sit_btn = at("gui_toolbar/gui_sit_btn");
    gui_phone_btn = at("gui_toolbar/gui_phone_btn");
    gui_drop_btn = at("gui_toolbar/gui_drop_btn");
    gui_phone = at("gui_phone");
    gui_mess = at("gui_mess");
    // The request, banner and end panels are looked up inside an active group.
    if (engine::object* misc = root.find_child("gui_misc")) misc->set_active(true);
    gui_skillreq = at("gui_misc/gui_skillreq");
    gui_req = at("gui_misc/gui_req");
    gui_announce = at("gui_misc/gui_announce");
    gui_pocky = at("gui_misc/gui_pocky");
    gui_game_end = at("gui_misc/gui_game_end");
}

void cs_main::f_find_player() {
    obj_player = engine::ref<engine::object>(world().find("obj_player"));
}

pugi::xml_document& cs_main::document(data_doc d) {
    switch (d) {
        case data_doc::underwear:
            return xml_underwear;
        case data_doc::clothes:
            return xml_clothes;
        case data_doc::items:
            return xml_items;
        case data_doc::food:
            return xml_food;
        case data_doc::recipes:
            return xml_recipes;
        case data_doc::message:
            return xml_message;
        case data_doc::system:
            break;
    }
    return xml_system;
}

// The enum value is the position in indexes_, so a new data_doc needs a larger array as well as a
// case in document().
const xml_index& cs_main::index(data_doc d) { return indexes_[static_cast<std::size_t>(d)]; }

// Entries of message and system are looked up by text, such as "weekday", those of the other
// documents by number.
void cs_main::reindex(data_doc d) {
    const bool texts = d == data_doc::message || d == data_doc::system;
    indexes_[static_cast<std::size_t>(d)].build(
        document(d), texts ? xml_index::keys::texts : xml_index::keys::numbers);
}

void cs_main::f_load_xml() {
    struct source {
        const std::shared_ptr<const engine::text_asset>* asset;
        data_doc doc;
        const char* field;
    };
    const source sources[] = {{&underwear_index, data_doc::underwear, "underwear_index"},
                              {&clothes_index, data_doc::clothes, "clothes_index"},
                              {&item_index, data_doc::items, "item_index"},
                              {&food_index, data_doc::food, "food_index"},
                              {&recipe_index, data_doc::recipes, "recipe_index"},
                              {&message_index, data_doc::message, "message_index"},
                              {&system_index, data_doc::system, "system_index"}};
    for (const source& s : sources) {
        pugi::xml_document& doc = document(s.doc);
        if (const engine::text_asset* a = s.asset->get()) {
            engine::xml::load(doc, a->text, a->path);
        } else {
            // The emptied document is still indexed below, so lookups find nothing rather than
            // nodes of an earlier load.
            doc.reset();
            engine::log::warn("cs_main: ", s.field, " is not set; its texts read as missing");
        }
        reindex(s.doc);
    }
    read_languages(xml_lang.get());
}

void cs_main::read_languages(const engine::text_asset* lang_doc) {
    // Cleared first, so that a missing or unreadable language document leaves no codes and
    // lang_code() falls back to "en".
    languages_.clear();
    if (!lang_doc) return;
    pugi::xml_document doc;
    if (!engine::xml::load(doc, lang_doc->text, lang_doc->path)) return;
    for (pugi::xml_node item : doc.child("index").children("item"))
        if (auto code = item.attribute("lang")) languages_.emplace_back(code.value());
}

const std::string& cs_main::lang_code() {
    static const std::string en = "en";
    if (sett.lang != en &&
        std::find(languages_.begin(), languages_.end(), sett.lang) != languages_.end())
        return sett.lang;
    return en;
}

cs_main::data_doc cs_main::item_document(std::string_view id) {
    // front() must not be called on an empty string, so an empty id becomes a zero character and
    // ends in clothes. "31031" goes to food and "90008" to items.
    switch (id.empty() ? '\0' : id.front()) {
        case '1':
            return data_doc::underwear;
        case '3':
            return data_doc::food;
        case '9':
            return data_doc::items;
        default:
            return data_doc::clothes;
    }
}

// Tries the item's child for the current language, then the element directly under the item, and
// gives "..." when both are missing or the id is invalid. With language "de" and element "name"
// that is de/name first, then name.
std::string cs_main::item_text(std::string_view value, const char* element) {
    const std::string_view id = item_value::uid(value);
    const std::string& lang = lang_code();
    xpath_lang = lang == "en" ? std::string() : lang + "/";
    if (!item_value::is_uid(id)) return "...";
    const pugi::xml_node item = index(item_document(id)).find_number(engine::parse_int_or(id, -1));
    if (!item) return "...";
    if (!xpath_lang.empty())
        if (pugi::xml_node n = item.child(lang.c_str()).child(element))
            return text_lookup::inner_text(n);
    if (pugi::xml_node n = item.child(element)) return text_lookup::inner_text(n);
    return "...";
}

std::string cs_main::f_item_name(std::string_view id) { return item_text(id, "name"); }

std::string cs_main::f_item_desc(std::string_view id) { return item_text(id, "text"); }

int cs_main::f_check_weekday() {
    // Adding 7 after the first remainder handles negative counts, as C++ keeps the sign: 8 gives
    // 1, 14 gives 0 and so 7, and -1 gives 6.
    const int w = ((player.daycount % 7) + 7) % 7;
    return w == 0 ? 7 : w;
}

std::string cs_main::f_weekday_update() {
    const int w = f_check_weekday();
    const std::string& lang = lang_code();
    const pugi::xml_node item = index(data_doc::system).find("weekday");
    auto names_of = [](pugi::xml_node parent) {
        std::vector<pugi::xml_node> out;
        for (pugi::xml_node t = parent.child("text"); t && out.size() < 7;
             t = t.next_sibling("text"))
            out.push_back(t);
        return out;
    };
    std::vector<pugi::xml_node> names = names_of(lang == "en" ? item : item.child(lang.c_str()));
    // A translation with fewer than seven names is dropped as a whole, since the position in the
    // list stands for the day.
    if (names.size() < 7 && lang != "en") names = names_of(item);
    // w counts from 1 and the list from 0, so day 7 reads names[6]; a shorter list gives "...".
    const std::string name = static_cast<std::size_t>(w) <= names.size()
                                 ? text_lookup::inner_text(names[static_cast<std::size_t>(w - 1)])
                                 : std::string("...");
    if (gui_phone)
        if (engine::object* label = gui_phone->find_child("gui_time/gui_weekday"))
            ui::set_text(label, name);
    return name;
}

std::string cs_main::f_lang_stats(std::string_view code) {
    pugi::xml_document doc;
    if (!xml_lang || !engine::xml::load(doc, xml_lang->text, xml_lang->path)) return "error";
    // The code goes in as an XPath variable, so quotes in it cannot alter the expression.
    const pugi::xml_node n =
        engine::xml::select_node(doc, "index/item[@lang=$code]", {{"code", code}});
    return n ? text_lookup::inner_text(n) : std::string("error");
}

// Merges the items and the assets under "XML" into one tree, then compares the number of texts
// under the language's child with the number directly under the items.
std::string cs_main::f_lang_full(std::string_view code) {
    if (code == "en") return "100%";
    pugi::xml_document merged;
    if (item_index) engine::xml::load(merged, item_index->text, item_index->path);
    pugi::xml_node root = merged.child("index");
    // Without an item document there is no index root yet, and the copies below need a parent.
    if (!root) root = merged.append_child("index");
    for (const auto& asset : engine::resources::load_all<engine::text_asset>("XML")) {
        pugi::xml_document part;
        if (!engine::xml::load(part, asset->text, asset->path)) continue;
        int n = 0;
        for (pugi::xml_node child : part.document_element().children()) {
            ++n;
            // Of the kanji list only one entry counts: it holds the whole list's texts.
            if (asset->name == "xml-kanji" && n != 1000) continue;
            root.append_copy(child);
        }
    }
    const auto total = engine::xml::select_nodes(
        merged, "index/item/text|index/item/choice|index/item/reply|index/item/name");
    std::size_t translated = 0;
    // An item without a child for this language gives a null node, whose empty child list adds
    // nothing.
    for (pugi::xml_node item : root.children("item"))
        for (pugi::xml_node n : item.child(std::string(code).c_str()).children()) {
            const std::string_view e = n.name();
            if (e == "text" || e == "choice" || e == "reply" || e == "name") ++translated;
        }
    const float t = static_cast<float>(translated), all = static_cast<float>(total.size());
    // The second factor of 100 keeps two decimals through the rounding: 1 of 3 gives 3333.33, then
    // 3333, then 33.33.
    const float p = std::nearbyint(t * 100.0f / all * 100.0f) / 100.0f;
    return engine::format_float(p) + "%";
}

void cs_main::f_tr_disable() {
    if (gui_tr) gui_tr->set_active(false);
}

}  // namespace game
