// "savesett.dat" may have been edited by hand or cut short: reading it must never crash, and
// whatever it holds must be applied as values the engine supports.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "game/core/cs_save.h"
#include "game/core/cs_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        engine::log::set_console(false);
        return true;
    }();
    (void)ready;
    game::settings s;
    const bool read = game::cs_save::read_settings({reinterpret_cast<const char*>(data), size}, s);
    if (!read && s.lang != "en") __builtin_trap();  // a failed read leaves the defaults
    const int aa = game::cs_settings::applied_aa(s.aa);
    if (aa != 0 && aa != 2 && aa != 4 && aa != 8) __builtin_trap();
    const float sens = game::cs_settings::applied_sensitivity(s.sensitivity);
    if (!(sens >= 0.5f && sens <= 2.0f)) __builtin_trap();
    // What was read is held to the ranges the labels and the camera take.
    if (s.scroll < 0 || s.scroll > 2 || s.aratio < 0 || s.aratio > 2 || s.aa < 0 || s.aa > 8 ||
        !(s.sensitivity >= 0.5f && s.sensitivity <= 2.0f) || s.lang.size() > 16 * 4)
        __builtin_trap();
    return 0;
}
