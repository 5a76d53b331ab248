#include "game/core/call_log.h"

#include <algorithm>

#include "engine/core/statics.h"

namespace game::call_log {

namespace {
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}
const bool registered = engine::statics::on_reset([] { calls().clear(); });
}  // namespace

void note(std::string call) {
    (void)registered;
    // A long run never grows it without bound; the tests look at recent calls.
    if (calls().size() > 4096) calls().erase(calls().begin(), calls().begin() + 2048);
    calls().push_back(std::move(call));
}

const std::vector<std::string>& all() { return calls(); }

bool has(std::string_view call) { return count(call) > 0; }

int count(std::string_view call) {
    return static_cast<int>(std::count(calls().begin(), calls().end(), call));
}

void clear() { calls().clear(); }

}  // namespace game::call_log
