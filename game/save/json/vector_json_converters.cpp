/*
 * Converts vectors and quaternions to and from JSON objects with one key per component. Each type
 * has two ways out, a JsonValue tree and direct output through a SaveJsonWriter, and both use the
 * same key constants that Read looks up. A key changed in one place but not the others would make
 * saved components read back as 0.
 */
#include "game/save/json/vector_json_converters.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

constexpr const char* kX = "x";
constexpr const char* kY = "y";
constexpr const char* kZ = "z";
constexpr const char* kW = "w";

// Calls find directly, so the JSON must already be known to be an object; both Read methods check
// that first. A key that is present with an unsuitable value goes to JsonToFloat and doesn't take
// the 0 default.
float Component(const JsonValue& json, const char* key) {
    auto it = json.find(key);
    return it == json.end() ? 0.0f : JsonToFloat(*it);
}

void RequireObject(const JsonValue& json, const char* typeName) {
    if (!json.is_object()) ThrowConversionError(json, typeName);
}

std::string Components(std::initializer_list<float> values) {
    std::string text = "(";
    for (float v : values) {
        // The text holds just the opening bracket before the first component, so its length is 1
        // and no comma is written; from the second component on it is longer.
        if (text.size() > 1) text += ", ";
        text += ShortestFloatText(v);
    }
    return text + ")";
}

// Each component as {"<key>": value} in the order given.
void WriteComponents(SaveJsonWriter& writer,
                     std::initializer_list<std::pair<const char*, float>> components) {
    writer.BeginObject();
    for (const auto& [key, value] : components) {
        writer.Key(key);
        writer.Float(value);
    }
    writer.EndObject();
}

}  // namespace

JsonValue Vector3JsonConverter::Write(const eng::Vec3& value) {
    JsonValue json = JsonValue::object();
    json[kX] = FloatToJson(value.x);
    json[kY] = FloatToJson(value.y);
    json[kZ] = FloatToJson(value.z);
    return json;
}

void Vector3JsonConverter::WriteText(SaveJsonWriter& writer, const eng::Vec3& value) {
    WriteComponents(writer, {{kX, value.x}, {kY, value.y}, {kZ, value.z}});
}

eng::Vec3 Vector3JsonConverter::Read(const JsonValue& json) {
    // Null has to be handled before RequireObject, which would reject it as a non-object.
    if (json.is_null()) return {0, 0, 0};
    RequireObject(json, "eng.Vec3");
    return {Component(json, kX), Component(json, kY), Component(json, kZ)};
}

JsonValue QuaternionJsonConverter::Write(const eng::Quat& value) {
    JsonValue json = JsonValue::object();
    json[kX] = FloatToJson(value.x);
    json[kY] = FloatToJson(value.y);
    json[kZ] = FloatToJson(value.z);
    json[kW] = FloatToJson(value.w);
    return json;
}

void QuaternionJsonConverter::WriteText(SaveJsonWriter& writer, const eng::Quat& value) {
    WriteComponents(writer, {{kX, value.x}, {kY, value.y}, {kZ, value.z}, {kW, value.w}});
}

eng::Quat QuaternionJsonConverter::Read(const JsonValue& json) {
    // All four components are 0 here, the same value that the traits' IsDefault accepts; an
    // identity rotation would have w = 1.
    if (json.is_null()) return {0, 0, 0, 0};
    RequireObject(json, "eng.Quat");
    return {Component(json, kX), Component(json, kY), Component(json, kZ), Component(json, kW)};
}

std::string SaveValueTraits<eng::Vec3>::Describe(const eng::Vec3& v) {
    return Components({v.x, v.y, v.z});
}

std::string SaveValueTraits<eng::Quat>::Describe(const eng::Quat& q) {
    return Components({q.x, q.y, q.z, q.w});
}

}  // namespace Tolmek::SaveSystem::Json
