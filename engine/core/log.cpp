/*
 * Passes each message to an optional capture and then to a coloured logger on stderr. Both live in
 * one state whose logger is made on first access. Installing a capture or switching the console
 * counts as access too, so the program's name has to be set before those calls as well.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/core/app_name.h"

namespace engine::log {
namespace {

struct state {
    capture_fn capture;
    bool console = true;
    std::shared_ptr<spdlog::logger> logger;
};

state& st() {
    static state s;
    if (!s.logger) {
        // Named once, at the first line logged: the app sets its name before that.
        s.logger = spdlog::stderr_color_mt(app_name::get());
        s.logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        s.logger->set_level(spdlog::level::debug);
    }
    return s;
}

}  // namespace

void write(level lv, std::string_view message) {
    state& s = st();
    // The capture comes before the console check, so it still gets messages while the console is
    // off.
    if (s.capture) s.capture(lv, std::string(message));
    if (!s.console) return;
    switch (lv) {
        case level::debug:
            // The message goes in as an argument, so braces inside it are not taken for format
            // fields.
            s.logger->debug("{}", message);
            break;
        case level::info:
            s.logger->info("{}", message);
            break;
        case level::warn:
            s.logger->warn("{}", message);
            break;
        case level::error:
            s.logger->error("{}", message);
            break;
    }
}

void set_capture(capture_fn fn) { st().capture = std::move(fn); }
void set_console(bool on) { st().console = on; }

}  // namespace engine::log
