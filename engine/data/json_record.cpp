/*
 * Holds the untemplated half of record reading and writing: it prepares floats and strings for
 * JSON, parses text, and gathers the members that failed to read. Failures collect in a read_state
 * while a record is walked, and warn_failed turns that state into log lines once the walk is over.
 */
#include "engine/data/json_record.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine::json::detail {

void fail(read_state& st, const path& at) {
    st.ok = false;
    // The count rises even when the name is dropped, so warn_failed can still tell how many went
    // unnamed.
    if (st.failures++ >= named_failures) return;
    std::vector<const path*> chain;
    for (const path* p = &at; p; p = p->parent) chain.push_back(p);
    std::string name;
    // The chain runs from the failing member up to the root, so it is walked backwards: "scores"
    // then index 2 gives "scores[2]".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->is_index) {
            name += '[' + std::to_string((*it)->index) + ']';
        } else {
            if (!name.empty()) name += '.';
            name.append((*it)->name);
        }
    }
    st.failed.push_back(std::move(name));
}

void merge(read_state& st, read_state&& inner) {
    st.ok = false;
    for (std::string& name : inner.failed)
        if (st.failed.size() < named_failures) st.failed.push_back(std::move(name));
    // Adds the full inner count, not just the names moved: 10 names held and 10 more coming in
    // store 16 but count 20.
    st.failures += inner.failures;
}

ordered_json float_value(float f) {
    // The double nearest the float's shortest text prints back as that text, so 0.1f is
    // written as 0.1 rather than 0.10000000149011612.
    if (!std::isfinite(f)) return 0.0;
    const std::string text = format_float(f);
    double d = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

ordered_json double_value(double d) { return std::isfinite(d) ? d : 0.0; }

std::string valid_utf8(const std::string& s) { return is_valid_utf8(s) ? s : sanitize_utf8(s); }

// The limit itself is a tie that rounds to even, which is infinity, hence the strict comparison.
bool float_in_range(double d) {
    // Past FLT_MAX plus half an ulp a double rounds to infinity as a float.
    constexpr double limit = 0x1.ffffffp127;
    return std::isfinite(d) && std::fabs(d) < limit;
}

std::optional<ordered_json> parse(std::string_view text) {
    std::string repaired;
    if (!is_valid_utf8(text)) {
        log::warn("json: text has ill-formed UTF-8; replaced it with U+FFFD");
        repaired = sanitize_utf8(text);
        text = repaired;
    }
    try {
        return ordered_json::parse(text.begin(), text.end());
    } catch (const ordered_json::exception& e) {
        log::warn("json: ", e.what());
    }
    return std::nullopt;
}

void warn_failed(const read_state& st) {
    // A failed state with no counted failure means the JSON was not an object, so there is no
    // member to name.
    if (st.failures == 0) {
        log::warn("json: expected an object for the record");
        return;
    }
    for (const std::string& name : st.failed)
        log::warn("json: wrong type for ", name, "; not read");
    if (st.failures > st.failed.size())
        log::warn("json: ", st.failures - st.failed.size(),
                  " more members of the wrong type not read");
}

}  // namespace engine::json::detail
