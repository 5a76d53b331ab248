#pragma once
// The per-app data folder: saves, settings and images the game writes. Default
// $XDG_DATA_HOME/<app name> (or ~/.local/share/<app name>), the name the app gave
// engine::app_name; a flag or a test's temporary folder replaces it.
// Names are plain file names inside the folder; anything that would leave it is refused.
// Temporaries that a write killed half-way left behind ("<name>.tmp-<12 hex digits>") are
// removed the first time a folder is used.
#include <cstddef>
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

// Reading refuses, with a warning, anything but a regular file and a file longer than
// `max_bytes`: a damaged or hostile file must not take the game's memory or time. Saves and
// settings are a few kilobytes; pictures a few megabytes at most.
inline constexpr std::size_t text_limit = std::size_t(1) << 20;   // bytes
inline constexpr std::size_t bytes_limit = std::size_t(1) << 24;  // bytes

bool exists(std::string_view name);
std::optional<std::string> read_text(std::string_view name, std::size_t max_bytes = text_limit);
std::optional<std::vector<std::uint8_t>> read_bytes(std::string_view name,
                                                    std::size_t max_bytes = bytes_limit);
// Written whole through a temporary file and a rename: a crash never leaves half a file.
bool write_text(std::string_view name, std::string_view text);
bool write_bytes(std::string_view name, const std::vector<std::uint8_t>& bytes);
// False when there was nothing to remove.
bool remove(std::string_view name);

}  // namespace engine::data_folder
