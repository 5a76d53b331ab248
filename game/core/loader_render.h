#pragma once
// The loader's drawing work, kept apart from its physics work: the ending's pillow cover and
// the head portrait.
namespace engine {
class object;
}

namespace game {
class cs_main;
}

namespace game::loader_render {

constexpr int portrait_size = 512;  // pixels
constexpr const char* portrait_file = "tuzk_portrait.png";

// The pillow partner's cover on the ending's pillow model; without a "tex" entry it keeps its
// own look.
void dress_pillow(engine::object& pillow, const cs_main* m);

}  // namespace game::loader_render
