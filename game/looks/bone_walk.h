#pragma once
// Finding a character's bones by a fixed list of paths below the character: one name per
// level and the first child of that name, as find_child does. The list is read once into the
// levels its paths share, so finding the bones on a character reads each level of the
// armature once instead of every path from the root again.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"

namespace game {

class bone_walk {
public:
    // Each entry of `table` gives its path through `path_of`.
    template <class Table, class PathOf>
    bone_walk(const Table& table, PathOf path_of) {
        for (const auto& entry : table) add(path_of(entry));
    }

    // The object at each path, in the order given; null where a level is missing.
    std::vector<engine::object*> find(engine::object& root) const {
        std::vector<engine::object*> at(levels_.size(), nullptr);
        for (std::size_t i = 0; i < levels_.size(); ++i) {
            const level& l = levels_[i];
            engine::object* parent = l.parent < 0 ? &root : at[static_cast<std::size_t>(l.parent)];
            if (parent) at[i] = child_named(*parent, l.name);
        }
        std::vector<engine::object*> out;
        out.reserve(ends_.size());
        for (int e : ends_) out.push_back(e < 0 ? nullptr : at[static_cast<std::size_t>(e)]);
        return out;
    }

private:
    struct level {
        int parent;  // index of the level above, -1 for the character
        std::string name;
    };

    void add(std::string_view path) {
        int at = -1;  // the level reached, -1 the character itself
        while (!path.empty()) {
            const auto slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            if (!name.empty()) at = level_of(at, name);
        }
        ends_.push_back(at);
    }

    int level_of(int parent, std::string_view name) {
        for (std::size_t i = 0; i < levels_.size(); ++i)
            if (levels_[i].parent == parent && levels_[i].name == name) return static_cast<int>(i);
        levels_.push_back(level{parent, std::string(name)});
        return static_cast<int>(levels_.size()) - 1;
    }

    static engine::object* child_named(const engine::object& o, const std::string& name) {
        for (engine::object* c : o.children())
            if (c->name == name) return c;
        return nullptr;
    }

    std::vector<level> levels_;
    std::vector<int> ends_;  // the level of each path, -1 for a path of no names
};

}  // namespace game
