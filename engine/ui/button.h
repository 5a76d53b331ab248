#pragma once
// A button: a left click (or tap) while it is interactable, and every canvas group above it
// lets it be, calls the operations bound in content (on_click, in order) and then the
// listeners that code added.
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/type_registry.h"

namespace engine {

// Callbacks added at run time; a copy of the component starts without them.
template <class F>
class listener_list {
public:
    listener_list() = default;
    listener_list(const listener_list&) {}
    listener_list& operator=(const listener_list&) { return *this; }

    int add(std::function<F> fn) {
        items_.emplace_back(++next_, std::move(fn));
        return next_;
    }
    void remove(int id) { std::erase_if(items_, [id](const auto& e) { return e.first == id; }); }
    void clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    template <class... A>
    void call(A&&... args) const {
        auto copy = items_;  // a listener may add or remove listeners
        for (auto& [id, fn] : copy)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<int, std::function<F>>> items_;
    int next_ = 0;
};

class button : public component {
public:
    bool interactable = true;
    std::vector<bound_call> on_click;

    int add_listener(std::function<void()> fn) { return listeners_.add(std::move(fn)); }
    void remove_listener(int id) { listeners_.remove(id); }
    void remove_all_listeners() { listeners_.clear(); }

    // Own flag, canvas groups above, and the object active.
    bool is_interactable() const;
    // What a click does, without a pointer.
    void click();

    void on_pointer_click(const pointer_event& ev) override;

private:
    listener_list<void()> listeners_;
};

}  // namespace engine
