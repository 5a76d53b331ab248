#pragma once
// A component's hold on something made at run time (a texture, a render target): copying the
// component for a template clone gives an empty hold, so clones never share the original's.
#include <memory>

namespace game {

template <class T>
class runtime_ptr {
public:
    runtime_ptr() = default;
    runtime_ptr(const runtime_ptr&) {}
    runtime_ptr& operator=(const runtime_ptr&) { return *this; }

    runtime_ptr& operator=(std::shared_ptr<T> p) {
        p_ = std::move(p);
        return *this;
    }
    T* get() const { return p_.get(); }
    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    const std::shared_ptr<T>& shared() const { return p_; }
    void reset() { p_.reset(); }

private:
    std::shared_ptr<T> p_;
};

}  // namespace game
