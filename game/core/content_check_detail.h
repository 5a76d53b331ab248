#pragma once
// What the content checker's files share: the authored view of the scene and template files
// (which component fields a file sets, and to what), the loaded trees, and the row checks.
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/content_check.h"

namespace engine {
class animator_controller;
class object;
}  // namespace engine

namespace pugi {
class xml_node;
}

namespace game::content_check::detail {

using json = nlohmann::ordered_json;

// One object as its files write it. The engine's build has the same names in the same order
// (a model's nodes aside, which set no fields), so an object found in the build is matched
// here by its chain of names.
struct authored {
    std::string name;
    std::map<std::string, std::map<std::string, json>> fields;  // component type -> field -> value
    std::vector<authored> children;
};

// Reads scene and template files into the authored view; templates are read once.
class authored_files {
public:
    // The roots of a scene or template file at a content path without extension; empty when
    // the file is missing or not JSON (the engine's load says so).
    std::vector<authored> read(const std::string& path);
    const authored* read_template(const std::string& path);
    // Every template read so far, by path (an empty list for one that could not be read).
    const std::map<std::string, std::vector<authored>>& templates() const { return templates_; }

private:
    authored build(const json& j, int depth);
    void apply_overrides(authored& root, const json& list);
    std::map<std::string, std::vector<authored>> templates_;
    std::vector<std::string> reading_;
};

// The extensions a texture or sprite file may have.
extern const std::vector<std::string> image_exts;
// The strings of a JSON list (none for a missing or odd one).
std::vector<std::string> strings(const json* list);
// Whether the object carries a component of the registered type name.
bool has_type(const engine::object& o, std::string_view type);

// A field's value when the files set it to something (not null, not ""), else null.
const json* set_value(const authored* a, std::string_view type, std::string_view field);
// A file loaded for checking: its built roots (dormant) and their authored view.
struct tree {
    std::string where;  // scene name or "templates"
    std::string path;   // the content path of the file
    std::vector<engine::object*> roots;
    std::vector<authored> files;
};

// The authored node of a built object of the tree: its chain of names (and places among
// same-named siblings) from its root, followed in the file's authored roots.
const authored* match(const tree& t, const engine::object& o);

class checker {
public:
    checker(report& out, const json& contract) : out_(out), contract_(contract) {}

    void miss(const std::string& where, const std::string& path, const std::string& what);
    // A member of a JSON object, or null.
    static const json* section(const json& j, std::string_view key);
    const json& contract() const { return contract_; }
    void contract_error(const std::string& what);

    // Rows of the contract against a base: a scene (base null: the first step of a path is
    // found anywhere among the roots) or an object (paths are children of it).
    void check_rows(const json& rows, const tree& t, engine::object* base,
                    const std::string& base_path);

    // Every value the loaded files set on `type`.`field`, with the tree it came from.
    std::vector<std::pair<const tree*, const json*>> values_of(std::string_view type,
                                                               std::string_view field) const;

    // Rows that some scene of the list must satisfy (what the town holds somewhere).
    void check_town();
    void check_templates();
    void check_controllers();
    void check_documents();
    void check_resources();
    // Component fields that hold a resource path as text, which no loader checks.
    void check_path_fields();

    std::vector<tree> trees;
    authored_files files;

private:
    const json* group(const std::string& name) const;
    void check_row(const json& row, const tree& t, engine::object* base,
                   const std::string& base_path);
    void check_object(const json& row, const tree& t, engine::object& o, const std::string& path);
    void check_fields(const json& fields, const tree& t, engine::object& o,
                      const std::string& path);
    void check_spot(const json& row, const tree& t);
    void check_reached(const json& row, const tree& t, engine::object* base,
                       const std::string& base_path);
    engine::object* resolve(const tree& t, engine::object& holder, const json& value) const;
    engine::object* find(const tree& t, engine::object* base, std::string_view path,
                         bool inactive_ok, bool& only_inactive) const;

    void check_controller(const engine::animator_controller& ctrl, const std::string& path,
                          const json& spec);
    // The documents that the components named by spec's "from" list are set to.
    std::vector<std::string> document_paths(const json& spec) const;
    void check_text_document(const json& spec, bool system);
    void check_items(const json& spec);
    void check_item(const pugi::xml_node& item, const std::string& doc, bool& needs_box);
    void check_hair(const json& spec);
    // Rows against a template's root, once per template.
    void check_template_rows(const json& rows, const std::string& path, engine::object& root);
    void check_lists(const json& spec);
    void check_folder(const json& spec);

    report& out_;
    const json& contract_;
    std::set<std::string> reported_;
    std::set<std::string> item_uids_;
    std::map<std::string, bool> textured_;       // item uid -> whether it has a tex
    std::map<std::string, bool> priced_;         // item uid -> whether it has a price of 1 up
    std::map<std::string, std::string> models_;  // item uid -> its file
    std::set<std::string> checked_templates_;
};

}  // namespace game::content_check::detail
