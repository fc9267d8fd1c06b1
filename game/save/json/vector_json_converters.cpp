#include "game/save/json/vector_json_converters.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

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
        if (text.size() > 1) text += ", ";
        text += ShortestFloatText(v);
    }
    return text + ")";
}

}  // namespace

JsonValue Vector3JsonConverter::Write(const eng::Vec3& value) {
    JsonValue json = JsonValue::object();
    json["x"] = FloatToJson(value.x);
    json["y"] = FloatToJson(value.y);
    json["z"] = FloatToJson(value.z);
    return json;
}

eng::Vec3 Vector3JsonConverter::Read(const JsonValue& json) {
    if (json.is_null()) return {0, 0, 0};
    RequireObject(json, "eng.Vec3");
    return {Component(json, "x"), Component(json, "y"), Component(json, "z")};
}

JsonValue QuaternionJsonConverter::Write(const eng::Quat& value) {
    JsonValue json = JsonValue::object();
    json["x"] = FloatToJson(value.x);
    json["y"] = FloatToJson(value.y);
    json["z"] = FloatToJson(value.z);
    json["w"] = FloatToJson(value.w);
    return json;
}

eng::Quat QuaternionJsonConverter::Read(const JsonValue& json) {
    if (json.is_null()) return {0, 0, 0, 0};
    RequireObject(json, "eng.Quat");
    return {Component(json, "x"), Component(json, "y"), Component(json, "z"), Component(json, "w")};
}

std::string SaveValueTraits<eng::Vec3>::Describe(const eng::Vec3& v) {
    return Components({v.x, v.y, v.z});
}

std::string SaveValueTraits<eng::Quat>::Describe(const eng::Quat& q) {
    return Components({q.x, q.y, q.z, q.w});
}

}  // namespace Tolmek::SaveSystem::Json
