/*
 * Turns a text of timed lines into a list of steps and plays them into the input module as if
 * devices had sent them. Parsing splits each line into words, checks the action and its argument
 * count, and sorts the accepted steps by time. Delivery walks that list with a cursor that only
 * moves forward, so it is meant to be called once per frame with the current game time. Keys and
 * touches begun by one-frame actions are remembered and let go at the start of the next call.
 */
#include "engine/platform/input_script.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine::platform {

namespace {

// Splits on spaces; "double quoted" words keep their spaces.
std::vector<std::string> words(const std::string& line) {
    // A quote counts only at the start of a word: ab"c d" gives the two words ab"c and d". An
    // unclosed quote takes the rest of the line, and "" gives an empty word.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            // For "mouse 0" starting at index 0 the closing quote is at 8, so 7 characters are
            // taken from index 1.
            const std::size_t end = line.find('"', i + 1);
            out.push_back(
                line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            std::size_t end = i;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
            out.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return out;
}

// The whole word has to be a number: "1.5" passes, while "1.5s" and an empty word give nullopt.
// from_chars ignores the locale, so the decimal point is the same on every machine.
std::optional<double> number(const std::string& s) {
    double v = 0.0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Key names with spaces may be written with an underscore: mouse_0, left_shift.
std::string key_name(std::string s) {
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

// An unknown action gives the largest size_t, which no real word count equals, so parse rejects
// bad names and bad counts with one comparison.
std::size_t arg_count(const std::string& action) {
    if (action == "key" || action == "axis" || action == "mouse" || action == "tap") return 2;
    if (action == "press" || action == "screenshot") return 1;
    if (action == "quit") return 0;
    return static_cast<std::size_t>(-1);
}

}  // namespace

// Only an unreadable file gives nullopt; a file whose lines are all bad still gives a script, with
// no steps.
std::optional<input_script> input_script::read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        log::error("input script ", file.string(), " cannot be read");
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file.string());
}

input_script input_script::parse(const std::string& text, const std::string& source) {
    input_script s;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the number matches what a text editor shows.
        ++n;
        auto w = words(line);
        if (w.empty() || w[0].starts_with("#")) continue;
        auto t = number(w[0]);
        // The size test comes before the subtraction, which would wrap around for a line of one
        // word.
        if (!t || w.size() < 2 || arg_count(w[1]) != w.size() - 2) {
            log::warn(source, ":", n, ": not a script step, skipped: ", line);
            continue;
        }
        s.steps_.push_back(script_step{*t, w[1], {w.begin() + 2, w.end()}, n});
    }
    // The stable sort keeps lines with equal times in file order, so a down and an up at the same
    // second stay in that order. deliver stops at the first step not yet due and relies on this
    // sorting.
    std::stable_sort(s.steps_.begin(), s.steps_.end(),
                     [](const script_step& a, const script_step& b) { return a.time < b.time; });
    return s;
}

void input_script::deliver(double game_time,
                           const std::function<void(const std::string&)>& screenshot,
                           const std::function<void()>& quit) {
    // Releases go out before any new step, so a press lasts from one call to the next, and
    // pressing the same key again now gives an up followed by a down.
    for (const auto& k : releases_) input::device::key_event(k, false);
    releases_.clear();
    for (int id : lift_touches_) {
        // The touch ends at the position the input module currently holds for it; if the id is no
        // longer listed, no event is sent.
        for (const auto& t : input::touches())
            if (t.id == id) input::device::touch_event(id, t.position, input::touch_phase::ended);
    }
    lift_touches_.clear();
    // The small slack absorbs rounding in the summed game time. After a long frame several steps
    // can be delivered in one call.
    while (next_ < steps_.size() && steps_[next_].time <= game_time + 1e-9) {
        const script_step& st = steps_[next_++];
        const auto& a = st.args;
        if (st.action == "key") {
            // Any second word other than "up" counts as down.
            input::device::key_event(key_name(a[0]), a[1] != "up");
        } else if (st.action == "press") {
            input::device::key_event(key_name(a[0]), true);
            releases_.push_back(key_name(a[0]));
        } else if (st.action == "axis") {
            // Text that is not a number counts as 0, since parse checks only how many arguments
            // there are.
            input::device::set_axis(a[0], static_cast<float>(number(a[1]).value_or(0.0)));
        } else if (st.action == "mouse" || st.action == "tap") {
            const vec2 p(static_cast<float>(number(a[0]).value_or(0.0)),
                         static_cast<float>(number(a[1]).value_or(0.0)));
            if (st.action == "mouse") {
                input::device::mouse_move(p);
            } else {
                const int id = 1000 + st.line;
                input::device::touch_event(id, p, input::touch_phase::began);
                lift_touches_.push_back(id);
            }
        } else if (st.action == "screenshot") {
            if (screenshot) screenshot(a[0]);
        } else if (st.action == "quit") {
            if (quit) quit();
        }
    }
}

}  // namespace engine::platform
