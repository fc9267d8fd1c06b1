/*
 * Finds, by the class name an old save gives, the function that converts that record's members to
 * the current form, and turns legacy enum values into key names. Both lookups normalise the name
 * and compare it through NameMatches, and both report an unknown name by an empty result rather
 * than an exception.
 */
#include <algorithm>
#include <array>

#include "game/save/json/legacy/legacy_save_converter.hpp"
#include "game/save/json/modules/saved_records.hpp"
#include "game/save/json/save_json_serializer.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

template <class T>
JsonValue ConvertRecord(const JsonValue& members) {
    // The same settings serve the read and the write. Passing through T means that the output is
    // what T's own serialisation produces, not a copy of the input members.
    const SaveJsonSettings& legacy = SaveJsonSerializer::LegacyImportSettings();
    return WriteSaveValue(ReadSaveValue<T>(members, legacy), legacy);
}

template <class T>
constexpr std::pair<std::string_view, LegacyRecordConversion> Entry() {
    return {SaveRecordTraits<T>::typeName, &ConvertRecord<T>};
}

// Searched from the top, the first match winning. A record type missing here gets a null
// conversion.
constexpr std::array kRecords = {
    Entry<Modules::LevelingData>(),    Entry<Modules::ChildLevelingData>(),
    Entry<Modules::StorageRes>(),      Entry<Modules::BuildingUpgradeState>(),
    Entry<Modules::RepairableState>(), Entry<Modules::SpecialItemState>(),
    Entry<Modules::SkinBuyState>(),    Entry<Modules::AchievementsData>(),
    Entry<Modules::TestMan3Tur>(),
};

// "Ns.Outer+Inner" as "Ns.Outer.Inner".
std::string Normalized(std::string_view className) {
    std::string name(className);
    std::replace(name.begin(), name.end(), '+', '.');
    return name;
}

// The name equals `typeName` or ends with "." + typeName.
bool NameMatches(const std::string& name, std::string_view typeName) {
    // Must come first: the sizes are unsigned, so the subtractions below would wrap for a shorter
    // name.
    if (name.size() < typeName.size()) return false;
    if (name.compare(name.size() - typeName.size(), typeName.size(), typeName) != 0) return false;
    // The dot keeps the match on a whole name part: for "B.C", "A.B.C" matches (index 5 - 3 - 1 =
    // 1 is a dot) but "AB.C" does not.
    return name.size() == typeName.size() || name[name.size() - typeName.size() - 1] == '.';
}

}  // namespace

LegacyRecordConversion FindLegacyRecordConversion(std::string_view className) {
    if (className.find('[') != std::string_view::npos) return nullptr;  // no generic records
    const std::string name = Normalized(className);
    for (const auto& [typeName, conversion] : kRecords) {
        if (NameMatches(name, typeName)) return conversion;
    }
    return nullptr;
}

std::optional<std::string> LegacyEnumKeyName(std::string_view enumClassName, int64_t value) {
    using Names = SaveEnumNames<Modules::ExploreAreaId>;
    if (!NameMatches(Normalized(enumClassName), Names::typeName)) return std::nullopt;
    for (const auto& [member, name] : Names::members) {
        // Needs an exact value, so a number with no listed member ends in nullopt, just as a
        // different enum does.
        if (static_cast<int64_t>(member) == value) return std::string(name);
    }
    return std::nullopt;
}

}  // namespace Tolmek::SaveSystem::Json
