#pragma once
// The base of every behaviour. Hooks are virtual and empty by default; the world calls them in
// the frame's phases, in creation order, only while the component is enabled and its object
// active. An exception thrown inside a hook ends that hook only: the world logs it and goes on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/scene/handle.h"

namespace engine {

class object;
class transform;
class world;
class collider;
struct collision;
struct pointer_event;
class routine;
class routine_handle;

class component {
public:
    component() = default;
    // Copies carry the fields (a clone of a template) but none of the runtime state.
    component(const component& other)
        : flags_((default_flags & ~enabled_flag) | (other.flags_ & enabled_flag)) {}
    component& operator=(const component&) { return *this; }
    virtual ~component();

    // Components come from a pool, so that the frame's walk over them in creation order reads
    // memory in order.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    virtual void on_awake() {}
    virtual void on_enable() {}
    virtual void on_start() {}
    // The base versions note that the type has no such hook, so the world stops calling it.
    virtual void on_update() { flags_ &= ~wants_update; }
    virtual void on_late_update() { flags_ &= ~wants_late_update; }
    virtual void on_fixed_update() { flags_ &= ~wants_fixed_update; }
    virtual void on_trigger_enter(collider&) {}
    virtual void on_trigger_stay(collider&) {}
    virtual void on_trigger_exit(collider&) {}
    virtual void on_collision_enter(const collision&) {}
    virtual void on_collision_exit(const collision&) {}
    // The base pointer hooks mark the event unhandled, so the UI passes it on to the parent
    // (a button's label hands its click to the button).
    virtual void on_pointer_down(const pointer_event&) { pointer_unhandled = true; }
    virtual void on_pointer_up(const pointer_event&) { pointer_unhandled = true; }
    virtual void on_pointer_enter(const pointer_event&) { pointer_unhandled = true; }
    virtual void on_pointer_exit(const pointer_event&) { pointer_unhandled = true; }
    virtual void on_pointer_click(const pointer_event&) { pointer_unhandled = true; }
    static inline bool pointer_unhandled = false;
    virtual void on_disable() {}
    virtual void on_destroy() {}

    object& owner() const { return *owner_; }
    engine::transform& transform() const;
    engine::world& world() const;

    bool enabled() const { return (flags_ & enabled_flag) != 0; }
    void set_enabled(bool on);
    // Enabled, not destroyed, and its object active in the scene.
    bool is_active_and_enabled() const { return (flags_ & live) != 0; }
    bool is_destroyed() const { return (flags_ & destroyed) != 0; }

    template <class T>
    T* get() const;

    // Runs the routine at once until its first wait; it ends with this component's life, when
    // the component is disabled or when its object is deactivated.
    routine_handle start_routine(routine r);
    void stop_routine(const routine_handle& h);
    void stop_all_routines();

    // The content name this type was registered under ("" when not registered).
    const std::string& type_name() const;
    handle self_handle() const { return handle_; }
    std::uint64_t creation_order() const { return order_; }

    // Which trigger hooks the type overrides. Contacts go only to those, so a float resting in
    // a pool costs nothing each step for the components that ignore it.
    enum trigger_hook : std::uint32_t {
        takes_trigger_enter = 1u << 12,
        takes_trigger_stay = 1u << 13,
        takes_trigger_exit = 1u << 14,
        takes_any_trigger = takes_trigger_enter | takes_trigger_stay | takes_trigger_exit,
    };
    bool takes(trigger_hook h) const { return (flags_ & h) != 0; }
    template <class T>
    static constexpr std::uint32_t trigger_hooks_of();

private:
    friend class object;
    friend class world;
    friend class type_registry;
    void set_trigger_hooks(std::uint32_t hooks) {
        flags_ = (flags_ & ~std::uint32_t{takes_any_trigger}) | hooks;
    }

    enum flag : std::uint32_t {
        enabled_flag = 1u << 0,
        awoken = 1u << 1,
        started = 1u << 2,
        destroyed = 1u << 3,
        live = 1u << 4,
        wants_update = 1u << 5,
        wants_late_update = 1u << 6,
        wants_fixed_update = 1u << 7,
        start_pending = 1u << 8,
        in_fixed_list = 1u << 9,
        in_update_list = 1u << 10,
        in_late_list = 1u << 11,
    };

    object* owner_ = nullptr;
    handle handle_;
    std::uint64_t order_ = 0;
    // A component made without its type known (neither added as T nor through the registry)
    // takes every trigger hook, as the base did before.
    static constexpr std::uint32_t default_flags =
        enabled_flag | wants_update | wants_late_update | wants_fixed_update | takes_any_trigger;
    std::uint32_t flags_ = default_flags;
};

template <class T>
constexpr std::uint32_t component::trigger_hooks_of() {
    using hook = void (component::*)(collider&);
    std::uint32_t out = 0;
    if (!std::is_same_v<decltype(&T::on_trigger_enter), hook>) out |= takes_trigger_enter;
    if (!std::is_same_v<decltype(&T::on_trigger_stay), hook>) out |= takes_trigger_stay;
    if (!std::is_same_v<decltype(&T::on_trigger_exit), hook>) out |= takes_trigger_exit;
    return out;
}

}  // namespace engine

// Most users of a component need the object too.
#include "engine/scene/object.h"
