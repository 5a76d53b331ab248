/*
 * Exposes the path the build passes in as TUZK_SOURCE_DIR.
 */
#include "engine/core/source_dir.h"

namespace engine {

const std::filesystem::path& source_dir() {
    // Built once, on the first call, so the returned reference stays valid.
    static const std::filesystem::path dir{TUZK_SOURCE_DIR};
    return dir;
}

}  // namespace engine
