/*
 * Turns game records into JSON lines and back. A read parses the line, fills a fresh record,
 * clamps it where a clamp exists and only then moves it over the caller's, so a failed read leaves
 * the target as it was. Player, girl and stored-item lines go through read_whole, which gives up
 * when the record does not convert, while the settings reader warns and carries on.
 */
#include "game/core/save_format.h"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/data/json_record.h"

namespace game::save_format {
namespace {

using engine::json::ordered_json;

// Money may go negative, and every earning or price is far below the headroom these leave to
// the int's range.
constexpr int money_limit = 999'999'999;     // yen
constexpr int day_limit = 999'999;           // days
constexpr int count_limit = 1'000'000;       // per-day counters, kisses
constexpr float dayscore_limit = 1.0e6f;     // intimacy gained in a day
constexpr int code_limit = 99;               // looks codes (eye and mouth shapes)
constexpr float bscale_limit = 1.0f;         // body-size offset, either way
constexpr std::size_t remfood_kept = 5;      // last foods a girl remembers
constexpr std::size_t lang_length = 16;      // characters of a language code
constexpr std::size_t langfull_length = 64;  // characters of a language's name
constexpr std::size_t reward_length = 32;    // characters of an ending's reward item

std::optional<ordered_json> parse(std::string_view line) {
    // The last two arguments mean no callback and no exceptions, so bad syntax comes back as a
    // discarded value. Valid JSON that is not an object, such as a list, is refused as well.
    ordered_json j = ordered_json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

template <class R>
bool read_whole(const std::optional<ordered_json>& j, R& target) {
    if (!j) return false;
    R rec{};
    if (!engine::json::from_json(*j, rec)) return false;
    // This must be a compile-time branch: clamp has no overload for cstored, so a plain if would
    // not compile for it.
    if constexpr (!std::is_same_v<R, cstored>) clamp(rec);  // stored things: item ids only
    target = std::move(rec);
    return true;
}

template <class T>
void cut(T& v, T lo, T hi) {
    v = std::clamp(v, lo, hi);
}

template <class T, std::size_t N>
void cut(std::array<T, N>& a, T lo, T hi) {
    for (T& v : a) cut(v, lo, hi);
}

void cut_text(std::string& s, std::size_t characters) {
    // A UTF-8 text never has more characters than bytes, so a text of 16 bytes passes a limit of
    // 16 without being counted. Cutting by characters keeps a multi-byte character from being
    // split.
    if (s.size() > characters && engine::utf8_length(s) > characters)
        s = engine::utf8_substr(s, 0, characters);
}

}  // namespace

void clamp(pstats& p) {
    // Supplies the defaults for the two codes below, so they follow the record's own initial
    // values.
    const pstats fresh;
    if (p.gfref < 0 || p.gfref > 9) p.gfref = fresh.gfref;
    if (p.mode < 0 || p.mode > 2) p.mode = fresh.mode;
    cut_text(p.pname, name_length);
    cut(p.rent, 0, money_limit);
    cut(p.hp, 0, 999);
    cut(p.stamina, 0, 20);
    cut(p.eyes, 0, code_limit);
    cut(p.mouth, 0, code_limit);
    cut(p.bscale, -bscale_limit, bscale_limit);
    cut(p.food, -50.0f, 150.0f);
    cut(p.drink, -50.0f, 150.0f);
    cut(p.grades, 0, 100);
    cut(p.daycount, 0, day_limit);
    // A stored 20.5 becomes 17.0, and 3.0 becomes 8.0.
    cut(p.timecount, 8.0f, 17.0f);
    cut(p.money, -money_limit, money_limit);
    cut(p.limits, -count_limit, count_limit);
    cut(p.skills, 0, 999);
}

void clamp(gstats& g) {
    cut_text(g.name, name_length);
    cut(g.eyes, 0, code_limit);
    cut(g.mouth, 0, code_limit);
    cut(g.bscale, -bscale_limit, bscale_limit);
    cut(g.kissready, 0, 1);
    cut(g.food, -50.0f, 150.0f);
    cut(g.drink, -50.0f, 150.0f);
    cut(g.grades, 0, 100);
    cut(g.skillreq, 0, 999);
    // New foods are at the back, so the surplus goes from the front: with eight entries the first
    // three are erased. The size check also keeps the iterator arithmetic inside the list.
    if (g.remfood.size() > remfood_kept)
        g.remfood.erase(g.remfood.begin(), g.remfood.end() - remfood_kept);
    cut(g.dayscore, -dayscore_limit, dayscore_limit);
    cut(g.score, -999.0f, 9999.0f);
    cut(g.kisses, 0, count_limit);
}

void clamp(settings& s) {
    cut(s.aratio, 0, 2);
    cut(s.scroll, 0, 2);
    cut(s.sensitivity, 0.5f, 2.0f);
    cut(s.aa, 0, 8);
    cut_text(s.lang, lang_length);
    cut_text(s.langfull, langfull_length);
    for (std::string& reward : s.achievements) cut_text(reward, reward_length);
}

std::string write(const pstats& r) { return engine::json::to_text(r); }
std::string write(const cstats& r) { return engine::json::to_text(r); }
std::string write(const cstored& r) { return engine::json::to_text(r); }
std::string write(const gstats& r) { return engine::json::to_text(r); }
std::string write(const settings& r) { return engine::json::to_text(r); }

bool read(std::string_view line, pstats& target) { return read_whole(parse(line), target); }
bool read(std::string_view line, gstats& target) { return read_whole(parse(line), target); }

bool read(std::string_view line, settings& target) {
    const std::optional<ordered_json> j = parse(line);
    if (!j) return false;
    settings rec{};
    // A false result is not fatal here: the record still holds the members that did read, so it
    // goes on to be clamped and handed over.
    if (!engine::json::from_json(*j, rec))
        engine::log::warn("settings: the members named above keep their defaults");
    clamp(rec);
    target = std::move(rec);
    return true;
}

bool read(std::string_view line, cstored& target, racks_state& racks) {
    // The parsed object is kept because the racks question below is put to the JSON itself, not to
    // the filled record.
    const std::optional<ordered_json> j = parse(line);
    if (!read_whole(j, target)) return false;
    // Dereferencing j is valid here, since read_whole has already returned false for a line that
    // did not parse. On that path racks is left unchanged too.
    const auto it = j->find("racks");
    if (it == j->end() || it->is_null())
        racks = racks_state::absent;
    else
        racks = it->size() < 4 ? racks_state::too_few : racks_state::present;
    return true;
}

}  // namespace game::save_format
