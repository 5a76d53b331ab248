/*
 * Opens the shared panels and turns presses of the two on-screen buttons into race strides or
 * seesaw pushes. f_activate records the id in cs_main::gui_state, hides the panels and shows what
 * the id asks for. That state is read again later: the close handlers use it to choose between the
 * phone and the title, the button handlers to choose what a press does. A push on the seesaw
 * merely sets a target angle, and on_fixed_update then tilts the board towards it step by step.
 */
#include "game/dialogue/cs_gui_btns.h"

#include <algorithm>
#include <cmath>

#include <pugixml.hpp>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/text.h"
#include "engine/data/data_folder.h"
#include "engine/data/xml.h"
#include "engine/input/input.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/avatar/cs_body.h"
#include "game/avatar/posture.h"
#include "game/companion/cs_chara.h"
#include "game/companion/cs_pillow.h"
#include "game/core/cs_gui_title.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/core/cs_settings.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_phone.h"
#include "game/dialogue/cs_plang.h"
#include "game/dialogue/cs_sfx.h"
#include "game/dialogue/text_lookup.h"
#include "game/dialogue/ui_bridge.h"
#include "game/minigames/cs_crayon.h"

namespace game {
namespace {

// Exists for its initialiser, which registers reset_statics; the value itself is not used beyond
// the void cast in f_activate.
const bool statics_registered = engine::statics::on_reset(&cs_gui_btns::reset_statics);

const engine::colour chosen_green{48.0f / 255.0f, 1.0f, 109.0f / 255.0f, 1.0f};
const engine::colour pressed_grey{0.5f, 0.5f, 0.5f, 1.0f};

std::string upper_text(std::string_view key) {
    return engine::to_upper_utf8(cs_message::f_gui_string(key));
}

// The weekday names in the chosen language, English when it has six or fewer.
std::vector<std::string> weekday_names() {
    const pugi::xml_node item = cs_main::index(cs_main::data_doc::system).find("weekday");
    const std::string& lang = cs_main::lang_code();
    auto texts = [](pugi::xml_node parent) {
        std::vector<std::string> out;
        for (pugi::xml_node t : parent.children("text")) out.push_back(text_lookup::inner_text(t));
        return out;
    };
    // English texts sit directly under the item, other languages in a child element named by the
    // language code. A missing child is a null node in pugixml, so its list comes out empty and
    // the English fallback applies.
    std::vector<std::string> names = texts(lang == "en" ? item : item.child(lang.c_str()));
    if (names.size() <= 6 && lang != "en") names = texts(item);
    return names;
}

// Searches depth first and starts with the object itself, so a label on a parent wins over one on
// its children. Null when the whole subtree has none.
engine::object* first_text_label(engine::object* o) {
    if (!o) return nullptr;
    if (o->get<engine::text>()) return o;
    for (engine::object* c : o->children())
        if (engine::object* t = first_text_label(c)) return t;
    return nullptr;
}

cs_gui_title* title_menu() {
    cs_main* m = cs_main::manager();
    return m ? component_on<cs_gui_title>(m->gui_title) : nullptr;
}

void click() { cs_sfx::f_gui_sfx("sfx_click"); }

// Back to the phone's home screen when the panel was opened from the phone, else to the title.
void back_from_panel(const char* phone_state, const engine::ref<engine::object>& phone) {
    // The id stored by f_activate is the record of where the panel was opened from, so gui_state
    // must still hold it when the panel closes.
    if (cs_main::gui_state == phone_state) {
        if (auto* p = component_on<cs_phone>(phone)) p->f_phone_reset();
        return;
    }
    if (cs_gui_title* title = title_menu()) title->f_title_menu();
}

}  // namespace

void cs_gui_btns::reset_statics() { swing_stop = false; }

// Linear interpolation between neighbouring keys, which must be in rising order of x because the
// first key not below t ends the search. With the default keys (0, 0) and (1, 1), t = 0.25 gives
// 0.25 and t = 3 gives 1. No keys at all gives 0.
float cs_gui_btns::curve_at(float t) const {
    if (curve.empty()) return 0.0f;
    if (t <= curve.front().x) return curve.front().y;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const engine::vec2 a = curve[i - 1], b = curve[i];
        if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
    }
    return curve.back().y;
}

// Slots count from 1 and the array from 0; a number other than 1 or 2 gives null.
const engine::texture* cs_gui_btns::slot_picture(int slot) const {
    return slot == 1 || slot == 2 ? previews_[slot - 1].get() : nullptr;
}

// The id becomes the interface state even when it matches no branch below; the panels then simply
// stay hidden.
void cs_gui_btns::f_activate(const std::string& id) {
    (void)statics_registered;
    engine::object& self = owner();
    self.set_active(true);
    cs_main::gui_state = id;
    // Looked up again at each activation. f_btn_a and f_btn_d ignore presses while the player or
    // their own image is missing, so the buttons stay dead until this has run.
    obj_player = engine::ref<engine::object>(world().find("obj_player"));
    btn_a = engine::ref<engine::object>(self.find_child("btn_left/gui_img"));
    btn_d = engine::ref<engine::object>(self.find_child("btn_right/gui_img"));

    // Everything is hidden before the branches run, so a panel left open under the previous id
    // cannot remain beside the new one.
    for (const char* name :
         {"btn_left", "btn_right", "screen", "gui_crayon", "gui_grades", "gui_controls"})
        set_active(self.find_child(name), false);
    set_active(gui_settings, false);
    set_active(gui_language, false);
    set_active(gui_save_load, false);

    if (id == "settings" || id == "phone_settings") {
        set_active(gui_settings, true);
        if (gui_settings) {
            ui::set_text(gui_settings->find_child("gui_header/gui_text"),
                         cs_message::f_gui_string("settings"));
            if (auto* s = gui_settings->get<cs_settings>()) s->f_update_sett();
        }
    } else if (id == "gui_controls") {
        set_active(self.find_child("gui_controls"), true);
    } else if (id == "phone_save" || id == "load") {
        show_save_load(id == "phone_save");
    } else if (id == "pc_screen") {
        show_update_notes();
    } else if (id == "100m") {
        set_active(self.find_child("btn_left"), true);
        set_active(self.find_child("btn_right"), true);
    } else if (id == "gui_btns") {
        set_active(self.find_child("btn_left"), true);
    } else if (id == "crayon") {
        engine::object* page = self.find_child("gui_crayon");
        set_active(page, true);
        if (auto* crayon = engine::component_on<cs_crayon>(page)) crayon->f_activate();
    } else if (id == "grades") {
        set_active(self.find_child("gui_grades"), true);
        f_grades_activate();
    }
}

// One panel serves both jobs: saving picks the header and which of its two buttons a slot shows.
// Both buttons are set at each opening, so nothing is left over from the other mode.
void cs_gui_btns::show_save_load(bool saving) {
    engine::object* panel = gui_save_load.get();
    if (!panel) return;
    panel->set_active(true);
    if (!saving)
        if (cs_main* m = cs_main::manager()) set_active(m->gui_tl.get(), true);
    ui::set_text(panel->find_child("gui_header/gui_text"),
                 upper_text(saving ? "savegame" : "loadgame"));
    for (int slot : {1, 2}) {
        const std::string s = "slot" + std::to_string(slot);
        set_active(panel->find_child(s + "/btn_save"), saving);
        set_active(panel->find_child(s + "/btn_load"), !saving);
        ui::set_text(panel->find_child(s + "/gui_header/gui_text"),
                     cs_save::f_check_save(slot) ? "SLOT " + std::to_string(slot) : "NO DATA");
        show_slot_picture(slot);
    }
}

// The preview stands on its own: a picture left behind by a lost slot still shows.
void cs_gui_btns::show_slot_picture(int slot) {
    runtime_ptr<engine::texture>& held = previews_[slot - 1];
    // Dropped before the file is read, so a missing preview, or one that does not decode, leaves
    // the slot empty. The image then gets no texture and an alpha of 0 instead of keeping the
    // earlier picture.
    held.reset();
    // The panel is not tested here: show_save_load calls this after it has made sure that the
    // panel exists.
    engine::object* img = gui_save_load->find_child("slot" + std::to_string(slot) + "/gui_img");
    if (const auto bytes = engine::data_folder::read_bytes(cs_save::preview_file(slot))) {
        auto tex = std::make_shared<engine::texture>(640, 360, engine::texture_format::rgb24, true);
        if (tex->load_image(*bytes)) held = tex;
    }
    if (auto* raw = component_on<engine::raw_image>(img)) raw->runtime_texture = held.shared();
    ui::set_alpha(img, held ? 1.0f : 0.0f);
}

void cs_gui_btns::show_update_notes() {
    engine::object* screen = owner().find_child("screen");
    set_active(screen, true);
    if (!screen || !xml_update) return;
    pugi::xml_document doc;
    if (!engine::xml::load(doc, xml_update->text, xml_update->path)) return;
    const pugi::xml_node item = doc.child("index").child("item");
    if (!item) return;
    std::string markup;
    for (pugi::xml_node c : item.children()) {
        // pugixml prints through a writer and may deliver a node in several chunks, hence the
        // append. The children keep their tags in the markup, and format_raw adds no indentation
        // or line breaks.
        struct sink : pugi::xml_writer {
            std::string* out;
            void write(const void* data, std::size_t size) override {
                out->append(static_cast<const char*>(data), size);
            }
        } w;
        w.out = &markup;
        c.print(w, "", pugi::format_raw);
    }
    ui::set_text(screen->find_child("gui_scroll_parent/gui_scroll_rect/Text"), markup);
}

void cs_gui_btns::f_grades_activate() {
    engine::object* table = owner().find_child("gui_grades");
    if (!table) return;
    const int w = cs_main::f_check_weekday();
    ui::set_text(table->find_child("gui_header/gui_text"), upper_text("grades"));
    ui::set_text(table->find_child("gui_name0"), cs_main::player.pname);
    for (int i = 1; i <= 3; ++i)
        ui::set_text(table->find_child("gui_name" + std::to_string(i)),
                     cs_main::girls[static_cast<std::size_t>(i)].name);

    std::vector<std::string> names = weekday_names();
    // Cut to six so that the names match the six grade rows built below.
    if (names.size() > 6) names.resize(6);
    std::string days;
    for (std::size_t i = 0; i < names.size(); ++i) days += (i ? "\n" : "") + names[i];
    ui::set_text(table->find_child("gui_weekdays"), days);

    // Builds one column of six rows and a total. Rows below w show their grade and later ones a
    // blank, while the total adds all six entries whatever w is. With w = 3 and grades 5, 4, 6, 0,
    // 0, 0 the column shows 5, 4, 6, three blank rows and 15/50点.
    auto column = [w](const std::array<int, 7>& grades) {
        std::string out;
        int sum = 0;
        for (int i = 0; i < 6; ++i) {
            out += (i < w ? std::to_string(grades[static_cast<std::size_t>(i)]) : " ") + "\n";
            sum += grades[static_cast<std::size_t>(i)];
        }
        return out + std::to_string(sum) + "/50点";
    };
    ui::set_text(table->find_child("gui_scores0"), column(cs_main::player.grades));
    for (int i = 1; i <= 3; ++i)
        ui::set_text(table->find_child("gui_scores" + std::to_string(i)),
                     column(cs_main::girls[static_cast<std::size_t>(i)].grades));
}

void cs_gui_btns::f_lang_btn() {
    click();
    set_active(gui_settings, false);
    set_active(gui_language, true);
    f_set_color();
}

void cs_gui_btns::f_set_color() {
    engine::object* list = gui_language.get();
    if (!list) return;
    ui::set_text(list->find_child("gui_lang_legend/gui_text"),
                 cs_message::f_gui_string("trincomplete"));
    for (engine::object* entry : list->children()) {
        engine::object* lang = entry->find_child("gui_lang");
        if (!lang) continue;
        engine::object* label = first_text_label(lang);
        // White goes on first, so the language chosen before loses its green when another is
        // picked.
        ui::set_text_colour(label, engine::colour::white);
        if (auto* p = lang->get<cs_plang>(); p && p->lang_code == cs_main::sett.lang)
            ui::set_text_colour(label, chosen_green);
    }
}

void cs_gui_btns::f_set_lang(engine::ref<engine::object> entry) {
    // The tapped object carries the entry, or is the list row holding it.
    auto* p = component_on<cs_plang>(entry);
    if (!p && entry)
        if (engine::object* lang = entry->find_child("gui_lang")) p = lang->get<cs_plang>();
    if (!p) return;
    // This changes the settings in memory. f_lang_save just leads back to the settings panel; it
    // is f_sett_save that calls the save component.
    cs_main::sett.lang = p->lang_code;
    cs_main::sett.langfull = p->language;
    f_set_color();
}

void cs_gui_btns::f_lang_save() {
    click();
    if (gui_settings)
        if (auto* s = gui_settings->get<cs_settings>()) s->f_update_sett();
    set_active(gui_settings, true);
    set_active(gui_language, false);
}

namespace {
// The title's main menu steps aside for a panel opened from the title.
void hide_title_menu() {
    if (cs_gui_title* title = title_menu()) title->f_title_hide();
}
}  // namespace

void cs_gui_btns::f_sett_btn() {
    click();
    set_active(gui_language, false);
    // An active phone means that the panel is being opened from it. The id chosen from this is
    // what back_from_panel compares on closing, and the title menu is hidden only in the other
    // case.
    const bool phone = gui_phone && gui_phone->active_in_hierarchy();
    if (!phone) hide_title_menu();
    f_activate(phone ? "phone_settings" : "settings");
    if (gui_settings)
        if (auto* s = gui_settings->get<cs_settings>()) s->f_update_sett();
}

void cs_gui_btns::f_sett_save() {
    click();
    if (cs_main* m = cs_main::manager())
        if (auto* save = m->owner().get<cs_save>()) save->f_save_sett();
    set_active(gui_language, false);
    set_active(gui_settings, false);
    back_from_panel("phone_settings", gui_phone);
}

void cs_gui_btns::f_save_load_btn() {
    // The same choice as in f_sett_btn, but here it also sets the mode: from the phone the panel
    // saves, from the title it loads.
    const bool phone = gui_phone && gui_phone->active_in_hierarchy();
    if (!phone) hide_title_menu();
    f_activate(phone ? "phone_save" : "load");
}

void cs_gui_btns::f_save_load_cancel() {
    click();
    set_active(gui_save_load, false);
    back_from_panel("phone_save", gui_phone);
}

// The image must not be empty; both callers test it first.
void cs_gui_btns::press(engine::ref<engine::object>& image) {
    if (auto* g = image->get<engine::graphic>()) g->colour = pressed_grey;
    start_routine(f_btn_reset(image));
}

// The ref is taken by value, since f_activate may reassign btn_a or btn_d during the wait. It is
// tested afterwards because the image may be gone by then.
engine::routine cs_gui_btns::f_btn_reset(engine::ref<engine::object> image) {
    co_await engine::wait_seconds{0.1f};
    if (image)
        if (auto* g = image->get<engine::graphic>()) g->colour = engine::colour::white;
}

void cs_gui_btns::f_btn_a() {
    // A press greys the button in any state but "disable", even where no action follows.
    if (!obj_player || !btn_a || cs_main::gui_state == "disable") return;
    press(btn_a);
    if (cs_main::gui_state == "100m")
        f_run_a();
    else if (cs_main::gui_state == "gui_btns")
        f_swing();
}

void cs_gui_btns::f_btn_d() {
    if (!obj_player || !btn_d || cs_main::gui_state == "disable") return;
    press(btn_d);
    if (cs_main::gui_state == "100m") f_run_d();
}

void cs_gui_btns::on_update() {
    if (engine::input::key_down("a")) f_btn_a();
    if (engine::input::key_down("d")) f_btn_d();
}

// Checks the partner rules for the seat, then, on the seesaw alone, starts a push by setting the
// target angle. On other seats a press can at most bring up a message.
void cs_gui_btns::f_swing() {
    engine::object* seat = cs_main::bench_spot.get();
    if (!seat) return;
    const int gf = cs_main::player.gfref;
    if (gf == no_partner && seat->name == "trigger_saw") {
        cs_message::f_gui_message("needsomebody");
        return;
    }
    // trigger_rhorse accepts a lone rider in any case, trigger_swing only while no partner is set.
    // With a partner set, that partner has to be in place as well.
    const bool alone_ok =
        seat->name == "trigger_rhorse" || (gf == no_partner && seat->name == "trigger_swing");
    if (!alone_ok) {
        bool partner_there = false;
        if (gf == pillow_partner) {
            // Any seat of the same name counts: the pillow sits on the other end.
            engine::object* pillow = world().find("pf_pillow");
            const auto* placed = component_on<cs_pillow>(pillow);
            partner_there = placed && placed->spot && placed->spot->name == seat->name;
        } else {
            partner_there = cs_chara::sit_state == posture::riding;
        }
        if (!partner_there) {
            cs_message::f_gui_message("needgf", cs_main::girls[static_cast<std::size_t>(gf)].name);
            return;
        }
    }
    if (!obj_player || seat->name != "trigger_saw") return;
    // The seat's yaw tells the two ends of the board apart. Below 90 degrees a push aims at +12
    // and needs the board level or tilted negative; above 90 it aims at -12 and needs the
    // opposite.
    const float yaw = seat->transform().euler_angles().y;
    if (yaw < 90.0f && saw_angle <= 0.0f)
        saw_angle_target = 12.0f;
    else if (yaw > 90.0f && saw_angle >= 0.0f)
        saw_angle_target = -12.0f;
    else
        return;  // still leaning the other way
    // Angle and target lie on opposite sides of level, or the angle is 0, so the sum of their
    // sizes is the whole way to travel: from -11 to 12 it is 23 degrees.
    swing_full = std::fabs(saw_angle) + 12.0f;
}

void cs_gui_btns::on_fixed_update() {
    // Clearing the target as well as the angle keeps the board from resuming the old push once
    // swing_stop is lifted; it takes a new press to move it.
    if (swing_stop && saw_angle_target != 0.0f) {
        saw_angle = 0.0f;
        saw_angle_target = 0.0f;
    }
    engine::object* seat = cs_main::bench_spot.get();
    if (!seat || seat->name != "trigger_saw" || swing_stop) return;
    // The speed follows the share of the way still left. With the default curve, a push from 0 to
    // 12 starts at 1.25, a step of 2.5 degrees; with 6 degrees left it is 0.625, a step of 1.25.
    // The fixed 0.35 avoids dividing by zero before a push has set swing_full.
    const float a =
        swing_full == 0.0f
            ? 0.35f
            : 1.25f * std::fabs(curve_at(std::fabs(saw_angle - saw_angle_target) / swing_full));
    if (saw_angle_target < 0.0f && saw_angle > saw_angle_target)
        saw_angle -= 2.0f * a;
    else if (saw_angle_target > 0.0f && saw_angle < saw_angle_target)
        saw_angle += 2.0f * a;

    // The board is the seat's grandparent. Its rotation is rebuilt from saw_angle with its own yaw
    // kept, so saw_angle is the true state and a tilt set elsewhere is overwritten.
    engine::object* board = seat->parent() ? seat->parent()->parent() : nullptr;
    if (board) {
        const float own_yaw = board->transform().euler_angles().y;
        board->transform().set_rotation(engine::euler(saw_angle, own_yaw, 0.0f));
    }

    const float yaw = seat->transform().euler_angles().y;
    // One press gives a push and a return. With the default curve the easing nears 12 without
    // quite getting there, so passing 11 counts as arrival. For a yaw of 0 the target goes from 12
    // to -12 at that point, and the board settles near -12, where f_swing accepts the next press.
    // Comparing the floats for equality works because the targets are assigned from the same
    // literals.
    if (yaw > 90.0f && saw_angle_target == -12.0f && saw_angle < -11.0f) {
        saw_angle_target = 12.0f;
        swing_full = std::fabs(saw_angle) + 12.0f;
    } else if (yaw <= 90.0f && saw_angle_target == 12.0f && saw_angle > 11.0f) {
        saw_angle_target = -12.0f;
        swing_full = std::fabs(saw_angle) + 12.0f;
    }
}

// A stride in the race belongs to the avatar's run force, which the avatar's body adds.
// Every tap of either button is one stride of the race.
void cs_gui_btns::f_run_a() {
    if (auto* body = component_on<cs_body>(obj_player)) body->f_run();
}
void cs_gui_btns::f_run_d() { f_run_a(); }

void cs_plang::f_set_stats() {
    // Stays "error" when gui_ref is empty or its object carries no cs_main.
    std::string stats = "error";
    if (engine::object* root = cs_main::gui_ref.get())
        if (auto* m = root->get<cs_main>()) stats = m->f_lang_stats(lang_code);
    ui::set_text(first_text_label(&owner()), language + " (" + stats + ")");
}

}  // namespace game
