#pragma once
// Logging. Messages are built from any streamable pieces: log::info("loaded ", n, " items").
// Tests install a capture to see what was logged.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine::log {

enum class level { debug, info, warn, error };

void write(level lv, std::string_view message);

// Every message also goes to the capture while one is installed (the test harness).
using capture_fn = std::function<void(level, const std::string&)>;
void set_capture(capture_fn fn);
// Console output off (tests keep their output readable) or on.
void set_console(bool on);

template <class... A>
std::string concat(const A&... parts) {
    std::ostringstream s;
    (s << ... << parts);
    return s.str();
}

template <class... A>
void debug(const A&... parts) {
    write(level::debug, concat(parts...));
}
template <class... A>
void info(const A&... parts) {
    write(level::info, concat(parts...));
}
template <class... A>
void warn(const A&... parts) {
    write(level::warn, concat(parts...));
}
template <class... A>
void error(const A&... parts) {
    write(level::error, concat(parts...));
}

}  // namespace engine::log
