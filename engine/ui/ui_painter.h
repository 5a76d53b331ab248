#pragma once
// Draws the interface: turns the UI system's laid-out graphics into the renderer's quads
// (images by sprite, raw images by texture, labels through the text rasteriser). An image whose
// sprite the content lacks draws a labelled box in its place, so a missing picture shows.
#include <string>
#include <vector>

namespace engine {

// Hands the painter to the world's renderer when there is one (each frame; cheap when done).
void register_ui_painter();

// The sprite paths images asked for that the content lacks, in the order they were first
// drawn; each logged one warning naming it. Emptied between tests.
const std::vector<std::string>& missing_pictures();

}  // namespace engine
