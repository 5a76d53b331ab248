#include "game/core/cs_save.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/data/crypto.h"
#include "engine/data/data_folder.h"
#include "engine/data/device_id.h"
#include "engine/scene/lookup.h"
#include "engine/scene/object.h"
#include "game/core/aes.h"
#include "game/core/codes.h"
#include "game/core/cs_main.h"
#include "game/core/save_cipher.h"
#include "game/core/save_format.h"
#include "game/dialogue/cs_gui_btns.h"
#include "game/dialogue/cs_message.h"
#include "game/dialogue/cs_phone.h"
#include "game/town/cs_cafe.h"

namespace game {
namespace {

using Common::Cryptography::AES;

// The roster and rack rebuilds are the manager's; they use none of its scene fields, so a
// spare instance serves when no interface root is up (the fuzzer, bare tests).
template <class F>
void with_manager(F&& f) {
    if (cs_main* m = cs_main::manager()) {
        f(*m);
    } else {
        cs_main spare;
        f(spare);
    }
}

// What an editor may do to a file it opened and saved unchanged: a byte-order mark in front,
// a line break (LF or CRLF) behind. Spaces stay: in a slot they stand for "+".
std::string_view as_written(std::string_view text, std::string_view trailing) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.starts_with(bom)) text.remove_prefix(bom.size());
    const std::size_t end = text.find_last_not_of(trailing);
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string slot_name(const char* prefix, int slot, const char* ext) {
    return prefix + std::to_string(slot) + ext;
}

}  // namespace

std::string cs_save::slot_file(int slot) { return slot_name("savedata", slot, ".dat"); }

std::string cs_save::preview_file(int slot) { return slot_name("tuzk_preview", slot, ".png"); }

std::string cs_save::digest_file(int slot) { return slot_name("savedata", slot, ".sum"); }

std::string cs_save::digest_of(std::string_view text) {
    return engine::crypto::to_hex(engine::crypto::sha256(engine::crypto::as_bytes(text)));
}

std::string cs_save::password() {
    std::string id = engine::device_id();
    std::erase(id, '-');
    return id;
}

bool cs_save::f_save_data(std::string_view save_data, std::string_view filename) {
    if (engine::data_folder::write_text(filename, save_data)) return true;
    engine::log::error("save: could not write ", filename);
    return false;
}

std::optional<std::string> cs_save::f_load_data(std::string_view filename) {
    return engine::data_folder::read_text(filename);
}

bool cs_save::f_check_save(int slot) { return engine::data_folder::exists(slot_file(slot)); }

std::string cs_save::save_text() {
    using save_format::write;
    std::string text = write(cs_main::player);
    text += '\n';
    text += write(cs_main::chara);
    text += '\n';
    // During the cafe shift the bag holds the cafe's cookware; the player's own bag is saved.
    if (const cs_cafe::bag* own = cs_cafe::player_bag()) {
        cstored kept = cs_main::storage;
        kept.inventory = *own;
        text += write(kept);
    } else {
        text += write(cs_main::storage);
    }
    for (const gstats& g : cs_main::girls) {
        text += '\n';
        text += write(g);
    }
    return text;
}

cs_save::load_result cs_save::read_save_text(std::string_view text) {
    const std::vector<std::string> lines = engine::split(text, '\n');

    using save_format::racks_state;
    if (!save_format::read(lines[0], cs_main::player)) return load_result::bad_line;

    // Line 2, the companion, has no fields and is never read.
    if (lines.size() < 3) return load_result::bad_line;
    racks_state racks = racks_state::absent;
    if (!save_format::read(lines[2], cs_main::storage, racks)) return load_result::bad_line;

    for (std::size_t k = 0; k < cs_main::girls.size() && k + 3 < lines.size(); ++k)
        if (!save_format::read(lines[k + 3], cs_main::girls[k])) return load_result::bad_line;

    // A list too short to hold the fourth rack is a damaged line, as it always was; racks
    // that are null or missing past it are fresh racks already.
    if (racks == racks_state::too_few) return load_result::bad_line;
    if (racks == racks_state::absent) with_manager([](cs_main& m) { m.f_racks_clear(); });

    bool roster_gone = false;
    for (std::size_t i = 1; i <= 5; ++i) roster_gone |= cs_main::girls[i].name == "Nobody";
    if (roster_gone) {
        with_manager([](cs_main& m) { m.f_girls_clear(); });
        // The created girl survives the rebuild.
        if (lines.size() >= slot_lines) save_format::read(lines[12], cs_main::girls[created_girl]);
    }

    f_update_names();
    return load_result::loaded;
}

bool cs_save::read_settings(std::string_view text, settings& out) {
    return save_format::read(text, out);
}

void cs_save::f_save_game(int slot) {
    cs_main* m = cs_main::manager();
    cs_phone* phone = m ? engine::component_on<cs_phone>(m->gui_phone) : nullptr;
    // A missing picture is no reason to lose the game.
    if (!phone || !phone->f_save_preview(preview_file(slot)))
        engine::log::warn("save: no preview written for slot ", slot);

    const std::string text = save_text();
    const std::optional<std::string> cipher =
        AES::Encrypt(text, password(), save_cipher::salt(), save_cipher::vector());
    if (!cipher) {
        engine::log::error("save: could not encipher slot ", slot);
        return;
    }
    // The old digest goes first: a save cut short anywhere leaves a slot without one (read
    // unchecked) rather than a new slot beside an old digest.
    const std::string digest = digest_file(slot);
    if (engine::data_folder::exists(digest) && !engine::data_folder::remove(digest)) {
        engine::log::error("save: could not replace ", digest);
        return;
    }
    if (!f_save_data(*cipher, slot_file(slot))) return;
    if (!engine::data_folder::write_text(digest, digest_of(text)))
        engine::log::warn("save: slot ", slot, " is saved without its digest");

    if (cs_main::gui_state == "phone_save") {
        if (auto* btns = m ? engine::component_on<cs_gui_btns>(m->gui_btns) : nullptr)
            btns->f_save_load_cancel();
        cs_message::f_gui_req("saved", 1);
    }
}

cs_save::load_result cs_save::f_load_slot(int slot) {
    const std::optional<std::string> file = f_load_data(slot_file(slot));
    if (!file) {
        engine::log::warn("save: slot ", slot, " cannot be read");
        return load_result::unreadable;
    }
    const std::optional<std::string> text = AES::Decrypt(
        as_written(*file, "\r\n"), password(), save_cipher::salt(), save_cipher::vector());
    if (!text) {
        engine::log::warn("save: slot ", slot, " is not a save file");
        return load_result::unreadable;
    }
    // Checked before any record changes. Without a digest the slot reads as it always did.
    if (const std::optional<std::string> digest = f_load_data(digest_file(slot))) {
        if (as_written(*digest, " \t\r\n") != digest_of(*text)) {
            engine::log::warn("save: slot ", slot, " does not match its digest; it is damaged");
            return load_result::altered;
        }
    }
    const load_result r = read_save_text(*text);
    if (r != load_result::loaded) engine::log::warn("save: slot ", slot, " is damaged");
    return r;
}

bool cs_save::f_load_game(int slot) { return f_load_slot(slot) == load_result::loaded; }

void cs_save::f_save_delete() {
    if (slot_active == 0) return;
    for (const std::string& name :
         {preview_file(slot_active), slot_file(slot_active), digest_file(slot_active)})
        if (engine::data_folder::exists(name)) engine::data_folder::remove(name);

    cs_main* m = cs_main::manager();
    if (cs_main::gui_state == "phone_save") {
        if (auto* btns = m ? engine::component_on<cs_gui_btns>(m->gui_btns) : nullptr)
            btns->f_save_load_cancel();
    } else if (m) {
        m->f_close_all();
    }
    cs_message::f_gui_req("deleted", 1);
}

void cs_save::f_save_sett() {
    f_update_names();
    cs_main::sett.firstrun = 1;
    f_save_data(save_format::write(cs_main::sett), settings_file);
}

void cs_save::f_load_sett() {
    if (engine::data_folder::exists(settings_file)) {
        const std::optional<std::string> text = f_load_data(settings_file);
        if (!text || !read_settings(*text, cs_main::sett))
            engine::log::warn("save: the settings file does not read; keeping the defaults");
    }
    f_update_names();
}

void cs_save::f_update_names() {
    static constexpr std::pair<int, const char*> keys[] = {
        {1, "ririka"}, {2, "anette"}, {3, "kyoko"},     {4, "yuki"},
        {5, "elke"},   {6, "laika"},  {8, "dakimakura"}};
    for (const auto& [girl, key] : keys)
        cs_main::girls[static_cast<std::size_t>(girl)].name = cs_message::f_gui_string(key);
}

}  // namespace game
