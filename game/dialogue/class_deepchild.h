#pragma once
// Finds a named object anywhere below a given one: breadth first, the object itself first,
// inactive objects included, so the nearest match wins.
#include <string_view>

namespace engine {
class transform;
}

namespace game {

class class_deepchild {
public:
    class_deepchild() = delete;
    // Exact, case-sensitive name; null when the subtree has none.
    static engine::transform* FindDeepChild(engine::transform& aParent, std::string_view aName);
};

}  // namespace game
