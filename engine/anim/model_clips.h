#pragma once
// Clips from glTF models: "models/girl#Walk" names the clip "Walk" of the model file
// "models/girl". Bone paths are the node names from the model's root nodes down, as
// build_model_objects makes them, so an animator on the model's root object poses them.
#include <memory>

#include "engine/anim/anim_clip.h"

namespace engine {

struct model;

// A model clip as an animation clip (cubic keys keep their values, tangents dropped; weight
// channels are not bone poses and are left out). Null when the model has no such clip.
std::shared_ptr<anim_clip> clip_from_model(const model& m, std::string_view clip_name);
// Makes model files the source of "file#clip" paths.
void install_model_clip_source();

}  // namespace engine
