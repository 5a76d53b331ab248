#include "engine/scene/component.h"

#include <memory>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// Size classes of 16 bytes up to 2 KiB, carved from 64 KiB blocks; freed slots are reused.
// The largest components (a character's clothes, some 1.4 KiB) come from the pool as well:
// taken from the heap, each would make the allocator sweep every small block freed since.
constexpr std::size_t pool_grain = 16;
constexpr std::size_t pool_max = 2048;
constexpr std::size_t pool_block = 64 * 1024;

struct component_pool {
    std::vector<void*> free_lists[pool_max / pool_grain + 1];
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    std::byte* cursor = nullptr;
    std::size_t left = 0;

    void* take(std::size_t size) {
        const std::size_t cls = (size + pool_grain - 1) / pool_grain;
        auto& fl = free_lists[cls];
        if (!fl.empty()) {
            void* p = fl.back();
            fl.pop_back();
            return p;
        }
        const std::size_t bytes = cls * pool_grain;
        if (left < bytes) {
            blocks.push_back(std::make_unique<std::byte[]>(pool_block));
            cursor = blocks.back().get();
            left = pool_block;
        }
        void* p = cursor;
        cursor += bytes;
        left -= bytes;
        return p;
    }
    void give(void* p, std::size_t size) {
        free_lists[(size + pool_grain - 1) / pool_grain].push_back(p);
    }
};

component_pool& pool() {
    static component_pool* p = new component_pool;  // outlives every static component
    return *p;
}
}  // namespace

// Under the address sanitizer every component is its own allocation, so that a use after
// free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool use_pool = false;
#else
constexpr bool use_pool = true;
#endif

void* component::operator new(std::size_t size) {
    if (!use_pool || size > pool_max) return ::operator new(size);
    return pool().take(size);
}

void component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!use_pool || size > pool_max) {
        ::operator delete(p);
        return;
    }
    pool().give(p, size);
}

component::~component() { handle_table::release(handle_); }

engine::transform& component::transform() const { return owner_->transform(); }
engine::world& component::world() const { return owner_->world(); }

void component::set_enabled(bool on) {
    if (enabled() == on || is_destroyed()) return;
    if (on) {
        flags_ |= enabled_flag;
    } else {
        flags_ &= ~enabled_flag;
    }
    if (owner_ && owner_->active_in_hierarchy()) owner_->world().component_became_live(*this, on);
}

routine_handle component::start_routine(routine r) {
    return world().routines().start(*this, std::move(r));
}

void component::stop_routine(const routine_handle& h) { world().routines().stop(h.id()); }

void component::stop_all_routines() { world().routines().stop_all(*this); }

const std::string& component::type_name() const { return type_registry::name_of(*this); }

}  // namespace engine
