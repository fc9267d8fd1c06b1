#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

using Json = nlohmann::json;

// How an authored field of type T is read from scene JSON and shown in the documentation.
// Read returns false with a reason when the JSON value does not fit the type.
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

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const char* TypeName() { return "int"; }
    static bool Read(const Json& j, T& out, std::string& err) {
        if (!j.is_number_integer()) return err = "expected an integer", false;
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
        out = j.get<T>();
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
    }
    return true;
}
}  // namespace detail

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

template <class T>
struct FieldTraits<std::vector<T>> {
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
            T item{};
            if (!FieldTraits<T>::Read(j[i], item, err)) {
                err = "item " + std::to_string(i) + ": " + err;
                return false;
            }
            v.push_back(std::move(item));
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
