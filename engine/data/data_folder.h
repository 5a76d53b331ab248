#pragma once
// The per-app data folder: saves, settings and images the game writes. Default
// $XDG_DATA_HOME/tuzk (or ~/.local/share/tuzk); a flag or a test's temporary folder replaces it.
// Names are plain file names inside the folder; anything that would leave it is refused.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data_folder {

// An empty path goes back to the default.
void set_root(const std::filesystem::path& root);
const std::filesystem::path& root();

bool exists(std::string_view name);
std::optional<std::string> read_text(std::string_view name);
std::optional<std::vector<std::uint8_t>> read_bytes(std::string_view name);
// Written whole through a temporary file and a rename: a crash never leaves half a file.
bool write_text(std::string_view name, std::string_view text);
bool write_bytes(std::string_view name, const std::vector<std::uint8_t>& bytes);
// False when there was nothing to remove.
bool remove(std::string_view name);

}  // namespace engine::data_folder
