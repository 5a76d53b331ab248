#pragma once
// The type registry: every component type that content can name registers here with its
// fields (so scene and template files can set them) and its bindable public operations (so
// buttons in content can call them). Field kinds are open: a module adds a `field_codec`
// specialisation for its own resource types.
#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {

// JSON as scene files hold it (member order kept).
using json_value = nlohmann::ordered_json;

// A string member of a JSON object, or the fallback when it is missing or not a string.
inline std::string string_member(const json_value& j, const char* key, std::string fallback = {}) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Old -> new handles of a cloned tree, so references inside it follow the copy.
class remap_table {
public:
    void add(handle from, handle to) { map_[from.index] = {from.gen, to}; }
    handle map(handle h) const {
        if (visit_) visit_(h);
        auto it = map_.find(h.index);
        return it != map_.end() && it->second.first == h.gen ? it->second.second : h;
    }

    // Sees every handle a component's reference fields hand in, so a check can walk them.
    void set_visitor(std::function<void(handle)> visit) { visit_ = std::move(visit); }

private:
    std::unordered_map<std::uint32_t, std::pair<std::uint32_t, handle>> map_;
    std::function<void(handle)> visit_;
};

// What a scene or template file needs while it is read: where reference paths start, and the
// references to resolve once every object of the file exists.
struct load_context {
    std::string source;          // file, for messages
    std::vector<object*> roots;  // the file's root objects
    std::vector<std::function<void()>> fixups;
    int problems = 0;

    // "a/b/c" from the file's roots (inactive included), then from the live world.
    object* resolve(std::string_view path) const;
    template <class... A>
    void warn(const A&... parts) {
        ++problems;
        log::warn(source, ": ", parts...);
    }
};

template <class T, class Enable = void>
struct field_codec;  // read(const json&, T&, load_context&) -> bool; remap(T&, const remap_table&)

template <class T>
struct basic_codec {
    static void remap(T&, const remap_table&) {}
};

template <>
struct field_codec<bool> : basic_codec<bool> {
    static bool read(const json_value& j, bool& v, load_context&) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer())
            v = j.get<int>() != 0;
        else
            return false;
        return true;
    }
};

template <class T>
struct field_codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : basic_codec<T> {
    static bool read(const json_value& j, T& v, load_context&) {
        if (j.is_number_integer())
            v = j.get<T>();
        else if (j.is_number_float())
            v = static_cast<T>(j.get<double>());
        else if (j.is_boolean())
            v = j.get<bool>() ? 1 : 0;
        else
            return false;
        return true;
    }
};

template <class T>
struct field_codec<T, std::enable_if_t<std::is_floating_point_v<T>>> : basic_codec<T> {
    static bool read(const json_value& j, T& v, load_context&) {
        if (!j.is_number()) return false;
        v = static_cast<T>(j.get<double>());
        return true;
    }
};

template <class T>
struct field_codec<T, std::enable_if_t<std::is_enum_v<T>>> : basic_codec<T> {
    static bool read(const json_value& j, T& v, load_context&) {
        if (!j.is_number_integer()) return false;
        v = static_cast<T>(j.get<int>());
        return true;
    }
};

template <>
struct field_codec<std::string> : basic_codec<std::string> {
    static bool read(const json_value& j, std::string& v, load_context&) {
        if (j.is_string())
            v = j.get<std::string>();
        else if (j.is_null())
            v.clear();
        else
            return false;
        return true;
    }
};

template <glm::length_t N>
struct field_codec<glm::vec<N, float, glm::defaultp>>
    : basic_codec<glm::vec<N, float, glm::defaultp>> {
    static bool read(const json_value& j, glm::vec<N, float, glm::defaultp>& v, load_context&) {
        if (!j.is_array() || j.size() != N) return false;
        for (glm::length_t i = 0; i < N; ++i) {
            if (!j[i].is_number()) return false;
            v[i] = j[i].template get<float>();
        }
        return true;
    }
};

// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct field_codec<quat> : basic_codec<quat> {
    static bool read(const json_value& j, quat& q, load_context& ctx) {
        vec3 e;
        if (!field_codec<vec3>::read(j, e, ctx)) return false;
        q = euler(e);
        return true;
    }
};

// Colours as HTML text ("#RGB", "#RRGGBBAA", a name), [r, g, b(, a)] or {"r":.., "g":..,
// "b":.., "a":..} in 0..1.
template <>
struct field_codec<colour> : basic_codec<colour> {
    static bool read(const json_value& j, colour& c, load_context&) {
        if (j.is_string()) {
            auto parsed = parse_html_colour(j.get<std::string>());
            if (!parsed) return false;
            c = *parsed;
            return true;
        }
        float v[4] = {0, 0, 0, 1};
        if (j.is_object()) {
            const char* names[] = {"r", "g", "b", "a"};
            for (int i = 0; i < 4; ++i) {
                auto it = j.find(names[i]);
                if (it == j.end()) continue;
                if (!it->is_number()) return false;
                v[i] = it->get<float>();
            }
            c = colour{v[0], v[1], v[2], v[3]};
            return true;
        }
        if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            v[i] = j[i].get<float>();
        }
        c = colour{v[0], v[1], v[2], v[3]};
        return true;
    }
};

template <class T>
struct field_codec<std::vector<T>> {
    static bool read(const json_value& j, std::vector<T>& v, load_context& ctx) {
        if (!j.is_array()) return false;
        v.assign(j.size(), T{});
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) ok = field_codec<T>::read(j[i], v[i], ctx) && ok;
        return ok;
    }
    static void remap(std::vector<T>& v, const remap_table& m) {
        for (auto& e : v) field_codec<T>::remap(e, m);
    }
};

template <class T, std::size_t N>
struct field_codec<std::array<T, N>> {
    static bool read(const json_value& j, std::array<T, N>& v, load_context& ctx) {
        if (!j.is_array()) return false;
        bool ok = true;
        for (std::size_t i = 0; i < N && i < j.size(); ++i)
            ok = field_codec<T>::read(j[i], v[i], ctx) && ok;
        return ok;
    }
    static void remap(std::array<T, N>& v, const remap_table& m) {
        for (auto& e : v) field_codec<T>::remap(e, m);
    }
};

// A reference is written as the path of an object, from the file's roots. A component
// reference takes the first component of that type on the object; {"path": ..., "index": n}
// takes the n-th.
object* resolve_ref_object(const json_value& j, load_context& ctx, int& index);
template <class T>
struct field_codec<ref<T>> {
    static bool read(const json_value& j, ref<T>& r, load_context& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            r.reset();
            return true;
        }
        if (!j.is_string() && !j.is_object()) return false;
        ref<T>* target = &r;
        // The pointer stays valid: components live in unique_ptrs until the file is done.
        ctx.fixups.push_back([target, j, &ctx] {
            int index = 0;
            object* o = resolve_ref_object(j, ctx, index);
            if (!o) {
                ctx.warn("reference '", j.dump(), "' names no object");
                return;
            }
            if constexpr (std::is_base_of_v<component, T>) {
                auto all = o->get_all<T>();
                if (index < 0 || index >= static_cast<int>(all.size())) {
                    ctx.warn("'", o->name, "' has no component for reference ", j.dump());
                    return;
                }
                *target = ref<T>(all[static_cast<std::size_t>(index)]);
            } else {
                *target = ref<T>(o);
            }
        });
        return true;
    }
    static void remap(ref<T>& r, const remap_table& m) {
        r = ref<T>::from_handle(m.map(r.raw_handle()));
    }
};

// The argument of a bound operation.
using call_arg = std::variant<std::monostate, int, float, std::string, bool, ref<object>>;

struct field_info {
    std::string name;
    std::function<bool(component&, const json_value&, load_context&)> read;
    std::function<void(component&, const remap_table&)> remap;
};

struct method_info {
    std::string name;
    std::function<void(component&, const call_arg&)> call;
};

struct type_info {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<component>()> create;
    std::function<std::unique_ptr<component>(const component&)> clone;
    std::vector<field_info> fields;
    std::vector<method_info> methods;
    const field_info* field(std::string_view n) const;
    const method_info* method(std::string_view n) const;
};

namespace detail {
template <class A>
bool arg_as(const call_arg& a, A& out) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) {
        if (auto* i = std::get_if<int>(&a)) return out = *i, true;
        if (auto* f = std::get_if<float>(&a)) return out = static_cast<int>(*f), true;
        if (auto* b = std::get_if<bool>(&a)) return out = *b ? 1 : 0, true;
    } else if constexpr (std::is_same_v<D, float>) {
        if (auto* f = std::get_if<float>(&a)) return out = *f, true;
        if (auto* i = std::get_if<int>(&a)) return out = static_cast<float>(*i), true;
    } else if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&a)) return out = *b, true;
        if (auto* i = std::get_if<int>(&a)) return out = *i != 0, true;
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&a)) return out = *s, true;
        if (std::holds_alternative<std::monostate>(a)) return out.clear(), true;
    } else if constexpr (std::is_same_v<D, ref<object>>) {
        if (auto* r = std::get_if<ref<object>>(&a)) return out = *r, true;
    }
    return false;
}
}  // namespace detail

template <class T>
class type_builder {
public:
    explicit type_builder(type_info& info) : info_(info) {}

    template <class F>
    type_builder& field(std::string name, F T::*member) {
        info_.fields.push_back(
            field_info{std::move(name),
                       [member](component& c, const json_value& j, load_context& ctx) {
                           return field_codec<F>::read(j, static_cast<T&>(c).*member, ctx);
                       },
                       [member](component& c, const remap_table& m) {
                           field_codec<F>::remap(static_cast<T&>(c).*member, m);
                       }});
        return *this;
    }

    type_builder& method(std::string name, void (T::*fn)()) {
        info_.methods.push_back(method_info{
            std::move(name), [fn](component& c, const call_arg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class A>
    type_builder& method(std::string name, void (T::*fn)(A)) {
        info_.methods.push_back(method_info{
            name, [fn, name](component& c, const call_arg& a) {
                std::decay_t<A> v{};
                if (!detail::arg_as(a, v)) {
                    log::warn("operation ", name, " called with an argument of the wrong kind");
                    return;
                }
                (static_cast<T&>(c).*fn)(v);
            }});
        return *this;
    }

    // Takes the fields and operations of a registered base type.
    type_builder& base(std::string_view base_name);

private:
    type_info& info_;
};

class type_registry {
public:
    static type_registry& global();

    template <class T>
    type_builder<T> add(std::string name) {
        type_info& info = emplace(std::move(name), std::type_index(typeid(T)));
        if constexpr (std::is_default_constructible_v<T>) {
            info.create = [] {
                std::unique_ptr<component> c(new T());
                c->set_trigger_hooks(component::trigger_hooks_of<T>());
                return c;
            };
        }
        if constexpr (std::is_copy_constructible_v<T>) {
            info.clone = [](const component& c) {
                std::unique_ptr<component> copy(new T(static_cast<const T&>(c)));
                copy->set_trigger_hooks(component::trigger_hooks_of<T>());
                return copy;
            };
        }
        return type_builder<T>(info);
    }

    // More fields and operations for a type that another module registered (one type described
    // in two places); registers it when nobody has yet.
    template <class T>
    type_builder<T> extend(std::string name) {
        if (auto it = by_name_.find(name); it != by_name_.end())
            return type_builder<T>(*it->second);
        return add<T>(std::move(name));
    }

    const type_info* find(std::string_view name) const;
    const type_info* find(const component& c) const;
    std::unique_ptr<component> create(std::string_view name) const;
    // A copy of the component's fields; null (with a log line) for unregistered types.
    std::unique_ptr<component> clone(const component& c) const;
    void remap(component& c, const remap_table& m) const;
    bool set_field(component& c, std::string_view field, const json_value& value,
                   load_context& ctx) const;
    // Calls a bound operation by name; false when the type has no such operation.
    bool invoke(component& c, std::string_view method, const call_arg& arg) const;
    static const std::string& name_of(const component& c);

    // Work a module does for a new scene whose objects are built but still asleep (no hook of
    // theirs has run), so that their start-up finds it done: the nav mesh. Each hook is kept
    // once, however often its module registers.
    using scene_wake_hook = void (*)(world&, const std::vector<object*>& roots,
                                     const json_value& settings);
    void before_scene_wake(scene_wake_hook hook);
    const std::vector<scene_wake_hook>& scene_wake_hooks() const { return wake_hooks_; }

private:
    std::vector<scene_wake_hook> wake_hooks_;
    type_info& emplace(std::string name, std::type_index type);
    std::vector<std::unique_ptr<type_info>> types_;
    std::unordered_map<std::string, type_info*> by_name_;
    std::unordered_map<std::type_index, type_info*> by_type_;
};

template <class T>
type_builder<T>& type_builder<T>::base(std::string_view base_name) {
    if (const type_info* b = type_registry::global().find(base_name)) {
        info_.fields.insert(info_.fields.end(), b->fields.begin(), b->fields.end());
        info_.methods.insert(info_.methods.end(), b->methods.begin(), b->methods.end());
    }
    return *this;
}

// A call bound in content: a button's click names a target object, a component type on it,
// an operation and its argument. {"target": "gui_main", "component": "cs_main",
// "method": "f_close_all", "arg": 3}
struct bound_call {
    ref<object> target;
    std::string component;
    std::string method;
    call_arg arg;
    // False (and a log line) when the target, component or operation is missing.
    bool invoke() const;
};

call_arg call_arg_from_json(const json_value& j);

template <>
struct field_codec<bound_call> {
    static bool read(const json_value& j, bound_call& b, load_context& ctx);
    static void remap(bound_call& b, const remap_table& m) {
        field_codec<ref<object>>::remap(b.target, m);
        if (auto* r = std::get_if<ref<object>>(&b.arg)) field_codec<ref<object>>::remap(*r, m);
    }
};

}  // namespace engine
