#pragma once
// Runtime state that the physics backend keeps for a component. The component holds it through
// this slot, whose copy is empty: a clone of a template gets its own state when it is enabled.
namespace engine::physics_detail {

struct body_state;
struct collider_state;
void release(body_state* s);
void release(collider_state* s);

template <class T>
class runtime_slot {
public:
    runtime_slot() = default;
    runtime_slot(const runtime_slot&) {}
    runtime_slot& operator=(const runtime_slot&) { return *this; }
    ~runtime_slot() { reset(); }

    T* get() const { return p_; }
    void reset(T* p = nullptr) {
        if (p_ && p_ != p) release(p_);
        p_ = p;
    }
    // Gives the state up without releasing it (the backend frees it itself).
    T* take() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

private:
    T* p_ = nullptr;
};

}  // namespace engine::physics_detail
