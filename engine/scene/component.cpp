#include "engine/scene/component.h"

#include "engine/routine/routine.h"
#include "engine/scene/type_registry.h"
#include "engine/scene/world.h"

namespace engine {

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
