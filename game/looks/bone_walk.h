#pragma once
// Finding a character's bones by a fixed list of paths below the character: one name per
// level and the first child of that name, as find_child does. The list is read once into the
// levels its paths share, so finding the bones on a character reads each level of the
// armature once instead of every path from the root again, and each bone's children once for
// all the names wanted below it.
#include <algorithm>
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
        group_by_parent();
    }

    // The object at each path, in the order given; null where a level is missing.
    std::vector<engine::object*> find(engine::object& root) const {
        // One buffer: the paths' answers first, then every level's object.
        std::vector<engine::object*> out(ends_.size() + levels_.size(), nullptr);
        engine::object** at = out.data() + ends_.size();
        for (const group& g : groups_) {
            engine::object* parent = g.parent < 0 ? &root : at[g.parent];
            if (parent) find_children(*parent, g.levels, at);
        }
        for (std::size_t i = 0; i < ends_.size(); ++i)
            if (ends_[i] >= 0) out[i] = at[ends_[i]];
        out.resize(ends_.size());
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

    // The levels that share a parent level, parents before their children.
    struct group {
        int parent;
        std::vector<int> levels;
    };

    void group_by_parent() {
        for (std::size_t i = 0; i < levels_.size(); ++i) {
            const int parent = levels_[i].parent;
            auto it = std::find_if(groups_.begin(), groups_.end(),
                                   [&](const group& g) { return g.parent == parent; });
            if (it == groups_.end()) it = groups_.insert(groups_.end(), group{parent, {}});
            it->levels.push_back(static_cast<int>(i));
        }
        // A level comes after the level above it, so ordering by parent puts parents first.
        std::sort(groups_.begin(), groups_.end(),
                  [](const group& a, const group& b) { return a.parent < b.parent; });
    }

    // Sibling bones often differ only near the end ("thigh.L", "bone_skirt_r.001"): the last
    // letter is compared first.
    static bool same_name(const std::string& a, const std::string& b) {
        return a.size() == b.size() && (a.empty() || a.back() == b.back()) && a == b;
    }

    // The first child of each name, the names of one group being all different.
    void find_children(const engine::object& parent, const std::vector<int>& wanted,
                       engine::object** at) const {
        std::size_t left = wanted.size();
        for (engine::object* c : parent.children()) {
            const std::string& name = c->name;
            for (int l : wanted) {
                if (at[l] || !same_name(levels_[static_cast<std::size_t>(l)].name, name)) continue;
                at[l] = c;
                --left;
                break;
            }
            if (left == 0) return;
        }
    }

    std::vector<level> levels_;
    std::vector<int> ends_;  // the level of each path, -1 for a path of no names
    std::vector<group> groups_;
};

}  // namespace game
