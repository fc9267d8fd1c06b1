/*
 * Turns cloud bytes into a migrated save document with a verdict, and ranks two documents by
 * progress. Read checks in a fixed order: encoding, JSON shape, version, modules, conversion,
 * migration, then play time and progress; the first failure sets the state through Fail and ends
 * the reading. A failed migration gives Protected, a newer version VersionTooNew, and the other
 * failures Corrupt. TryGetProgress and TryGetPlayTime serve both Read and the comparison, so
 * CanReplaceWith judges the local document by the same rules as the cloud one.
 */
#include "game/save/json/cloud/cloud_save_data.hpp"

#include <cmath>

#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_root_migrator.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

constexpr const char* kServiceModule = "ServiceManager";
constexpr const char* kPlayTimeField = "totalPlayTimeSeconds";
constexpr const char* kPlayerModule = "PlayerManager";
constexpr const char* kLevelingField = "levelingData";
constexpr const char* kLevelKey = "curLevel";
constexpr const char* kExperienceKey = "curExp";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The offset of the first byte that does not begin a valid UTF-8 sequence (no overlong forms, no
// surrogates, nothing above U+10FFFF), or none.
std::optional<size_t> FirstInvalidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<uint8_t>(s[i]);
        size_t length = b < 0x80           ? 1
                        : (b >> 5) == 0x6  ? 2
                        : (b >> 4) == 0xE  ? 3
                        : (b >> 3) == 0x1E ? 4
                                           : 0;
        // Length 0 covers stray continuation bytes and leads from 0xF8 up; a sequence cut off by
        // the end fails too. For the bytes 41 C3 the lead at index 1 asks for two bytes, 1 + 2 >
        // 2, so the answer is 1.
        if (length == 0 || i + length > s.size()) return i;
        uint32_t cp = length == 1   ? b
                      : length == 2 ? (b & 0x1F)
                      : length == 3 ? (b & 0x0F)
                                    : (b & 0x07);
        for (size_t k = 1; k < length; ++k) {
            auto c = static_cast<uint8_t>(s[i + k]);
            if ((c >> 6) != 0x2) return i;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point allowed for a length, indexed by that length, which rejects
        // overlong forms: C0 80 gives length 2 and code point 0, below 0x80. The upper bound
        // catches the leads F5 to F7, which pass the length test.
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += length;
    }
    return std::nullopt;
}

const JsonValue* Find(const JsonValue& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool IsNumber(const JsonValue& json) {
    return json.is_number_integer() || json.is_number_float();
}

// The record converts whole into the player's saved level field, as applying the document will:
// a record refused there would leave the player at a new game's level.
bool ReadsAsLevelRecord(const JsonValue& leveling) {
    using LevelRecord = decltype(Modules::PlayerManagerSaveData::levelingData);
    // Only whether the conversion throws matters, so the value is dropped.
    try {
        (void)SaveJsonSerializer::DeserializeValue<LevelRecord>(&leveling);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void CloudSaveData::Fail(State status, std::string reason) {
    status_ = status;
    reason_ = std::move(reason);
}

std::pair<bool, bool> CloudSaveData::Migrate(SaveRoot& root) {
    bool wasMigrated = false;
    bool migrated = SaveRootMigrator::TryMigrateToCurrent(&root, wasMigrated);
    return {migrated, wasMigrated};
}

CloudSaveData CloudSaveData::Read(std::span<const uint8_t> bytes, const MigrateFunction& migrate) {
    CloudSaveData data;
    if (bytes.empty()) {
        data.Fail(State::Corrupt, kNoPayloadReason);
        return data;
    }
    try {
        std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Checked before the byte-order mark is removed, so the reported index counts from the
        // start of the payload.
        if (auto offset = FirstInvalidUtf8(text)) {
            data.Fail(State::Corrupt,
                      "Invalid UTF-8 byte sequence at index " + std::to_string(*offset) + ".");
            return data;
        }
        while (text.substr(0, kBom.size()) == kBom)
            text.remove_prefix(kBom.size());
        JsonValue json = ParseJsonText(text);
        if (!json.is_object()) {
            data.Fail(State::Corrupt, "Error reading JObject: the JSON value is not an object.");
            return data;
        }
        const JsonValue* version = Find(json, "saveVersion");
        if (!version || !version->is_number_integer()) {
            data.Fail(State::Corrupt, kNotSaveRootReason);
            return data;
        }
        // Unsigned and signed numbers are compared in their own type: a version above INT64_MAX
        // read as int64_t could turn negative and pass as an old one.
        bool tooNew = version->is_number_unsigned()
                          ? version->get<uint64_t>() > SaveRoot::CurrentSaveVersion
                          : version->get<int64_t>() > SaveRoot::CurrentSaveVersion;
        if (tooNew) {
            data.Fail(State::VersionTooNew,
                      std::string(kUnsupportedVersionReason) + version->dump() + ".");
            return data;
        }
        // Looked at only after the version, so a newer document with another layout is reported as
        // too new and not as corrupt.
        const JsonValue* modules = Find(json, "modules");
        if (!modules || !modules->is_object()) {
            data.Fail(State::Corrupt, kNotSaveRootReason);
            return data;
        }
        data.root_ = SaveJsonSerializer::FromJson(std::move(json));
    } catch (const std::exception& e) {
        data.Fail(State::Corrupt, e.what());
        return data;
    }
    // A separate try block, because a throw here must give Protected and not Corrupt. The parsed
    // document stays in root_ even then, so callers must look at Status before using it.
    try {
        auto [succeeded, wasMigrated] = migrate ? migrate(*data.root_) : Migrate(*data.root_);
        if (!succeeded) {
            data.Fail(State::Protected,
                      std::string(kMigrationFailedReason) + kMigrationRejectedMessage);
            return data;
        }
        data.wasMigrated_ = wasMigrated;
    } catch (const std::exception& e) {
        data.Fail(State::Protected, std::string(kMigrationFailedReason) + e.what());
        return data;
    }
    data.playTime_ = TryGetPlayTime(&*data.root_);
    if (!data.playTime_) {
        data.Fail(State::Corrupt, kInvalidPlayTimeReason);
    } else if (!TryGetProgress(&*data.root_)) {
        data.Fail(State::Corrupt, kInvalidProgressReason);
    }
    return data;
}

std::optional<double> CloudSaveData::TryGetPlayTime(const SaveRoot* root) {
    if (!root) return std::nullopt;
    const JsonValue* service = root->TryGetModule(kServiceModule);
    const JsonValue* value = service ? Find(*service, kPlayTimeField) : nullptr;
    if (!value || !IsNumber(*value)) return std::nullopt;
    double playTime = value->get<double>();
    if (!std::isfinite(playTime) || playTime < 0) return std::nullopt;
    return playTime;
}

std::optional<CloudSaveData::Progress> CloudSaveData::TryGetProgress(const SaveRoot* root) {
    if (!root) return std::nullopt;
    const JsonValue* player = root->TryGetModule(kPlayerModule);
    const JsonValue* leveling = player ? Find(*player, kLevelingField) : nullptr;
    if (!leveling || !leveling->is_object()) return std::nullopt;
    const JsonValue* level = Find(*leveling, kLevelKey);
    if (!level || !level->is_number_integer()) return std::nullopt;
    Progress progress;
    // The range is tested before the value is narrowed, so that 2147483648 is refused instead of
    // turning into some other level.
    if (level->is_number_unsigned()
            ? level->get<uint64_t>() > INT32_MAX
            : (level->get<int64_t>() > INT32_MAX || level->get<int64_t>() < INT32_MIN)) {
        return std::nullopt;
    }
    progress.level = level->get<int32_t>();
    if (const JsonValue* experience = Find(*leveling, kExperienceKey)) {
        if (!IsNumber(*experience)) return std::nullopt;
        // Narrowing to float can turn a finite double such as 1e39 into infinity, which is why
        // finiteness is tested on the float below.
        progress.experience = static_cast<float>(experience->get<double>());
    }
    if (progress.level <= 0 || !std::isfinite(progress.experience) || progress.experience < 0 ||
        !ReadsAsLevelRecord(*leveling)) {
        return std::nullopt;
    }
    const JsonValue* service = root->TryGetModule(kServiceModule);
    // A missing play time is allowed here, but one that is present and invalid spoils the
    // progress; Read and CanReplaceWith demand a play time separately.
    if (service && Find(*service, kPlayTimeField) && !TryGetPlayTime(root)) return std::nullopt;
    return progress;
}

// The first difference decides: level 5 with 0 experience is ahead of level 4 with 900. At equal
// level and experience, 100 s against 250 s of play gives -1, and a side without play time gives
// 0.
std::optional<int> CloudSaveData::TryCompareProgress(const SaveRoot* left, const SaveRoot* right) {
    auto a = TryGetProgress(left);
    auto b = TryGetProgress(right);
    if (!a || !b) return std::nullopt;
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a->level != b->level) return sign(a->level, b->level);
    if (a->experience != b->experience) return sign(a->experience, b->experience);
    auto leftTime = TryGetPlayTime(left);
    auto rightTime = TryGetPlayTime(right);
    if (leftTime && rightTime) return sign(*leftTime, *rightTime);
    return 0;
}

// A tie allows the write, while documents that cannot be compared keep the cloud one. The root_
// test is needed because a default-constructed object is Ready without holding a document.
bool CloudSaveData::CanReplaceWith(const SaveRoot* local) const {
    if (status_ != State::Ready || !root_ || !TryGetPlayTime(local)) return false;
    auto comparison = TryCompareProgress(local, &*root_);
    return comparison && *comparison >= 0;
}

// Other states keep their verdict and reason. The old reason is appended to the expiry text, so
// the cause of the failed migration is not lost.
void CloudSaveData::ExpireProtection() {
    if (status_ != State::Protected) return;
    status_ = State::Corrupt;
    reason_ = std::string(kProtectionExpiredReason) + reason_.value_or("");
}

}  // namespace Tolmek::SaveSystem::Json
