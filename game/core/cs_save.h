#pragma once
// The two save slots and the settings file, on the interface root next to cs_main. A slot is
// the manager's records as thirteen compact JSON lines (player, companion, stored things, girls
// 0 to 9) enciphered with AES and kept as one Base64 line in "savedata<slot>.dat"; the phone
// writes the slot's preview picture with it. Beside it "savedata<slot>.sum" holds the SHA-256
// of the plain text (lower-case hex): a damaged slot whose text still parses is caught by it,
// while a slot without one (older saves) loads as it always did. The settings record lives in
// "savesett.dat" as plain JSON. Files go through the data folder, whole, by temporary file and
// rename.
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/core/records.h"

namespace game {

class cs_main;

class cs_save : public engine::component {
public:
    // How a slot load ended. unreadable: missing, too large, not Base64 or not whole cipher
    // blocks; no record was touched. altered: the text is not the one its digest was made of;
    // no record was touched. bad_line: a line did not parse as its record; the records before
    // it stay replaced.
    enum class load_result { loaded, unreadable, altered, bad_line };

    int slot_active = 0;  // the slot a pending delete request concerns

    static constexpr int slot_lines = 13;

    // Writes the text as the whole file; false when it could not be written.
    bool f_save_data(std::string_view save_data, std::string_view filename);
    // The whole text of the file, or nullopt when it is missing or unreadable.
    static std::optional<std::string> f_load_data(std::string_view filename);

    // The slot buttons of the save panel.
    void f_save_game(int slot);
    // True when every line present was read. False also for a slot that cannot be read at all
    // or does not match its digest, which changes nothing; the continue action shows "badsave"
    // for any of these.
    bool f_load_game(int slot);
    load_result f_load_slot(int slot);
    void f_save_delete();
    static bool f_check_save(int slot);

    void f_save_sett();
    void f_load_sett();

    static std::string slot_file(int slot);     // "savedata<slot>.dat"
    static std::string preview_file(int slot);  // "tuzk_preview<slot>.png"
    static std::string digest_file(int slot);   // "savedata<slot>.sum"
    static constexpr const char* settings_file = "savesett.dat";

    // The plain text of a slot from the manager's records, and its reading back onto them
    // (the slot reader without the file and the cipher: tests and the fuzzer use it).
    static std::string save_text();
    static load_result read_save_text(std::string_view text);
    // The settings file's text onto a fresh record, member by member: a member of the wrong
    // type keeps its default (and is logged), the others are kept. False (and `out` untouched)
    // when the text is not a JSON object.
    static bool read_settings(std::string_view text, settings& out);
    // The digest kept beside a slot for its plain text.
    static std::string digest_of(std::string_view text);

    // The device's identifier with every "-" removed: the cipher's password. Never logged.
    static std::string password();

private:
    static void f_update_names();
};

}  // namespace game
