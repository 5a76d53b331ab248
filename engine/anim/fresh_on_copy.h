#pragma once
// Runtime state of a component that a copy must not share: a clone of a template starts
// without it and builds its own on first use.
#include <memory>

namespace engine {

template <class T>
class fresh_on_copy {
public:
    fresh_on_copy() = default;
    fresh_on_copy(const fresh_on_copy&) {}
    fresh_on_copy& operator=(const fresh_on_copy&) { return *this; }

    T* get() const { return p_.get(); }
    T& make() {
        p_ = std::make_unique<T>();
        return *p_;
    }
    void reset() { p_.reset(); }

private:
    std::unique_ptr<T> p_;
};

}  // namespace engine
