#pragma once
// Weak references to objects and components. A `ref<T>` holds an index and a generation into
// the process-wide handle table; it reads as empty from the moment its target is destroyed,
// so game code can keep one anywhere (statics included) and test it before use.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class object;
class component;

struct handle {
    std::uint32_t index = 0;  // 0 is the empty handle
    std::uint32_t gen = 0;
    bool operator==(const handle&) const = default;
};

class handle_table {
public:
    static handle acquire(void* target);
    static void release(handle h);
    static void* resolve(handle h) {
        auto& e = entries();
        if (h.index == 0 || h.index >= e.size()) return nullptr;
        const entry& en = e[h.index];
        return en.gen == h.gen ? en.target : nullptr;
    }

private:
    struct entry {
        void* target = nullptr;
        std::uint32_t gen = 1;
    };
    // Inline: every ref read resolves through it.
    static std::vector<entry>& entries() {
        static std::vector<entry> e(1);  // slot 0 is never handed out
        return e;
    }
    static std::vector<std::uint32_t>& free_list();
};

namespace detail {
template <class T>
using ref_base = std::conditional_t<std::is_base_of_v<component, T>, component, object>;
handle handle_of(const object* o);
handle handle_of(const component* c);
}  // namespace detail

template <class T>
class ref {
public:
    ref() = default;
    ref(std::nullptr_t) {}
    ref(T* target) {
        if (target) h_ = detail::handle_of(static_cast<const detail::ref_base<T>*>(target));
    }
    ref(T& target) : ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    ref(const ref<U>& other) : h_(other.raw_handle()) {}

    T* get() const {
        void* p = handle_table::resolve(h_);
        return p ? static_cast<T*>(static_cast<detail::ref_base<T>*>(p)) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { h_ = {}; }
    handle raw_handle() const { return h_; }

    // Two refs are equal when they name the same target; any two empty refs are equal.
    friend bool operator==(const ref& a, const ref& b) {
        const bool ea = !a, eb = !b;
        if (ea || eb) return ea == eb;
        return a.h_ == b.h_;
    }
    friend bool operator==(const ref& a, std::nullptr_t) { return !a; }

    static ref from_handle(handle h) {
        ref r;
        r.h_ = h;
        return r;
    }

private:
    handle h_;
};

// A ref to a component of a more derived type, empty when the target is not one.
template <class T, class U>
ref<T> ref_cast(const ref<U>& r) {
    return ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
