/*
 * Collects reset callbacks in one list and runs them in registration order.
 */
#include "engine/core/statics.h"

#include <vector>

namespace engine::statics {

namespace {
std::vector<std::function<void()>>& resets() {
    // Built on first use, so registrations made during static initialisation find it ready.
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

bool on_reset(std::function<void()> fn) {
    resets().push_back(std::move(fn));
    return true;
}

void reset_all() {
    for (auto& fn : resets()) fn();
}

}  // namespace engine::statics
