#include "game/core/save_format.h"

#include <optional>

#include "engine/data/json_record.h"

namespace game::save_format {
namespace {

using engine::json::ordered_json;

std::optional<ordered_json> parse(std::string_view line) {
    ordered_json j = ordered_json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

template <class R>
bool read_whole(const std::optional<ordered_json>& j, R& target) {
    if (!j) return false;
    R rec{};
    if (!engine::json::from_json(*j, rec)) return false;
    target = std::move(rec);
    return true;
}

}  // namespace

std::string write(const pstats& r) { return engine::json::to_text(r); }
std::string write(const cstats& r) { return engine::json::to_text(r); }
std::string write(const cstored& r) { return engine::json::to_text(r); }
std::string write(const gstats& r) { return engine::json::to_text(r); }
std::string write(const settings& r) { return engine::json::to_text(r); }

bool read(std::string_view line, pstats& target) { return read_whole(parse(line), target); }
bool read(std::string_view line, gstats& target) { return read_whole(parse(line), target); }
bool read(std::string_view line, settings& target) { return read_whole(parse(line), target); }

bool read(std::string_view line, cstored& target, racks_state& racks) {
    const std::optional<ordered_json> j = parse(line);
    if (!read_whole(j, target)) return false;
    const auto it = j->find("racks");
    if (it == j->end() || it->is_null())
        racks = racks_state::absent;
    else
        racks = it->size() < 4 ? racks_state::too_few : racks_state::present;
    return true;
}

}  // namespace game::save_format
