/*
 * Splits one compile-time setting into the salt and vector texts that the two accessors return.
 * The split and its checks are constant expressions, so a malformed setting stops the build
 * instead of failing at run time.
 */
#include "game/core/save_cipher.h"

namespace game::save_cipher {
namespace {

#ifdef TUZK_SAVE_CIPHER
constexpr std::string_view setting = TUZK_SAVE_CIPHER;
#else
constexpr std::string_view setting = "48203917:k4w9m2x7c1v8b3n6";
#endif

constexpr bool digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

constexpr bool lower_alnum(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// A setting of fewer than nine characters already fails to compile at substr(9).
constexpr std::string_view salt_text = setting.substr(0, 8);
constexpr std::string_view vector_text = setting.substr(9);

static_assert(setting.size() == 25 && setting[8] == ':' && digits(salt_text) &&
                  lower_alnum(vector_text),
              "TUZK_SAVE_CIPHER must be <8 digits>:<16 lower-case letters or digits>");

}  // namespace

std::string_view salt() { return salt_text; }
std::string_view vector() { return vector_text; }

}  // namespace game::save_cipher
