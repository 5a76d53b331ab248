#pragma once
// An identifier of this machine that stays the same from run to run: 36 characters of
// lower-case hex with dashes ("0f1e2d3c-4b5a-4697-a8b9-c0d1e2f30415"), so callers may strip the
// dashes for a 32-character key. It is derived from the system's machine id (never the machine
// id itself, which systemd asks applications not to expose), else made at random once and kept
// in the data folder as "device.id". It is never logged.
#include <filesystem>
#include <span>
#include <string>

namespace engine {

const std::string& device_id();
// Replaces the identifier; an empty string forgets it, so the next call works it out again.
void set_device_id_for_tests(std::string id);

namespace detail {
// The work behind device_id(): the first readable machine id among `machine_id_files`, else the
// data folder's "device.id" (made and stored when missing or damaged).
std::string compute_device_id(std::span<const std::filesystem::path> machine_id_files);
}  // namespace detail

}  // namespace engine
