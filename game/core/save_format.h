#pragma once
// The records as save and settings lines: one compact JSON object each, members in
// declaration order. Reading builds a fresh record from its defaults and hands it over only
// when the whole line reads, so a damaged line never leaves a half-read record behind.
#include <string>
#include <string_view>

#include "game/core/records.h"

namespace game::save_format {

std::string write(const pstats& r);
std::string write(const cstats& r);
std::string write(const cstored& r);
std::string write(const gstats& r);
std::string write(const settings& r);

// What the stored things' line said about its racks: no list (or null), a list too short to
// hold the fourth rack, or enough.
enum class racks_state { absent, too_few, present };

bool read(std::string_view line, pstats& target);
bool read(std::string_view line, cstored& target, racks_state& racks);
bool read(std::string_view line, gstats& target);
bool read(std::string_view line, settings& target);

}  // namespace game::save_format
