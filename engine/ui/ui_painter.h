#pragma once
// Draws the interface: turns the UI system's laid-out graphics into the renderer's quads
// (images by sprite, raw images by texture, labels through the text rasteriser).
namespace engine {

// Hands the painter to the world's renderer when there is one (each frame; cheap when done).
void register_ui_painter();

}  // namespace engine
