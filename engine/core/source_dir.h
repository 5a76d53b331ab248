#pragma once

#include <filesystem>

namespace engine {

// The checkout this build was configured from. The sample content, the test fixtures and the
// benchmarks are found from here when no other content root is set. Only one file knows the
// path, so moving the checkout rebuilds that file alone.
const std::filesystem::path& source_dir();

}  // namespace engine
