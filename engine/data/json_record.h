#pragma once
// Records that read and write themselves as JSON. A record lists its members once, in
// declaration order, with a member template:
//
//     struct save_slot {
//         int mode = 0;
//         std::string gfref;
//         std::vector<float> scores;
//         template <class V> void fields(V& v) { v("mode", mode); v("gfref", gfref);
//                                                v("scores", scores); }
//     };
//
// fields() is written once, non-const; the writing and listing visitors only read the members,
// so a const record is safe to hand to them.
//
// Members may be bool, any integer type, enums (as their underlying integer), float, double,
// std::string, ordered_json, std::vector<X>, std::array<X, N> and nested records.
//
// Writing: members appear in the order fields() lists them. Floats are written in their
// shortest round-trip form (0.1f appears as 0.1), non-finite floats and doubles as 0, strings
// as valid UTF-8 (ill-formed bytes become U+FFFD), so whatever is written reads back.
//
// Reading starts from the record as it is (normally its constructor defaults) and sets only
// the members present; unknown members are ignored. A JSON null for a nested record, vector or
// array keeps what the member holds. A member of the wrong JSON type (including null for a
// scalar or a string, a fraction or an out-of-range number for an integer, a number past float
// range for a float) keeps what it holds and makes the read return false, with a warning naming
// that member (one warning per failed member); the other members are still read, so the record
// may be partly read: callers wanting all or nothing read into a copy, callers wanting every
// good member read onto defaults and keep the result. A vector is replaced only when all its
// elements read; its elements start from their own defaults. A std::array takes the elements
// present onto what it holds and ignores extra ones. An integer member also accepts a float number
// with no fraction (3.0).
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::json {

using ordered_json = nlohmann::ordered_json;

namespace detail {

struct name_lister {
    std::vector<std::string>* names;
    template <class M>
    void operator()(std::string_view name, const M&) {
        names->emplace_back(name);
    }
};

// A member's place in the record, kept as a chain on the stack so the path of a failing
// member is only spelled out when one fails.
struct path {
    const path* parent = nullptr;
    std::string_view name;
    std::size_t index = 0;
    bool is_index = false;
};

struct read_state {
    bool ok = true;
    std::vector<std::string> failed;  // paths of the members that failed, the first few
    std::size_t failures = 0;         // all of them
};

// Failed members named one by one in the warnings; past these only their count is given.
inline constexpr std::size_t named_failures = 16;

void fail(read_state& st, const path& at);
void merge(read_state& st, read_state&& inner);
ordered_json float_value(float f);
ordered_json double_value(double d);
std::string valid_utf8(const std::string& s);
bool float_in_range(double d);
// Parses text (ill-formed UTF-8 replaced first) or logs why not.
std::optional<ordered_json> parse(std::string_view text);
void warn_failed(const read_state& st);

template <class T>
struct is_vector : std::false_type {};
template <class X, class A>
struct is_vector<std::vector<X, A>> : std::true_type {};
template <class T>
struct is_std_array : std::false_type {};
template <class X, std::size_t N>
struct is_std_array<std::array<X, N>> : std::true_type {};

template <class T>
inline constexpr bool always_false = false;

}  // namespace detail

template <class T>
concept record = requires(T& t, detail::name_lister& v) {
    t.fields(v);
};

template <record T>
ordered_json to_json(const T& rec);

namespace detail {

template <class M>
ordered_json write_value(const M& m) {
    if constexpr (std::is_same_v<M, bool>) {
        return m;
    } else if constexpr (std::is_same_v<M, float>) {
        return float_value(m);
    } else if constexpr (std::is_same_v<M, double>) {
        return double_value(m);
    } else if constexpr (std::is_enum_v<M>) {
        return static_cast<std::underlying_type_t<M>>(m);
    } else if constexpr (std::is_integral_v<M>) {
        return m;
    } else if constexpr (std::is_same_v<M, std::string>) {
        return valid_utf8(m);
    } else if constexpr (std::is_same_v<M, ordered_json>) {
        return m;
    } else if constexpr (is_vector<M>::value || is_std_array<M>::value) {
        ordered_json a = ordered_json::array();
        for (const auto& e : m) a.push_back(write_value(e));
        return a;
    } else if constexpr (record<M>) {
        return to_json(m);
    } else {
        static_assert(always_false<M>, "json record: unsupported member type");
    }
}

template <class I>
bool read_integer(const ordered_json& j, I& out) {
    using lim = std::numeric_limits<I>;
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(lim::max())) return false;
        out = static_cast<I>(u);
        return true;
    }
    std::int64_t v = 0;
    if (j.is_number_integer()) {
        v = j.get<std::int64_t>();
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!(d >= -9.2e18 && d <= 9.2e18) || d != std::trunc(d)) return false;
        v = static_cast<std::int64_t>(d);
    } else {
        return false;
    }
    if constexpr (lim::is_signed) {
        if (v < static_cast<std::int64_t>(lim::min()) || v > static_cast<std::int64_t>(lim::max()))
            return false;
    } else {
        if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(lim::max()))
            return false;
    }
    out = static_cast<I>(v);
    return true;
}

template <record T>
void read_record(const ordered_json& j, T& rec, read_state& st, const path* at);

// Reads one value; a failure is recorded in `st` (the first one with its path).
template <class M>
void read_value(const ordered_json& j, M& m, read_state& st, const path& at) {
    bool ok = true;
    if constexpr (std::is_same_v<M, bool>) {
        ok = j.is_boolean();
        if (ok) m = j.get<bool>();
    } else if constexpr (std::is_same_v<M, float>) {
        ok = j.is_number() && float_in_range(j.get<double>());
        if (ok) m = static_cast<float>(j.get<double>());
    } else if constexpr (std::is_same_v<M, double>) {
        ok = j.is_number();
        if (ok) m = j.get<double>();
    } else if constexpr (std::is_enum_v<M>) {
        std::underlying_type_t<M> u{};
        ok = read_integer(j, u);
        if (ok) m = static_cast<M>(u);
    } else if constexpr (std::is_integral_v<M>) {
        ok = read_integer(j, m);
    } else if constexpr (std::is_same_v<M, std::string>) {
        ok = j.is_string();
        if (ok) m = j.get_ref<const std::string&>();
    } else if constexpr (std::is_same_v<M, ordered_json>) {
        m = j;
    } else if constexpr (is_vector<M>::value) {
        if (j.is_null()) return;
        ok = j.is_array();
        if (ok) {
            M items;
            items.reserve(j.size());
            read_state inner;
            for (std::size_t i = 0; i < j.size(); ++i) {
                typename M::value_type e{};
                read_value(j[i], e, inner, path{&at, {}, i, true});
                items.push_back(std::move(e));
            }
            if (inner.ok) {
                m = std::move(items);
            } else {
                merge(st, std::move(inner));
            }
        }
    } else if constexpr (is_std_array<M>::value) {
        if (j.is_null()) return;
        ok = j.is_array();
        if (ok)
            for (std::size_t i = 0; i < j.size() && i < m.size(); ++i)
                read_value(j[i], m[i], st, path{&at, {}, i, true});
    } else if constexpr (record<M>) {
        if (j.is_null()) return;
        ok = j.is_object();
        if (ok) read_record(j, m, st, &at);
    } else {
        static_assert(always_false<M>, "json record: unsupported member type");
    }
    if (!ok) fail(st, at);
}

struct writer {
    ordered_json* out;
    template <class M>
    void operator()(std::string_view name, const M& m) {
        (*out)[name] = write_value(m);
    }
};

struct reader {
    const ordered_json* in;
    read_state* st;
    const path* parent;
    template <class M>
    void operator()(std::string_view name, M& m) {
        const auto it = in->find(name);
        if (it != in->end()) read_value(*it, m, *st, path{parent, name});
    }
};

template <record T>
void read_record(const ordered_json& j, T& rec, read_state& st, const path* at) {
    reader r{&j, &st, at};
    rec.fields(r);
}

struct one_writer {
    std::string_view wanted;
    std::optional<ordered_json>* out;
    template <class M>
    void operator()(std::string_view name, const M& m) {
        if (name == wanted && !*out) *out = write_value(m);
    }
};

struct one_reader {
    std::string_view wanted;
    const ordered_json* in;
    read_state* st;
    bool found = false;
    template <class M>
    void operator()(std::string_view name, M& m) {
        if (name != wanted || found) return;
        found = true;
        read_value(*in, m, *st, path{nullptr, name});
    }
};

}  // namespace detail

template <record T>
ordered_json to_json(const T& rec) {
    ordered_json j = ordered_json::object();
    detail::writer w{&j};
    const_cast<T&>(rec).fields(w);  // the writer only reads the members
    return j;
}

// Reads the members present in `j` onto `rec`; false when `j` is not an object or a member has
// the wrong type (see the top of this file).
template <record T>
bool from_json(const ordered_json& j, T& rec) {
    detail::read_state st;
    if (!j.is_object()) {
        st.ok = false;  // an empty path: the record itself
    } else {
        detail::read_record(j, rec, st, nullptr);
    }
    if (!st.ok) detail::warn_failed(st);
    return st.ok;
}

// Compact, one line. `indent` >= 0 gives readable text for files people edit.
template <record T>
std::string to_text(const T& rec, int indent = -1) {
    return to_json(rec).dump(indent, ' ', false, ordered_json::error_handler_t::replace);
}

// False, with a warning, when the text does not parse or from_json fails; never throws.
template <record T>
bool from_text(std::string_view text, T& rec) {
    const std::optional<ordered_json> j = detail::parse(text);
    return j && from_json(*j, rec);
}

// The member names in declaration order.
template <record T>
const std::vector<std::string>& field_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        detail::name_lister v{&n};
        T probe{};
        probe.fields(v);
        return n;
    }();
    return names;
}

// Calls f(name, member) for each member in declaration order.
template <record T, class F>
void for_each_field(T& rec, F&& f) {
    rec.fields(f);
}

// One member by name as JSON (as to_json would write it), or nullopt for an unknown name.
template <record T>
std::optional<ordered_json> get_field(const T& rec, std::string_view name) {
    std::optional<ordered_json> out;
    detail::one_writer w{name, &out};
    const_cast<T&>(rec).fields(w);
    return out;
}

// Sets one member by name with the reading rules above; false for an unknown name or a value
// of the wrong type.
template <record T>
bool set_field(T& rec, std::string_view name, const ordered_json& value) {
    detail::read_state st;
    detail::one_reader r{name, &value, &st};
    rec.fields(r);
    if (r.found && !st.ok) detail::warn_failed(st);
    return r.found && st.ok;
}

}  // namespace engine::json
