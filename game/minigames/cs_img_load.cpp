#include "game/minigames/cs_img_load.h"

#include "engine/core/log.h"
#include "engine/data/data_folder.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"

namespace game {

// A file too large or not a picture counts as no file: the easel keeps what it shows.
void cs_img_load::f_load() {
    if (!engine::data_folder::exists(file_name)) return;
    auto* img = owner().get_in_children<engine::raw_image>(true);
    const auto bytes = engine::data_folder::read_bytes(file_name);
    auto tex =
        bytes ? engine::texture::decode(*bytes, engine::texture_format::rgba32, true) : nullptr;
    if (!tex) {
        engine::log::warn("the saved drawing ", file_name,
                          " cannot be read; the easel keeps its picture");
        return;
    }
    tex->name = file_name;
    if (img) img->runtime_texture = tex;
    // An easel standing in the room is a board whose own material shows the picture.
    if (auto* board = owner().get<engine::mesh_renderer>(); board && !board->materials().empty())
        board->materials().front()->set_main_texture(tex);
}

void cs_img_load::f_delete() {
    if (engine::data_folder::exists(file_name)) engine::data_folder::remove(file_name);
}

}  // namespace game
