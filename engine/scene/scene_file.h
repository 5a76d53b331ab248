#pragma once
// Scene and template files (JSON). A file holds
//   {"settings": {...}, "objects": [ <object>, ... ]}
// and an object is
//   {"name": "gui_main", "tag": "tag_x", "layer": 5, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"type": "cs_main", "enabled": true, "<field>": <value>, ...}],
//    "children": [ <object>, ... ]}
// or an instance of a template with changes:
//   {"template": "templates/pf_tree", "name": ..., "position": ..., ...,
//    "components": [...], "children": [...],
//    "override": [{"path": "branch/leaf", "type": "cs_x", "<field>": <value>},
//                 {"path": "branch", "components": [ <component>, ... ]}]}
// An object may also show a model: "model": "models/chara" builds the model's node tree as its
// children (before the listed children), so overrides and references reach into it.
// Reference fields name objects by path from the file's roots. A template file holds one root.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class object;
class world;

namespace scene_file {

// How deep objects may nest, counted from a file's roots and through the templates they
// instance. Our deepest content is a handful of levels; a file that goes past this is damaged
// or hostile, and building it would exhaust the stack.
constexpr int max_depth = 64;

// The content path of a scene's file: "scenes/<name>.json".
std::string scene_path(const std::string& name);
// Builds the scene's objects dormant; the world wakes them. False when the file is missing or
// unreadable (problems inside it are logged and skipped).
bool load_scene(world& w, const std::string& name, std::vector<object*>& made,
                nlohmann::ordered_json& settings);
// Builds objects from JSON text (tests, tools). Dormant roots in `made`.
bool load_text(world& w, const std::string& text, const std::string& source,
               std::vector<object*>& made, nlohmann::ordered_json* settings = nullptr);
// A template root, dormant for good.
object* load_template(const std::filesystem::path& file, const std::string& path);

// Builds the model at a content path under an object; false when there is no such model. The
// animation module installs it (it knows skinned meshes); until then a "model" key is refused.
using model_entry_fn = std::function<bool(object& o, const std::string& path)>;
void set_model_entry(model_entry_fn fn);

// The scene list of the content root's build.json ({"scenes": [...]}), empty when missing.
std::vector<std::string> read_scene_list();

}  // namespace scene_file
}  // namespace engine
