// The item info box of the inventory cells and shop buttons, and the 3D detail view of an
// item held up in front of the camera.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/text.h"
#include "engine/data/data_folder.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/model_objects.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/resource/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/avatar/camera_mode.h"
#include "game/avatar/cs_camera.h"
#include "game/core/codes.h"
#include "game/core/cs_gui_title.h"
#include "game/core/cs_main.h"
#include "game/core/item_value.h"
#include "game/core/manager_helpers.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/text_lookup.h"
#include "game/dialogue/ui_bridge.h"
#include "game/items/cs_inv_cell.h"
#include "game/items/cs_shop_btn.h"

namespace game {

namespace {

// Counted before the "..." is added, so the shown text can reach 83 bytes.
constexpr std::size_t max_written_text = 80;  // bytes of a written text shown in the box
const engine::colour default_item_colour{106.0f / 255.0f, 106.0f / 255.0f, 106.0f / 255.0f, 1.0f};

// The search goes on behind the inserted text, so a replacement that contains the searched word is
// not replaced again and the loop ends. An empty search word would match at each position and
// never finish, so it must not be passed.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Cut to at most n bytes without splitting a UTF-8 character.
std::string cut_utf8(const std::string& s, std::size_t n) {
    // s[n] is the first byte to be dropped, and it exists because the size is above n. While it is
    // a continuation byte (10xxxxxx), the cut would fall inside a character, so n moves back. With
    // n = 80 and a two-byte character at bytes 79 and 80, the result is 79 bytes long.
    if (s.size() <= n) return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// The callers read an empty result as "the item names none", for files, textures, materials and
// colours alike.
std::string child_text(pugi::xml_node item, const char* name) {
    return text_lookup::inner_text(item.child(name));
}

engine::colour item_colour(const std::string& html) {
    // An absent colour and one that cannot be parsed both give the default grey, so a bad value in
    // an item document never stops the view.
    if (html.empty()) return default_item_colour;
    return engine::parse_html_colour(html).value_or(default_item_colour);
}

void set_layer_deep(engine::object& o, int layer) {
    o.set_layer(layer);
    for (engine::object* c : o.children()) set_layer_deep(*c, layer);
}

template <class T>
std::shared_ptr<T> own_copy(const std::shared_ptr<const T>& shared) {
    // Loaded resources are shared and const, while the detail view recolours and retextures its
    // materials. The copy keeps those changes off other users of the same resource; null stays
    // null.
    return shared ? std::make_shared<T>(*shared) : nullptr;
}

// A content resource the item names; a missing one is logged and reads as none.
template <class T>
std::shared_ptr<const T> item_resource(const std::string& path, const char* what) {
    // An empty path is normal and passes without a log line. A path that is_safe_path refuses is
    // never loaded and gets the same warning as a missing one.
    if (path.empty()) return nullptr;
    std::shared_ptr<const T> r =
        engine::resources::is_safe_path(path) ? engine::resources::load<T>(path) : nullptr;
    if (!r) engine::log::warn("detail view: ", what, " '", path, "' is missing");
    return r;
}

// The item's 3D object from the path its document names: a template object, else a model.
engine::object* make_item_object(engine::world& w, const std::string& path, const engine::vec3& at,
                                 const engine::quat& turn) {
    if (path.empty() || !engine::resources::is_safe_path(path)) return nullptr;
    // A .json at the path settles it: if that template fails to load, the result is null and no
    // model is tried.
    if (engine::resources::locate(path, {".json"})) {
        engine::object* tmpl = engine::resources::load_template(path);
        return tmpl ? w.instantiate(*tmpl, at, turn) : nullptr;
    }
    if (auto m = engine::resources::load<engine::model>(path)) {
        engine::object& o = engine::build_model_objects(w, *m);
        o.transform().set_position_and_rotation(at, turn);
        return &o;
    }
    return nullptr;
}

// The name with the item's state: freshness or charge, the pillow partner's name, servings.
std::string decorated_title(std::string title, const std::string& category, int field1, int field2,
                            bool pillow_in_hand) {
    // Categories 907, 903 and those starting with 3 show field1, so 60 adds "(60%)". The default
    // of -1 for values without fields adds nothing. The pillow branch replaces the whole title,
    // where the others append to it.
    if ((category == "907" || category == "903" || category.rfind('3', 0) == 0) && field1 >= 0)
        title += " <color='#FFF800FF'>(" + std::to_string(field1) + "%)</color>";
    else if (pillow_in_hand)
        title = " <color='#FF98B4FF'>" + cs_main::girls[pillow_partner].name + "</color>";
    // For 322 a field2 of 7 reads "[5/5]" and 0 shows no bracket at all. For 909 the number is
    // shown as it is; f_details uses the same field2 to pick the photo's file.
    if (category == "322" && field2 > 0)
        title += " <color='#85FF35FF'>[" + std::to_string(std::clamp(field2, 0, 5)) + "/5]</color>";
    else if (category == "909")
        title += " <color='#85FF35FF'>[" + std::to_string(field2) + "/5]</color>";
    return title;
}

// The locked score, the player's own writing, or the item's description.
std::string infobox_text(int lock, const std::string& category, const std::string& written,
                         pugi::xml_node desc_node) {
    std::string desc;
    if (lock > 2) {
        const std::string locked = cs_message::f_gui_string("scorelock");
        desc = locked.find("[[]]") != std::string::npos
                   ? cs_message::insert_option(locked, std::to_string(lock))
                   : "?????";
    } else if ((category == "905" || category == "909") && !written.empty()) {
        desc = " <color='#FFFC96FF'>" + written + "</color>";
    } else {
        desc = desc_node ? text_lookup::inner_text(desc_node)
                         : cs_message::f_gui_string("deleteditem");
    }
    // Runs after the branches above, so it also reaches the player's own writing. The match is
    // case-sensitive, hence one pair for the capital and one for the small letter.
    if (cs_message::ios_build) {
        replace_all(desc, "Velnor", "Dorva");
        replace_all(desc, "velnor", "dorva");
    }
    return desc;
}

}  // namespace

void cs_main::f_infobox(engine::object* cell_ref) {
    // Stands when cell_ref is null or has neither component. At five characters it is below the
    // length at which fields are read.
    std::string value = "00000";
    engine::vec2 info_pos{0.0f};
    int lock = 0;
    bool hand_cell = false;
    engine::object* cell_img = nullptr;
    if (const auto* cell = engine::component_on<cs_inv_cell>(cell_ref)) {
        value = cell->cell_value;
        info_pos = cell->info_pos;
        lock = cell->cell_lock;
        // The emptiness test comes first because the slot list is indexed right after it.
        hand_cell = !cell->cell_slot.empty() && cell->cell_slot[0] == "900";
    } else if (const auto* btn = engine::component_on<cs_shop_btn>(cell_ref)) {
        value = btn->cell_value;
        info_pos = btn->info_pos;
    }
    if (cell_ref) cell_img = cell_ref->find_child("cell_img");

    const std::string category(item_value::category(value));
    const std::string uid(item_value::uid(value));
    int field1 = -1, field2 = -1;
    std::string written;
    // A shorter value is a bare uid, so both fields stay -1 and the text stays empty.
    if (value.size() >= 6) {
        field1 = item_value::field(value, 1, -1);
        field2 = item_value::field(value, 2, -1);
        written = item_value::text(value);
        if (written.size() > max_written_text)
            written = cut_utf8(written, max_written_text) + "...";
    }

    const std::string& lang = lang_code();
    xpath_lang = lang == "en" ? std::string() : lang + "/";
    pugi::xml_node item;
    // Item documents compare uids as numbers, as "/index/item[uid=30001]" does.
    if (item_value::is_uid(uid))
        item = index(item_document(uid)).find_number(engine::parse_int_or(uid, -1));
    pugi::xml_node level = xpath_lang.empty() ? item : item.child(lang.c_str());
    pugi::xml_node name_node = level.child("name");
    pugi::xml_node desc_node = level.child("text");
    // Name and text fall back together, and only when the translated name is missing. A
    // translation with a name but no text therefore keeps its name and shows "deleteditem".
    if (!name_node && lang != "en") {
        name_node = item.child("name");
        desc_node = item.child("text");
    }
    std::string title = name_node ? text_lookup::inner_text(name_node) : "?????";

    // All three parts are needed: the pillow in any other cell, or with another partner, gets the
    // ordinary box.
    const bool pillow_in_hand = category == "902" && player.gfref == pillow_partner && hand_cell;
    title = decorated_title(title, category, field1, field2, pillow_in_hand);

    const std::string desc = infobox_text(lock, category, written, desc_node);

    ui::set_text(info_title.get(), title);
    ui::set_text(info_desc.get(), desc);
    if (auto* img = engine::component_on<engine::image>(info_img)) {
        const auto* from = engine::component_on<engine::image>(cell_img);
        // The icon is taken from the cell itself. Without one the image is made fully transparent,
        // so no blank square shows.
        img->sprite = from ? from->sprite : std::string();
        img->set_alpha(img->sprite.empty() ? 0.0f : 1.0f);
    }
    // The box joins the cell's parent before it is placed, as the position is relative to that
    // parent. The limits then depend on the side: x = 40 stays 40 under "parent_right" but becomes
    // 150 elsewhere, and y = -100 becomes -200 on both.
    if (engine::object* box = gui_infobox.get()) {
        engine::object* parent = cell_ref ? cell_ref->parent() : nullptr;
        if (parent) box->set_parent(parent, false);
        const bool right = parent && parent->name == "parent_right";
        info_pos.x = std::clamp(info_pos.x, right ? 0.0f : 150.0f, right ? 480.0f : 1024.0f);
        info_pos.y = std::clamp(info_pos.y, -450.0f, -200.0f);
        ui::set_anchored_position(box, info_pos);
    }

    // The pillow in hand opens through f_cinv_btn, so neither the box nor the detail view is
    // shown.
    if (pillow_in_hand) {
        f_cinv_btn();
        return;
    }
    // zoom_allow mixes both kinds of entry: a category admits all its items, a uid just the one.
    const bool zoomable =
        std::find(zoom_allow.begin(), zoom_allow.end(), category) != zoom_allow.end() ||
        std::find(zoom_allow.begin(), zoom_allow.end(), uid) != zoom_allow.end();
    // f_details comes last in the condition because it changes the camera and the panels; the
    // cheaper tests must pass first. When it returns false, the plain box below is shown.
    if (zoomable && desc_node && gui_state != "shop" &&
        f_details(item, category, field2, title, desc, written))
        return;
    if (engine::object* box = gui_infobox.get()) {
        box->set_active(true);
        box->set_as_last_sibling();
    }
}

bool cs_main::f_details(pugi::xml_node item, std::string_view category, int photo,
                        const std::string& title, const std::string& desc,
                        const std::string& text) {
    // Without a camera the view is laid out from the origin, looking along +z.
    cs_camera* cam = world().find_component<cs_camera>();
    engine::object* cam_obj = cam ? &cam->owner() : nullptr;
    const engine::vec3 cam_pos = cam_obj ? cam_obj->transform().position() : engine::vec3(0.0f);
    const engine::vec3 cam_forward =
        cam_obj ? cam_obj->transform().forward() : engine::vec3(0.0f, 0.0f, 1.0f);
    const engine::vec3 cam_euler =
        cam_obj ? engine::to_euler(cam_obj->transform().rotation()) : engine::vec3(0.0f);

    // Without its model there is nothing to hold up: the caller shows the plain box.
    const std::string file = child_text(item, "file");
    // Created with the camera's yaw and roll but no pitch, so the item starts upright even if the
    // player is looking down.
    engine::object* obj =
        make_item_object(world(), file, cam_pos, engine::euler(0.0f, cam_euler.y, cam_euler.z));
    if (!obj) {
        engine::log::warn("detail view: the model '", file, "' of item ", child_text(item, "uid"),
                          " is missing");
        return false;
    }
    // The previous item is removed only now that the new one exists, so a missing model leaves the
    // earlier view untouched.
    if (action_details) world().destroy(action_details.get());
    action_details.reset();
    engine::set_active(gui_money.get(), false);
    if (cam) cam->f_camera_lock(camera_mode::item_details, {});

    const bool is_photo = category == "909";
    const std::string tex = child_text(item, "tex"), tex2 = child_text(item, "tex2"),
                      mat = child_text(item, "mat"), mat2 = child_text(item, "mat2");
    const engine::colour colour1 = item_colour(child_text(item, "color"));
    const engine::colour colour2 = item_colour(child_text(item, "color2"));
    engine::renderer* r = obj->get_in_children<engine::renderer>(true);
    if (r) {
        std::vector<std::shared_ptr<engine::material>> mats = r->materials();
        // Decides whether slot 1 is used. Each later access to mats[1] rests on a non-empty mat2
        // or tex2 or on a photo, and each of these makes second true and the list at least two
        // long. A model with more slots keeps them.
        const bool second = !mat2.empty() || !tex2.empty() || is_photo;
        mats.resize(std::max<std::size_t>(mats.size(), second ? 2 : 1));
        // The general material goes in first and one named by the item replaces it, so a named
        // material that fails to load still leaves this one in place.
        if (mat_item) mats[0] = std::make_shared<engine::material>(*mat_item);
        if (!mat.empty())
            if (auto m = own_copy(item_resource<engine::material>(mat, "material"))) mats[0] = m;
        if (!mat2.empty())
            if (auto m = own_copy(item_resource<engine::material>(mat2, "material"))) mats[1] = m;
        // A photo takes mat_item2 even if the item names a mat2. Otherwise it is used when there
        // is a second texture but no material to carry it.
        if (((!tex2.empty() && mat2.empty()) || is_photo) && mat_item2)
            mats[1] = std::make_shared<engine::material>(*mat_item2);
        // Fills the slots nobody has set, as the colour and texture calls below dereference them.
        for (auto& m : mats)
            if (!m) m = std::make_shared<engine::material>();
        mats[0]->set_color(colour1);
        if (second) mats[1]->set_color(colour2);
        if (auto t = item_resource<engine::texture>(tex, "texture")) mats[0]->set_main_texture(t);
        if (auto t = item_resource<engine::texture>(tex2, "texture")) mats[1]->set_main_texture(t);
        if (is_photo) {
            // The photo itself, when it is still on the device; an empty frame otherwise.
            const std::string name = "tuzk_scr0" + std::to_string(photo) + ".png";
            // Stays null when the file cannot be read, which gives the empty frame. Photo 3 is
            // read from "tuzk_scr03.png". The picture is set after tex2 and so replaces it.
            std::shared_ptr<engine::texture> picture;
            if (auto bytes = engine::data_folder::read_bytes(name))
                picture = engine::texture::decode(*bytes, engine::texture_format::rgb24);
            mats[1]->set_main_texture(picture);
        }
        r->set_materials(std::move(mats));
    }
    // Enlarged before the bounds are taken, so the viewing distance below allows for the larger
    // size.
    if (is_photo) obj->transform().set_local_scale(obj->transform().local_scale() * 3.0f);

    // Half a turn from the camera's yaw: a camera at 30 degrees gives a target of 210. The sum is
    // not wrapped, so 200 gives 380.
    cs_camera::details_x_target = cam_euler.y + 180.0f;
    cs_camera::details_y_target = cam_euler.x;

    // Pushed far down and not deactivated, so the inventory stays open; x is kept.
    if (gui_inv) {
        const engine::vec2 at = ui::anchored_position(gui_inv.get());
        ui::set_anchored_position(gui_inv.get(), {at.x, -2048.0f});
    }
    if (gui_state == "achievements")
        if (auto* title_screen = engine::component_on<cs_gui_title>(gui_title))
            title_screen->f_achievements_hide();
    if (engine::object* view = gui_details.get()) {
        view->set_active(true);
        ui::set_text(view->find_child("gui_title/gui_text"), title);
        ui::set_text(view->find_child("gui_desc/gui_text"), desc);
        engine::set_active(view->find_child("gui_desc"), true);
    }
    engine::object* overlay = cam_obj ? cam_obj->find_child("camera_overlay") : nullptr;
    engine::set_active(overlay, true);

    set_layer_deep(*obj, 16);
    ui::set_text(obj->find_child("scale/canvas"), text);

    // World bounds are read while the object still stands where it was created. Without a renderer
    // the extents are zero.
    const engine::bounds b =
        r ? r->world_bounds() : engine::bounds{obj->transform().position(), engine::vec3(0.0f)};
    // The pivot is put at the centre of the bounds before the object is attached with its world
    // pose kept, so the item turns about its middle and not about the model's own origin.
    engine::object& pivot = world().create("pivot");
    pivot.transform().set_position(b.center);
    obj->set_parent(&pivot, true);
    // Moving the pivot carries the item along. The distance grows with its size: extents of (0.1,
    // 0.2, 0.2) have length 0.3, giving 0.3 * 1.8 + 0.6 = 1.14. The 0.6 keeps even a tiny item off
    // the camera.
    pivot.transform().set_position(cam_pos + cam_forward * (glm::length(b.extents) * 1.8f + 0.6f));
    if (overlay) pivot.set_parent(overlay, true);
    // Holds the pivot, not the item, so that f_restore_all or the next f_details can remove both
    // through it.
    action_details = engine::ref<engine::object>(&pivot);
    return true;
}

}  // namespace game
