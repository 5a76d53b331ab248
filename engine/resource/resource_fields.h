#pragma once
// Component fields that name resources by content path: text assets and templates. Modules
// with their own resource types (textures, clips, ...) add codecs of the same shape.
#include <memory>
#include <string>

#include "engine/resource/resources.h"
#include "engine/scene/type_registry.h"

namespace engine {

// A template object set on a component; instantiate it with world.instantiate(*t.get(), ...).
struct template_ref {
    std::string path;
    ref<object> root;
    object* get() const { return root.get(); }
    explicit operator bool() const { return root.get() != nullptr; }
};

template <>
struct field_codec<template_ref> : basic_codec<template_ref> {
    static bool read(const json_value& j, template_ref& t, load_context& ctx) {
        if (j.is_null()) {
            t = {};
            return true;
        }
        if (!j.is_string()) return false;
        t.path = j.get<std::string>();
        t.root = ref<object>(resources::load_template(t.path));
        if (!t.root) ctx.warn("template '", t.path, "' is missing");
        return true;
    }
};

// Any type with a registered loader, held as shared_ptr<const T>, is read from a path string.
template <class T>
struct field_codec<std::shared_ptr<const T>> : basic_codec<std::shared_ptr<const T>> {
    static bool read(const json_value& j, std::shared_ptr<const T>& r, load_context& ctx) {
        if (j.is_null()) {
            r.reset();
            return true;
        }
        if (!j.is_string()) return false;
        r = resources::load<T>(j.get<std::string>());
        if (!r) ctx.warn("resource '", j.get<std::string>(), "' is missing");
        return true;
    }
};

}  // namespace engine
