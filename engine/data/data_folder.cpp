// Placeholder until the data folder lands.
#include "engine/data/data_folder.h"
namespace engine::data_folder {
namespace { std::filesystem::path g_root; }
void set_root(const std::filesystem::path& root) { g_root = root; }
const std::filesystem::path& root() { return g_root; }
}  // namespace engine::data_folder
