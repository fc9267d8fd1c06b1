// Fuzzes the legacy binary reader with streams of several megabytes: the input chooses how many
// modules and fields a stream of the old layout holds, their names (repeated names included) and
// their values, so that the conversion's time and caps are exercised at the sizes of a damaged
// or edited file. A stream is refused with a format error or converts and writes stably.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/save/json/legacy/legacy_save_converter.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "tests/game/save/json/nrbf_test_builder.hpp"

using namespace Tolmek::SaveSystem;
using Json::testing::NrbfBuilder;

namespace {

using Fields = std::vector<std::pair<std::string, NrbfBuilder::Writer>>;

// A name from two input bytes: few distinct names when the input says so, so that keys repeat.
std::string Name(const char* prefix, const uint8_t* data, size_t size, size_t i, size_t distinct) {
    const size_t pick = size ? (data[i % size] * 131u + i) % distinct : i % distinct;
    return prefix + std::to_string(pick);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t modules = 1 + data[0] % 8;
    const size_t fieldsPerModule = 2000 + (size_t{data[1]} << 9);  // 2,000 to 132,000
    const size_t distinct = data[2] & 1 ? fieldsPerModule : 1 + data[2];
    std::vector<std::pair<std::string, Fields>> map;
    for (size_t m = 0; m < modules; ++m) {
        Fields fields;
        for (size_t f = 0; f < fieldsPerModule / modules; ++f) {
            const int32_t value = static_cast<int32_t>(data[(m + f) % size]) - 128;
            fields.emplace_back(Name("f", data, size, f, distinct),
                                [value](NrbfBuilder& b) { b.BoxedInt32(value); });
        }
        map.emplace_back(Name("M", data, size, m, 4), std::move(fields));
    }
    std::vector<uint8_t> stream = NrbfBuilder::Stream(map);
    // The tail of the input overwrites bytes of the stream, to reach its refusals too.
    for (size_t i = 3; i + 1 < size; i += 2)
        stream[(size_t{data[i]} << 12 | data[i + 1] << 4 | i) % stream.size()] = data[i + 1];
    std::optional<Json::SaveRoot> root;
    try {
        root = Json::LegacySaveConverter::ConvertStream(stream);
    } catch (const Json::LegacySaveFormatException&) {
        return 0;
    }
    if (!root) return 0;
    // A conversion's cap lies below the document reader's, so whatever converts reads back.
    const std::string text = Json::SaveJsonSerializer::Serialize(*root);
    if (Json::SaveJsonSerializer::Serialize(Json::SaveJsonSerializer::Deserialize(text)) != text)
        std::abort();
    return 0;
}
