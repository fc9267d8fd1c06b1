// Fuzzes the save document reader, the cloud payload judgement, the migrations and the module
// field tables. Besides crashes it checks that writing is stable: a document read back from its
// own text writes the same text, and a document built from module data reads back into fresh data
// completely and builds the same text again.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "engine/core/utf8.hpp"
#include "game/save/json/cloud/cloud_save_data.hpp"
#include "game/save/json/modules/game_save_data.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_root_migrator.hpp"

using namespace Tolmek::SaveSystem;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

std::string Text(const Json::SaveRoot& root) {
    return Json::SaveJsonSerializer::Serialize(root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    Json::CloudSaveData cloud = Json::CloudSaveData::Read(bytes);
    if (cloud.Status() == Json::CloudSaveData::State::Ready) {
        Require(Json::CloudSaveData::TryGetProgress(&*cloud.Root()).has_value());
    }

    Json::SaveRoot root;
    // As a device file is read: a leading byte-order mark is accepted.
    std::string_view text =
        eng::utf8::StripBom(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!Json::SaveJsonSerializer::TryDeserialize(text, root)) return 0;
    const std::string first = Text(root);
    Require(Text(Json::SaveJsonSerializer::Deserialize(first)) == first);

    try {
        bool migrated = false;
        Json::SaveRootMigrator::TryMigrateToCurrent(&root, migrated);
    } catch (const Json::SaveJsonException&) {
        return 0;
    }
    Modules::GameSaveData loaded;
    loaded.Apply(root, true);
    const std::string built = Text(loaded.BuildSaveRoot(true));
    Modules::GameSaveData fresh;
    for (const auto& result : fresh.Apply(Json::SaveJsonSerializer::Deserialize(built), true)) {
        Require(result.IsComplete());
    }
    Require(Text(fresh.BuildSaveRoot(true)) == built);
    return 0;
}
