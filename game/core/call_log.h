#pragma once
// Calls into parts of the game that are still placeholders leave a note here ("cs_wg.f_defeat"),
// so the rules that call them can be checked before the real parts exist. Cleared with the
// other statics.
#include <string>
#include <string_view>
#include <vector>

namespace game::call_log {

void note(std::string call);
const std::vector<std::string>& all();
bool has(std::string_view call);
int count(std::string_view call);
void clear();

}  // namespace game::call_log
