#pragma once
// Shared static state that must return to its defaults for a new game and between tests
// registers its reset here, next to the fields.
#include <functional>

namespace engine::statics {

// Registers a reset; returns true so it can initialise a static:
//   static const bool registered = engine::statics::on_reset([] { ... });
bool on_reset(std::function<void()> fn);
void reset_all();

}  // namespace engine::statics
