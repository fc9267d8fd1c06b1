// Fuzzes the save document reader at the sizes an edited or damaged file reaches. The input is
// read as it stands, where the reader must agree with the JSON library's own parser, and again
// spread over a document of several megabytes: the input's text as the value of many keys of one
// module, some keys repeated, and as the members of one long array. Large documents must be read
// in linear time or refused for holding too many keys and members, never anything else.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/json_depth.hpp"
#include "game/save/json/modules/game_save_data.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_reader.hpp"
#include "game/save/json/save_json_serializer.hpp"

using namespace Tolmek::SaveSystem;

namespace {

constexpr size_t kLargeBytes = size_t{4} << 20;

void Require(bool condition) {
    if (!condition) std::abort();
}

// The library's parser is quadratic in the keys of one object: it is the reference only for
// small inputs.
void CompareWithLibrary(std::string_view text) {
    if (text.size() > 4096) return;
    Json::JsonValue expected;
    bool libraryRead = true;
    try {
        expected = Json::JsonValue::parse(text.begin(), text.end());
    } catch (const Json::JsonValue::exception&) {
        libraryRead = false;
    }
    try {
        const Json::JsonValue read = Json::ParseJsonText(text);
        Require(libraryRead && read == expected && read.dump() == expected.dump());
    } catch (const Json::SaveJsonReaderException&) {
        // Refused by the library too, or for a depth the library does not limit.
        Require(!libraryRead || !eng::JsonNestingWithin(text, Json::kMaxJsonDepth));
    }
}

std::string LargeDocument(std::string_view value, uint8_t shape) {
    const size_t perEntry = value.size() + 16;
    const size_t entries = kLargeBytes / perEntry + 1;
    const size_t distinctKeys = shape & 1 ? entries : entries / 4 + 1;
    std::string text = R"({"saveVersion":4,"modules":{"PlayerManager":{"levelingData":)"
                       R"({"curLevel":3,"curExp":1,"maxExp":10}},"Big":{)";
    text.reserve(kLargeBytes + 1024);
    for (size_t i = 0; i < entries / 2; ++i) {
        if (i) text += ',';
        text += "\"k" + std::to_string(i % distinctKeys) + "\":";
        text += value;
    }
    text += R"(,"list":[)";
    for (size_t i = 0; i < entries / 2; ++i) {
        if (i) text += ',';
        text += value;
    }
    text += "]}}}";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view value(reinterpret_cast<const char*>(data) + 1, size - 1);
    CompareWithLibrary(value);
    const std::string text = LargeDocument(value.empty() ? "0" : value, data[0]);
    Json::SaveRoot root;
    try {
        root = Json::SaveJsonSerializer::Deserialize(text);
    } catch (const Json::SaveJsonReaderException&) {
        return 0;
    } catch (const Json::SaveJsonException&) {
        return 0;
    }
    const std::string written = Json::SaveJsonSerializer::Serialize(root);
    Require(Json::SaveJsonSerializer::Serialize(Json::SaveJsonSerializer::Deserialize(written)) ==
            written);
    Modules::GameSaveData loaded;
    loaded.Apply(root, true);
    Json::SaveJsonSerializer::Serialize(loaded.BuildSaveRoot(true));
    return 0;
}
