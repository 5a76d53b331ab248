// Slot files come from disk and may be anything: cut short, damaged, from another device or
// another program. Reading one must never crash and must leave every record usable.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/text.h"
#include "engine/data/device_id.h"
#include "game/core/aes.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/core/save_cipher.h"

namespace {

// Every index the game makes from a loaded record stays in range, and no counter is so near
// the int's end that the game's own steps (a night, a wage) could overflow it.
void check_usable() {
    const auto& p = game::cs_main::player;
    if (p.gfref < 0 || p.gfref > 9 || p.mode < 0 || p.mode > 2) __builtin_trap();
    if (p.daycount < 0 || p.daycount > 999'999 || p.stamina < 0 || p.stamina > 20) __builtin_trap();
    if (p.money < -999'999'999 || p.money > 999'999'999 || p.rent < 0) __builtin_trap();
    if (engine::utf8_length(p.pname) > game::name_length) __builtin_trap();
    for (const auto& g : game::cs_main::girls)
        if (engine::utf8_length(g.name) > game::name_length || g.remfood.size() > 5 ||
            g.kisses < 0 || g.kisses > 1'000'000)
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        engine::log::set_console(false);
        engine::set_device_id_for_tests("0f1e2d3c-4b5a-4697-a8b9-c0d1e2f30415");
        return true;
    }();
    (void)ready;
    engine::statics::reset_all();
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // As the plain text after the cipher, and as a file through the cipher.
    game::cs_save::read_save_text(input);
    check_usable();
    engine::statics::reset_all();
    if (auto text = Common::Cryptography::AES::Decrypt(input, game::cs_save::password(),
                                                       game::save_cipher::salt(),
                                                       game::save_cipher::vector()))
        game::cs_save::read_save_text(*text);
    check_usable();
    // Whatever was read writes out again.
    (void)game::cs_save::save_text();
    return 0;
}
