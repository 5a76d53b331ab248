/*
 * Hands out slots of the handle table and takes them back. A released slot goes on the free list
 * under a new generation, so a handle kept from its former target no longer resolves.
 */
#include "engine/scene/handle.h"

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

std::vector<std::uint32_t>& handle_table::free_list() {
    static std::vector<std::uint32_t> f;
    return f;
}

handle handle_table::acquire(void* target) {
    auto& e = entries();
    auto& f = free_list();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<std::uint32_t>(e.size());
        e.emplace_back();
    }
    e[index].target = target;
    return handle{index, e[index].gen};
}

void handle_table::release(handle h) {
    auto& e = entries();
    // A stale or empty handle is ignored, so releasing twice cannot put one slot on the free list
    // twice.
    if (h.index == 0 || h.index >= e.size() || e[h.index].gen != h.gen) return;
    e[h.index].target = nullptr;
    ++e[h.index].gen;
    if (e[h.index].gen == 0) e[h.index].gen = 1;
    free_list().push_back(h.index);
}

namespace detail {
handle handle_of(const object* o) { return o->self_handle(); }
handle handle_of(const component* c) { return c->self_handle(); }
}  // namespace detail

}  // namespace engine
