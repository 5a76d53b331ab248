/*
 * Keeps the program's name in one shared string that starts as "app"; an empty name leaves the
 * current one in place.
 */
#include "engine/core/app_name.h"

namespace engine::app_name {
namespace {

std::string& slot() {
    static std::string name = "app";
    return name;
}

}  // namespace

void set(std::string_view name) {
    if (!name.empty()) slot() = std::string(name);
}

const std::string& get() { return slot(); }

}  // namespace engine::app_name
