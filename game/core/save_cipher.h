#pragma once
// The salt and vector texts of this build's save cipher. A build sets its own with the CMake
// setting TUZK_SAVE_CIPHER ("<8 digits>:<16 lower-case letters or digits>"); otherwise the texts
// built in here are used. Slots written by one build open only in a build with the same texts
// on the same device. Never log them.
#include <string_view>

namespace game::save_cipher {

std::string_view salt();
std::string_view vector();

}  // namespace game::save_cipher
