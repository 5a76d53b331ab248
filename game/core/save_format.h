#pragma once
// The records as save and settings lines: one compact JSON object each, members in
// declaration order. Reading builds a fresh record from its defaults and holds what it read to
// the ranges the game can work with (below). A save line is handed over only when the whole
// line reads, so a damaged line never leaves a half-read record behind; the settings line is
// read member by member, a bad member keeping its default, so that one damaged value does not
// cost the endings reached.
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
// False (and `target` untouched) only when the line is not a JSON object.
bool read(std::string_view line, settings& target);

// What every read applies. Codes that later code indexes with (`mode`, `gfref`) go back to
// their defaults when out of range; counters and amounts are cut to the nearest end of their
// range, so that no later step overflows; names to `name_length` characters; a girl's last
// foods to the five newest. Settings: the cycles with numbered labels (ratio, zoom step,
// anti-aliasing, sensitivity) to their ranges, the language texts to a sane length.
void clamp(pstats& r);
void clamp(gstats& r);
void clamp(settings& r);

}  // namespace game::save_format
