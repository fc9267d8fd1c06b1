/*
 * Reads and writes reference fields whose target is known only after loading. Read parses the
 * path, clears the field and defers a callback to ReferenceScope; when the scope finds the object,
 * the callback uses PickReferenced to get the T on it and stores it. Write goes the other way and
 * gives the target's object path or null.
 */
#pragma once

#include <string>
#include <type_traits>

#include "engine/scene/field_traits.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/reference_scope.hpp"
#include "engine/scene/transform.hpp"

namespace eng {

namespace detail {
// The unqualified name of T for documentation ("Image" for eng::ui::Image).
std::string ShortTypeName(const char* mangled);

template <class T>
T* PickReferenced(GameObject& go, const std::string& component, std::string& err) {
    if constexpr (std::is_same_v<T, GameObject>) {
        if (!component.empty()) err = "an object reference names no component";
        return component.empty() ? &go : nullptr;
    } else if constexpr (std::is_same_v<T, Transform>) {
        if (!component.empty() && component != "Transform")
            err = "a transform reference names no other component";
        return component.empty() || component == "Transform" ? go.transform() : nullptr;
    } else {
        // With no component named, the first one that casts to T wins, derived types included.
        // With a name, the first component of that type decides: a failed cast ends the search.
        for (auto& c : go.components()) {
            if (!component.empty() && c->TypeName() != component) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
            if (!component.empty()) {
                err = "component '" + component + "' is not a " + ShortTypeName(typeid(T).name());
                return nullptr;
            }
        }
        err = "'" + go.transform()->Path() + "' has no " +
              (component.empty() ? ShortTypeName(typeid(T).name()) : "'" + component + "'") +
              " component";
        return nullptr;
    }
}
}  // namespace detail

// A reference to an object, its transform or one of its components, authored as an object path
// and resolved once the whole scene, prefab or layout has been built (see field_traits.hpp).
// The field reads as null once its target is destroyed.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr bool kHoldsReferences = true;
    static const char* TypeName() {
        // Static, so the returned pointer stays valid; there is one string per T.
        static const std::string n = "ref<" + detail::ShortTypeName(typeid(T).name()) + ">";
        return n.c_str();
    }
    static bool Read(const Json& j, Ref<T>& out, std::string& err) {
        ObjectPath path;
        bool none = false;
        if (!ParseObjectPath(j, path, none, err)) return false;
        // Cleared before resolution, so the field reads null if the path is never resolved; a
        // parse failure above leaves it as it was.
        out.Reset();
        if (none) return true;
        if (!FieldReadContext::Current())
            return err = "a reference is read only as a component's authored field", false;
        // The callback writes through this address later, so the field must stay in place until
        // the reference is resolved or cancelled.
        Ref<T>* slot = &out;
        ReferenceScope::Defer(path,
                              [slot, component = path.component](GameObject& go, std::string& e) {
                                  T* t = detail::PickReferenced<T>(go, component, e);
                                  *slot = Ref<T>(t);
                                  // False makes ResolveOne log the reason in e.
                                  return t != nullptr;
                              });
        return true;
    }
    static Json Write(const Ref<T>& v) {
        if (!v) return Json();
        if constexpr (std::is_same_v<T, GameObject>)
            return v->transform()->Path();
        else
            return v->gameObject() ? Json(v->gameObject()->transform()->Path()) : Json();
    }
};

}  // namespace eng
