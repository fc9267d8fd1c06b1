#pragma once

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

using Json = nlohmann::json;

// How an authored field of type T is read from scene JSON and shown in the documentation.
// Read returns false with a reason when the JSON value does not fit the type.
//
// References (reference_field.hpp, asset types beside their loaders):
// - `Ref<T>` for a GameObject, a Transform or any component type T, resolved after the whole
//   scene, prefab or layout is built, so it may point forward; null reads as "none":
//     "Spawn/Point"             path from the top of the file: a root object of the scene, the
//                               prefab's root, a top node of the layout; then child names
//     "./Fill/Mask", ".", "../Icon"   path from the object holding the field
//     {"object": "Hud/Bar", "component": "Image"}   the same, with the registered type of
//     {"child": "Label", "component": "Text"}       the component wanted when T is ambiguous
//   A T field takes the first component on that object that is a T. A reference that does not
//   resolve is a logged error naming the file, the object, the component and the field.
// - Assets by content path, loaded when the field is read: "prefabs/Crate.json" (PrefabRef),
//   "sounds/click.wav" (AudioClipPtr), "animators/mouse.json" (AnimatorControllerPtr); ""
//   for none.
// - `std::vector<...>` of any of these; an item that does not resolve stays null in its place.
// A traits type that holds references says `kHoldsReferences`: such a field is read in place
// (its storage must not move until the load resolves), and records read their parts in place.
template <class T, class Enable = void>
struct FieldTraits {
    // Any type nlohmann can convert (authored records).
    static const char* TypeName() { return "object"; }
    static bool Read(const Json& j, T& out, std::string& err) {
        try {
            out = j.get<T>();
            return true;
        } catch (const std::exception& e) {
            err = e.what();
            return false;
        }
    }
    static Json Write(const T& v) {
        if constexpr (
            requires(Json & jj, const T& vv) { nlohmann::to_json(jj, vv); } ||
            requires(Json & jj, const T& vv) { to_json(jj, vv); }) {
            return Json(v);
        } else {
            return Json::object();
        }
    }
};

template <>
struct FieldTraits<bool> {
    static const char* TypeName() { return "bool"; }
    static bool Read(const Json& j, bool& out, std::string& err) {
        if (!j.is_boolean()) return err = "expected a bool", false;
        out = j.get<bool>();
        return true;
    }
    static Json Write(bool v) { return v; }
};

namespace detail {
// Whether the JSON integer `j` is a value of T.
template <class T>
bool FitsInteger(const Json& j) {
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(L::max());
    const int64_t v = j.get<int64_t>();
    if constexpr (std::is_unsigned_v<T>)
        return v >= 0 && static_cast<uint64_t>(v) <= static_cast<uint64_t>(L::max());
    else
        return v >= static_cast<int64_t>(L::min()) && v <= static_cast<int64_t>(L::max());
}
}  // namespace detail

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const char* TypeName() { return "int"; }
    static bool Read(const Json& j, T& out, std::string& err) {
        if (!j.is_number_integer()) return err = "expected an integer", false;
        if (!detail::FitsInteger<T>(j))
            return err = j.dump() + " is outside the range of the field's integer type", false;
        out = j.get<T>();
        return true;
    }
    static Json Write(T v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static const char* TypeName() { return "enum"; }
    static bool Read(const Json& j, T& out, std::string& err) {
        if (!j.is_number_integer()) return err = "expected an integer enum value", false;
        if (!detail::FitsInteger<std::underlying_type_t<T>>(j))
            return err = j.dump() + " is not a value of this enum", false;
        out = static_cast<T>(j.get<std::underlying_type_t<T>>());
        return true;
    }
    static Json Write(T v) { return static_cast<std::underlying_type_t<T>>(v); }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static const char* TypeName() { return "float"; }
    static bool Read(const Json& j, T& out, std::string& err) {
        if (!j.is_number()) return err = "expected a number", false;
        const T v = j.get<T>();
        if (!std::isfinite(v)) return err = j.dump() + " is not a finite number", false;
        out = v;
        return true;
    }
    static Json Write(T v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static const char* TypeName() { return "string"; }
    static bool Read(const Json& j, std::string& out, std::string& err) {
        if (!j.is_string()) return err = "expected a string", false;
        out = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

namespace detail {
inline bool ReadFloats(const Json& j, float* out, size_t n, std::string& err) {
    if (!j.is_array() || j.size() != n)
        return err = "expected an array of " + std::to_string(n) + " numbers", false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number())
            return err = "expected an array of " + std::to_string(n) + " numbers", false;
        out[i] = j[i].get<float>();
        if (!std::isfinite(out[i])) return err = j[i].dump() + " is not a finite number", false;
    }
    return true;
}
}  // namespace detail

// The authored range of a number field, both ends included; for a vector, of each component,
// for a list, of each item. A value outside is refused and the field keeps its default.
struct FieldLimits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    // "0 .. 1000", for messages and the documentation table.
    std::string Describe() const;
};

namespace detail {
bool WithinLimits(double v, const FieldLimits& limits, std::string& err);

// Whether FieldLimits apply to values of V: numbers, vectors and lists of them.
template <class V>
struct LimitableType : std::bool_constant<(std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) ||
                                          std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3>> {};
template <class V>
struct LimitableType<std::vector<V>> : LimitableType<V> {};
template <class V>
constexpr bool Limitable() {
    return LimitableType<V>::value;
}

template <class V>
bool CheckLimits(const V& v, const FieldLimits& limits, std::string& err) {
    static_assert(Limitable<V>(), "limits apply to numbers, vectors and lists of them");
    if constexpr (std::is_arithmetic_v<V>) {
        return WithinLimits(static_cast<double>(v), limits, err);
    } else if constexpr (std::is_same_v<V, Vec2>) {
        return WithinLimits(v.x, limits, err) && WithinLimits(v.y, limits, err);
    } else if constexpr (std::is_same_v<V, Vec3>) {
        return WithinLimits(v.x, limits, err) && WithinLimits(v.y, limits, err) &&
               WithinLimits(v.z, limits, err);
    } else {
        for (const auto& item : v)
            if (!CheckLimits(item, limits, err)) return false;
        return true;
    }
}
}  // namespace detail

// Said of an authored value that was refused.
inline constexpr const char* kFieldKeptDefault = "; left at its default";

// Logs a value refused while a component field is read (a record's part out of its limits), as
// an error naming the file, the object, the component, the field and the part.
void ReportFieldValue(const std::string& problem);

template <>
struct FieldTraits<Vec2> {
    static const char* TypeName() { return "vec2"; }
    static bool Read(const Json& j, Vec2& o, std::string& err) {
        float f[2];
        if (!detail::ReadFloats(j, f, 2, err)) return false;
        o = {f[0], f[1]};
        return true;
    }
    static Json Write(Vec2 v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Vec3> {
    static const char* TypeName() { return "vec3"; }
    static bool Read(const Json& j, Vec3& o, std::string& err) {
        float f[3];
        if (!detail::ReadFloats(j, f, 3, err)) return false;
        o = {f[0], f[1], f[2]};
        return true;
    }
    static Json Write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static const char* TypeName() { return "color"; }
    static bool Read(const Json& j, Color& o, std::string& err);
    static Json Write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// Rotations are authored as Euler angles in degrees.
template <>
struct FieldTraits<Quat> {
    static const char* TypeName() { return "euler"; }
    static bool Read(const Json& j, Quat& o, std::string& err) {
        Vec3 e;
        if (!FieldTraits<Vec3>::Read(j, e, err)) return false;
        o = Quat::Euler(e);
        return true;
    }
    static Json Write(Quat q) { return FieldTraits<Vec3>::Write(q.EulerAngles()); }
};

template <>
struct FieldTraits<Json> {
    static const char* TypeName() { return "json"; }
    static bool Read(const Json& j, Json& o, std::string&) {
        o = j;
        return true;
    }
    static Json Write(const Json& v) { return v; }
};

// Whether fields of type T may hold references resolved after the load.
template <class T>
constexpr bool HoldsReferences() {
    if constexpr (requires { FieldTraits<T>::kHoldsReferences; })
        return FieldTraits<T>::kHoldsReferences;
    else
        return false;
}

// Marks the list item being read, for error messages of references resolved later.
void NoteFieldPart(const std::string& part, bool enter);

// Stores `v` in `out` when it lies within `limits`; otherwise reports it (ReportFieldValue, with
// `part` naming the key) and leaves `out` as it was. False when it was refused.
template <class V>
bool TakeWithinLimits(const std::string& part, V v, V& out, const FieldLimits& limits) {
    std::string why;
    if (detail::CheckLimits(v, limits, why)) {
        out = std::move(v);
        return true;
    }
    NoteFieldPart(part, true);
    ReportFieldValue(why);
    NoteFieldPart(part, false);
    return false;
}

// Reads an authored record ({"key": value, ...}) field by field, in place, so the parts of a
// record may be references. Keys the record does not list are an error; absent keys keep their
// value.
//   RecordReader r(j, err);
//   return r.Read("text", out.label) && r.Read("localeString", out.localeString) && r.Done();
class RecordReader {
  public:
    RecordReader(const Json& j, std::string& err) : j_(j), err_(err) {}
    template <class V>
    bool Read(const char* key, V& out) {
        if (!j_.is_object()) return err_ = "expected a record (a JSON object)", false;
        known_.push_back(key);
        const auto it = j_.find(key);
        if (it == j_.end()) return true;
        const std::string part = std::string("'") + key + "'";
        NoteFieldPart(part, true);
        const bool ok = FieldTraits<V>::Read(*it, out, err_);
        NoteFieldPart(part, false);
        if (!ok) err_ = part + ": " + err_;
        return ok;
    }
    // The same, refusing a value outside `limits`: the error is logged, the key keeps its
    // default and the rest of the record is read.
    template <class V>
    bool Read(const char* key, V& out, const FieldLimits& limits) {
        V v = out;
        if (!Read(key, v)) return false;
        TakeWithinLimits(std::string("'") + key + "'", std::move(v), out, limits);
        return true;
    }
    bool Done() {
        if (!j_.is_object()) return err_ = "expected a record (a JSON object)", false;
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool listed = false;
            for (const char* k : known_)
                listed = listed || it.key() == k;
            if (!listed) return err_ = "unknown key '" + it.key() + "'", false;
        }
        return true;
    }

  private:
    const Json& j_;
    std::string& err_;
    std::vector<const char*> known_;
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr bool kHoldsReferences = HoldsReferences<T>();
    static std::string TypeNameStr() {
        return std::string("list<") + FieldTraits<T>::TypeName() + ">";
    }
    static const char* TypeName() {
        static const std::string n = TypeNameStr();
        return n.c_str();
    }
    static bool Read(const Json& j, std::vector<T>& out, std::string& err) {
        if (!j.is_array()) return err = "expected a list", false;
        std::vector<T> v;
        v.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string part = "item " + std::to_string(i);
            bool ok = false;
            if constexpr (kHoldsReferences) {
                // Read in place: a deferred reference keeps the address of its item, and
                // moving the vector afterwards keeps its buffer.
                v.emplace_back();
                NoteFieldPart(part, true);
                ok = FieldTraits<T>::Read(j[i], v.back(), err);
                NoteFieldPart(part, false);
            } else {
                T item{};
                NoteFieldPart(part, true);
                ok = FieldTraits<T>::Read(j[i], item, err);
                NoteFieldPart(part, false);
                if (ok) v.push_back(std::move(item));
            }
            if (!ok) {
                err = part + ": " + err;
                return false;
            }
        }
        out = std::move(v);
        return true;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& x : v)
            a.push_back(FieldTraits<T>::Write(x));
        return a;
    }
};

}  // namespace eng
