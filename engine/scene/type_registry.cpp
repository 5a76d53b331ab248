/*
 * Connects names in content to component code: it looks up registered types, makes and copies
 * components, sets their fields from JSON and calls their operations by name. Loading a reference
 * takes two steps: reading the field only queues a fixup, and the path is resolved when that fixup
 * runs, once the file's objects exist. Cloning likewise copies first, and remap() then points the
 * copied references into the new tree. A bound call goes from target object to component name to
 * operation each time it is invoked.
 */
#include "engine/scene/type_registry.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace engine {

object* load_context::resolve(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // "a/b/c" looks for a root "a" and then "b/c" below it. Root names may repeat, so a root
    // without the rest of the path does not end the search.
    for (object* r : roots) {
        if (r->name != first) continue;
        if (rest.empty()) return r;
        if (object* hit = r->find_child(rest)) return hit;
    }
    // A template's references may also start below its single root.
    if (roots.size() == 1)
        if (object* hit = roots.front()->find_child(path)) return hit;
    // The file's own objects come first, so a live object with the same path is reached only when
    // the file has no match.
    return world::current().find(path);
}

// JSON of another kind, or an object without a string "path", leaves the path empty and gives
// null. The index is passed on unchecked; the reference codec tests its range against the
// components it finds.
object* resolve_ref_object(const json_value& j, load_context& ctx, int& index) {
    index = 0;
    std::string path;
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object()) {
        if (auto it = j.find("path"); it != j.end() && it->is_string())
            path = it->get<std::string>();
        if (auto it = j.find("index"); it != j.end() && it->is_number_integer())
            index = it->get<int>();
    }
    return ctx.resolve(path);
}

// base() appends copies of the inherited fields, so a type has to call it before adding a field
// that should replace one of them.
const field_info* type_info::field(std::string_view n) const {
    // Later registrations (a derived type's own) win over inherited ones.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

const method_info* type_info::method(std::string_view n) const {
    for (auto it = methods.rbegin(); it != methods.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

type_registry& type_registry::global() {
    static type_registry r;
    return r;
}

type_info& type_registry::emplace(std::string name, std::type_index type) {
    if (auto it = by_name_.find(name); it != by_name_.end()) {
        // Registering twice (two test programs' set-ups) replaces the description.
        type_info& info = *it->second;
        info.fields.clear();
        info.methods.clear();
        info.type = type;
        by_type_[type] = &info;
        return info;
    }
    auto info = std::make_unique<type_info>();
    info->name = name;
    info->type = type;
    // The maps keep this raw pointer. It stays good as types_ grows, since the vector moves the
    // unique_ptrs and not the descriptions.
    type_info* raw = info.get();
    types_.push_back(std::move(info));
    by_name_[std::move(name)] = raw;
    by_type_[type] = raw;
    return *raw;
}

const type_info* type_registry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const type_info* type_registry::find(const component& c) const {
    // typeid looks at the object's actual class, so an unregistered subclass is not found through
    // its registered base.
    auto it = by_type_.find(std::type_index(typeid(c)));
    return it == by_type_.end() ? nullptr : it->second;
}

std::unique_ptr<component> type_registry::create(std::string_view name) const {
    const type_info* t = find(name);
    if (!t || !t->create) return nullptr;
    return t->create();
}

std::unique_ptr<component> type_registry::clone(const component& c) const {
    const type_info* t = find(c);
    if (!t || !t->clone) {
        log::warn("component ", typeid(c).name(), " on '", c.owner().name,
                  "' cannot be copied: its type is not registered as copyable");
        return nullptr;
    }
    // References in the copy still name the original's objects until remap() runs on it.
    return t->clone(c);
}

void type_registry::remap(component& c, const remap_table& m) const {
    if (const type_info* t = find(c))
        for (const auto& f : t->fields) f.remap(c, m);
}

bool type_registry::set_field(component& c, std::string_view field, const json_value& value,
                              load_context& ctx) const {
    const type_info* t = find(c);
    const field_info* f = t ? t->field(field) : nullptr;
    if (!f) {
        ctx.warn(name_of(c), " has no field '", field, "'");
        return false;
    }
    // For a reference field, true only means the value was queued; a path that names nothing is
    // reported later by its fixup.
    if (!f->read(c, value, ctx)) {
        ctx.warn("field '", field, "' of ", name_of(c), " cannot take ", value.dump());
        return false;
    }
    return true;
}

bool type_registry::invoke(component& c, std::string_view method, const call_arg& arg) const {
    const type_info* t = find(c);
    const method_info* m = t ? t->method(method) : nullptr;
    if (!m) return false;
    // An argument of the wrong kind is logged inside the call, which then does nothing, and the
    // result here is still true: it says only that the name was found.
    m->call(c, arg);
    return true;
}

void type_registry::before_scene_wake(scene_wake_hook hook) {
    // Hooks are plain function pointers, so equality finds repeats; the rest keep the order they
    // were registered in.
    if (hook && std::find(wake_hooks_.begin(), wake_hooks_.end(), hook) == wake_hooks_.end())
        wake_hooks_.push_back(hook);
}

const std::string& type_registry::name_of(const component& c) {
    // Gives unregistered types an empty name that outlives the call, as a reference is returned.
    static const std::string none;
    const type_info* t = global().find(c);
    return t ? t->name : none;
}

call_arg call_arg_from_json(const json_value& j) {
    if (j.is_boolean()) return j.get<bool>();
    // Must precede is_number(), which accepts integers as well: 3 becomes an int, 3.0 a float.
    // Null, arrays and objects end up as no argument.
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    return std::monostate{};
}

bool field_codec<bound_call>::read(const json_value& j, bound_call& b, load_context& ctx) {
    if (!j.is_object()) return false;
    b.component = string_member(j, "component");
    b.method = string_member(j, "method");
    b.arg = std::monostate{};
    if (auto it = j.find("arg"); it != j.end()) {
        if (it->is_object() && it->contains("object")) {
            // An object argument: {"object": "path"}, resolved with the file's references.
            b.arg = ref<object>();
            // The queued fixup holds a pointer into the variant, so b must not move and b.arg must
            // go on holding this ref until the fixups have run.
            if (!field_codec<ref<object>>::read((*it)["object"], std::get<ref<object>>(b.arg), ctx))
                return false;
        } else {
            b.arg = call_arg_from_json(*it);
        }
    }
    const auto target = j.find("target");
    // A missing target is read as null, which clears the reference and counts as success; invoke()
    // then reports it.
    return field_codec<ref<object>>::read(target != j.end() ? *target : json_value(), b.target,
                                          ctx);
}

bool bound_call::invoke() const {
    object* o = target.get();
    if (!o) {
        log::warn("bound call ", component, ".", method, ": the target object is gone");
        return false;
    }
    for (const auto& c : o->components()) {
        // Destroyed components may still be in the list, and skipping them lets a live one of the
        // same type take the call.
        if (c->is_destroyed() || type_registry::name_of(*c) != component) continue;
        // Only the first live match is tried. Leaving at once also matters because the operation
        // may change the component list being walked.
        if (type_registry::global().invoke(*c, method, arg)) return true;
        log::warn("bound call: ", component, " has no operation '", method, "'");
        return false;
    }
    log::warn("bound call: '", o->name, "' has no component ", component);
    return false;
}

}  // namespace engine
