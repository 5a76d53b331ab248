/*
 * Handles debug keys for screenshots, reports and cheats, and runs a white overlay with a zooming
 * caption. The keys work only while cs_main::debug is set; the overlay advances in on_fixed_update
 * regardless. gui_white_step ties its parts together: 0 raises the overlay, 1 brings the caption
 * in, 2 takes both away. f_white_wait moves it from 0 to 1 and, after a pause, to 2, and
 * f_white_begin sets it back to 0. Overlay and caption share tmp_col, so its alpha must be set
 * right before either is painted.
 */
#include "game/dialogue/cs_gui_dev.h"

#include <cstdint>
#include <sstream>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/data/data_folder.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/lookup.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/dialogue/cs_plang.h"
#include "game/dialogue/text_lookup.h"
#include "game/minigames/cs_book.h"

namespace game {
namespace {

using engine::object;

constexpr float fade_in_top = 0.9f;  // overlay opacity held while the caption shows
// At this rate the rise from 0 to 0.9 takes 90 steps, and so does the way back.
constexpr float fade_rate = 0.01f;   // opacity per physics step
constexpr float far_scale = 10.0f;   // the caption's scale when out of view
constexpr float caption_seconds = 5.0f;
// Opacities are summed in hundredths; within this of an end they snap to it, so float drift
// neither adds a step nor leaves a trace of the overlay.
constexpr float opacity_slack = 0.001f;
constexpr int full_aa = 8;  // samples of the rendered screenshot

engine::graphic* graphic_of(const engine::ref<object>& o) {
    return engine::component_on<engine::graphic>(o);
}

// The nodes are handles into doc, so the list is usable only while doc lives.
std::vector<pugi::xml_node> items_of(pugi::xml_document& doc) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node item : doc.child("index").children("item")) out.push_back(item);
    return out;
}

bool write_png(const engine::texture& pic) {
    const std::string name = cs_gui_dev::screenshot_name();
    const std::vector<std::uint8_t> png = pic.encode_png();
    if (png.empty() || !engine::data_folder::write_bytes(name, png)) {
        engine::log::warn("dev: the screenshot ", name, " could not be written");
        return false;
    }
    engine::log::info("dev: screenshot ", name, " (", pic.width(), " x ", pic.height(), ")");
    return true;
}

}  // namespace

std::string cs_gui_dev::screenshot_name() {
    return "qx_scr" + engine::format_float(engine::random::range(0.0f, 1000.0f)) + ".png";
}

void cs_gui_dev::on_start() {
    find_characters();
    tmp_col = engine::colour::white;
    tmp_col.a = gui_white_alpha;
    paint_overlay();
    // Scale 10 and opacity 0 belong together: on_fixed_update derives the caption's opacity as 1 -
    // scale / 10.
    gui_white_scale = far_scale;
    if (gui_white_text) gui_white_text->transform().set_local_scale(engine::vec3(gui_white_scale));
    tmp_col.a = 0.0f;
    paint_caption();
}

void cs_gui_dev::find_characters() {
    engine::world& w = world();
    obj_player = engine::ref<object>(w.find("obj_player"));
    obj_chara = engine::ref<object>(w.find("obj_chara"));
}

void cs_gui_dev::paint_overlay() const {
    if (auto* g = graphic_of(gui_white)) g->colour = tmp_col;
}

void cs_gui_dev::paint_caption() const {
    if (auto* g = graphic_of(gui_white_text)) g->colour = tmp_col;
}

void cs_gui_dev::on_update() {
    if (!cs_main::debug) return;
    namespace input = engine::input;
    if (input::key_down("f10")) start_routine(f_screenshot());
    if (input::key_down("f11")) start_routine(f_screenshot_render());
    if (input::key_down("f7")) f_lang_report();
    if (input::key_down("f2")) f_score_cheat();
    if (input::key_down("f6")) f_achievements_reset();
}

engine::routine cs_gui_dev::f_screenshot() {
    // After the frame has been drawn, so the file shows what the player saw.
    co_await engine::end_of_frame{};
    std::shared_ptr<engine::texture> shot =
        world().system<engine::render_system>().capture_screen();
    if (!shot) {
        engine::log::warn("dev: no screen to capture");
        co_return;
    }
    write_png(*shot);
}

// Draws the main camera once more into an off-screen target, so the picture's size comes from
// resWidth and resHeight and not from the window.
engine::routine cs_gui_dev::f_screenshot_render() {
    co_await engine::end_of_frame{};
    engine::camera* cam = engine::camera::main();
    if (!cam) {
        engine::log::warn("dev: no main camera to render");
        co_return;
    }
    // Checked before anything is allocated or the camera is touched, so a refusal leaves nothing
    // to undo.
    if (resWidth < 1 || resHeight < 1 || resWidth > max_side || resHeight > max_side) {
        engine::log::warn("dev: a rendered screenshot of ", resWidth, " x ", resHeight,
                          " is refused");
        co_return;
    }
    rt = std::make_shared<engine::render_texture>(resWidth, resHeight, 24);
    rt->anti_aliasing = full_aa;
    // Kept so that the camera can go back to its former target; otherwise it would go on drawing
    // into the off-screen one.
    const std::shared_ptr<engine::render_texture> before = cam->target_texture;
    cam->target_texture = rt.shared();
    cam->render();
    screenShot = std::make_shared<engine::texture>(resWidth, resHeight,
                                                   engine::texture_format::rgb24, false);
    // read_pixels takes its pixels from the active render target, so this has to come before it,
    // and after the camera has drawn.
    engine::render_texture::set_active(rt.get());
    screenShot->read_pixels(engine::pixel_rect{0, 0, resWidth, resHeight}, 0, 0);
    screenShot->apply();
    // Deactivated and detached from the camera before the release, so neither still refers to the
    // target when it goes.
    engine::render_texture::set_active(nullptr);
    cam->target_texture = before;
    rt->release();
    rt.reset();
    write_png(*screenShot);
    screenShot.reset();
}

// Builds a small index as text, with one item per list row that has a cs_plang on its gui_lang
// child or on the row itself, and writes it to the log.
void cs_gui_dev::f_lang_report() {
    cs_main* m = cs_main::manager();
    object* list = owner().find_child("gui_btns/gui_language");
    if (!m || !list) return;
    std::string report = "<index>";
    for (object* entry : list->children()) {
        object* lang = entry->find_child("gui_lang");
        if (!lang) continue;
        const auto* p = lang->get<cs_plang>();
        if (!p) p = entry->get<cs_plang>();
        if (!p) continue;
        report += "\n<item lang='" + p->lang_code + "'>" + m->f_lang_full(p->lang_code) + "</item>";
    }
    report += "\n</index>";
    engine::log::info(report);
}

void cs_gui_dev::f_score_cheat() {
    find_characters();
    const int ref = cs_main::player.gfref;
    // Without a partner there is no record to raise.
    if (ref < 1 || ref >= static_cast<int>(cs_main::girls.size())) {
        engine::log::warn("dev: no partner to raise the score of");
        return;
    }
    cs_main::girls[static_cast<std::size_t>(ref)].score += 50.0f;
}

void cs_gui_dev::f_achievements_reset() {
    find_characters();
    // Memory is cleared first. If neither the manager's object nor this one has a save component,
    // the cleared values stay unwritten.
    cs_main::sett.achievements.fill("0");
    cs_main* m = cs_main::manager();
    cs_save* save = m ? m->owner().get<cs_save>() : nullptr;
    if (!save) save = owner().get<cs_save>();
    if (save)
        save->f_save_sett();
    else
        engine::log::warn("dev: no save component to write the settings");
}

void cs_gui_dev::on_fixed_update() {
    if (gui_white_step == 0) {
        if (gui_white_alpha < fade_in_top - opacity_slack) {
            gui_white_alpha += fade_rate;
            if (gui_white_alpha > fade_in_top - opacity_slack) gui_white_alpha = fade_in_top;
            tmp_col.a = gui_white_alpha;
            paint_overlay();
        } else {
            // f_white_wait sets the step to 1 before its first wait, which closes this branch. As
            // long as the step stayed 0, each pass at full opacity would start another routine.
            start_routine(f_white_wait());
        }
    } else if (gui_white_step == 1) {
        // Nine steps take the scale from 10 to 1 while the opacity rises with it: 0.1 at scale 9,
        // 0.5 at 5 and 0.9 at 1.
        if (gui_white_scale > 1.0f) {
            gui_white_scale -= 1.0f;
            if (gui_white_text)
                gui_white_text->transform().set_local_scale(engine::vec3(gui_white_scale));
            tmp_col.a = 1.0f - gui_white_scale / far_scale;
            paint_caption();
        }
    } else if (gui_white_step == 2) {
        // The caption leaves during the first nine of the overlay's 90 steps, passing opacity 0.8
        // at scale 2 and reaching 0 at 10. Once the overlay's opacity is 0 this branch does
        // nothing until f_white_begin resets the step.
        if (gui_white_alpha > opacity_slack) {
            gui_white_alpha -= fade_rate;
            if (gui_white_alpha < opacity_slack) gui_white_alpha = 0.0f;
            tmp_col.a = gui_white_alpha;
            paint_overlay();
            if (gui_white_scale < far_scale) {
                gui_white_scale += 1.0f;
                if (gui_white_text)
                    gui_white_text->transform().set_local_scale(engine::vec3(gui_white_scale));
                tmp_col.a = 1.0f - gui_white_scale / far_scale;
                paint_caption();
            }
        }
    }
}

// The next caption is found from the label's present text, so the three follow one another in a
// ring and a different text stays as it is. Call this once step 2 has run out: the caption's scale
// is not reset here, and a wait still pending would set the step to 2 in the new round.
void cs_gui_dev::f_white_begin() {
    object* label = gui_white_text.get();
    if (engine::text* t = engine::component_on<engine::text>(label)) {
        if (t->value == "New hairstyle")
            t->value = "Backpacks";
        else if (t->value == "Backpacks")
            t->value = "Girlfriend's behaviors";
        else if (t->value == "Girlfriend's behaviors")
            t->value = "New hairstyle";
    }
    gui_white_alpha = 0.0f;
    gui_white_step = 0;
}

engine::routine cs_gui_dev::f_white_wait() {
    gui_white_step = 1;
    // The pause starts together with the zoom, so the five seconds include the steps that bring
    // the caption in.
    co_await engine::wait_seconds{caption_seconds};
    gui_white_step = 2;
}

// Adds a cz/text element to each kanji item, filled from the item at the same position in xml_tmp,
// and writes the result to data1.xml. The loaded list asset is not altered, as the merge works on
// a parsed copy.
bool cs_gui_dev::f_kanji() {
    cs_main* m = cs_main::manager();
    object* book_panel = m ? m->gui_book.get() : nullptr;
    const auto* book = engine::component_on<cs_book>(book_panel);
    if (!book || !book->xml_kanji || !xml_tmp) {
        engine::log::warn("dev: the kanji merge needs the kanji list and xml_tmp");
        return false;
    }
    pugi::xml_document kanji, extra;
    if (!kanji.load_string(book->xml_kanji->text.c_str()) ||
        !extra.load_string(xml_tmp->text.c_str())) {
        engine::log::warn("dev: a document of the kanji merge does not parse");
        return false;
    }
    std::vector<pugi::xml_node> list = items_of(kanji);
    const std::vector<pugi::xml_node> more = items_of(extra);
    // Items are paired by position alone, so a shorter list would leave kanji without a text;
    // surplus items are ignored.
    if (more.size() < list.size()) {
        engine::log::warn("dev: xml_tmp has ", more.size(), " items for ", list.size(),
                          " kanji; nothing merged");
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The nodes in list point into kanji, so appending to them changes the document saved
        // below.
        pugi::xml_node text = list[i].append_child("cz").append_child("text");
        text.text().set(text_lookup::inner_text(more[i]).c_str());
    }
    std::ostringstream out;
    kanji.save(out);
    if (!engine::data_folder::write_text("data1.xml", out.str())) {
        engine::log::warn("dev: data1.xml could not be written");
        return false;
    }
    return true;
}

engine::routine cs_gui_dev::f_360_canvas() {
    engine::camera* cam = engine::camera::main();
    object* canvas = cam ? cam->owner().find_child("360") : nullptr;
    if (!canvas) co_return;
    // A ref and not the raw pointer is kept across the wait, because the canvas may be destroyed
    // in those five seconds.
    const engine::ref<object> held(canvas);
    // Without a parent the canvas no longer follows the camera.
    canvas->set_parent(nullptr);
    co_await engine::wait_seconds{5.0f};
    if (object* c = held.get()) c->set_active(false);
}

engine::routine cs_gui_dev::f_time_counter() {
    // The loop has no exit of its own, so it counts for as long as the routine is kept running.
    for (;;) {
        co_await engine::wait_seconds{1.0f};
        ++seconds;
        engine::log::info("dev: ", seconds, " s");
    }
}

}  // namespace game
