#pragma once

#include "engine/core/math.hpp"
#include "game/save/json/save_value_traits.hpp"

namespace Tolmek::SaveSystem::Json {

// A 3-vector as {"x", "y", "z"}, each a 32-bit floating-point number. JSON null reads as the zero
// vector; a missing key reads as 0 and other keys are ignored.
struct Vector3JsonConverter {
    static JsonValue Write(const eng::Vec3& value);
    static void WriteText(SaveJsonWriter& writer, const eng::Vec3& value);
    static eng::Vec3 Read(const JsonValue& json);
};

// A rotation as {"x", "y", "z", "w"}. JSON null reads as (0, 0, 0, 0), which is not the identity.
struct QuaternionJsonConverter {
    static JsonValue Write(const eng::Quat& value);
    static void WriteText(SaveJsonWriter& writer, const eng::Quat& value);
    static eng::Quat Read(const JsonValue& json);
};

template <>
struct SaveValueTraits<eng::Vec3> : detail::ScalarTraits<eng::Vec3> {
    static const SaveTypeInfo& TypeInfo() { return detail::MakeLeafInfo("eng.Vec3"); }
    static JsonValue Write(const eng::Vec3& value, const SaveJsonSettings&) {
        return Vector3JsonConverter::Write(value);
    }
    static void WriteText(SaveJsonWriter& writer, const eng::Vec3& value, const SaveJsonSettings&) {
        Vector3JsonConverter::WriteText(writer, value);
    }
    static eng::Vec3 Read(const JsonValue& json, const SaveJsonSettings&) {
        return Vector3JsonConverter::Read(json);
    }
    static bool IsDefault(const eng::Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
    static std::string Describe(const eng::Vec3& v);
};

template <>
struct SaveValueTraits<eng::Quat> : detail::ScalarTraits<eng::Quat> {
    static const SaveTypeInfo& TypeInfo() { return detail::MakeLeafInfo("eng.Quat"); }
    static JsonValue Write(const eng::Quat& value, const SaveJsonSettings&) {
        return QuaternionJsonConverter::Write(value);
    }
    static void WriteText(SaveJsonWriter& writer, const eng::Quat& value, const SaveJsonSettings&) {
        QuaternionJsonConverter::WriteText(writer, value);
    }
    static eng::Quat Read(const JsonValue& json, const SaveJsonSettings&) {
        return QuaternionJsonConverter::Read(json);
    }
    static bool IsDefault(const eng::Quat& q) {
        return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0;
    }
    static std::string Describe(const eng::Quat& q);
};

}  // namespace Tolmek::SaveSystem::Json
