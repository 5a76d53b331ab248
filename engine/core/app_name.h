#pragma once
// The program's name, which the app gives the engine before anything else runs: it names the
// log and the per-user data folder. Until it is set both use "app".
#include <string>
#include <string_view>

namespace engine::app_name {

void set(std::string_view name);
const std::string& get();

}  // namespace engine::app_name
