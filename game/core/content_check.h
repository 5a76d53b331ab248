#pragma once
// The content checker: reads a content folder the way the game does (every scene of
// build.json, the templates and resources they name, the animator controllers, the XML
// documents) and lists what the game looks up by name and the folder lacks, each with the
// scene (or document) and the path where it is missing. What the game looks up is data, the
// contract file game/core/content_contract.json; the checker adds the generic checks of the
// loaders themselves (every template, texture, clip and reference a file names must exist).
//
// `tuzk --check-content [folder]` prints the list and exits non-zero on a miss.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace game::content_check {

struct miss {
    std::string where;  // a scene name, "templates", "animators", "documents" or "resources"
    std::string path;   // the object path, template, controller or document path
    std::string what;
};

struct report {
    std::vector<miss> misses;
    // Mistakes in the contract itself (an unknown component type or field, a bad row): the
    // checker cannot tell whether the content is complete.
    std::vector<std::string> contract_errors;
    bool clean() const { return misses.empty() && contract_errors.empty(); }
};

// The contract shipped with the game's sources.
std::filesystem::path default_contract();

// Checks the content folder against the contract. Loads into a world of its own and leaves
// the content root and the resource cache as it found them; the component types must be
// registered.
report run(const std::filesystem::path& content, const std::filesystem::path& contract);

// One line per miss, grouped as found ("scene_apart: house_array: missing object"), then a
// summary line.
void print(const report& r, std::FILE* out);

// The whole command: registers the types, runs, prints; 0 clean, 1 on a miss, 2 when the
// contract cannot be read or is wrong.
int check_command(const std::filesystem::path& content);

}  // namespace game::content_check
