/*
 * Teaches the component registry how to fill a holes manager and a building bonus config from
 * authored JSON. Small readers turn one JSON object into one record, and a shared list reader runs
 * them over arrays, so nested lists reuse the same path. Each reader reports failure by returning
 * false with a message in `err`, and the callers put the item index or key in front as the failure
 * travels up. Absent keys are not errors: they keep a default.
 */
#include "game/world/holes_register.hpp"

#include <string>

#include "engine/scene/component_registry.hpp"
#include "game/save/json/save_value_traits.hpp"
#include "game/world/building_bonus_config.hpp"
#include "game/world/holes_manager.hpp"

namespace {

using eng::Json;
namespace modules = Tolmek::SaveSystem::Modules;

// A kind authored as its member name ("Corn") or its number.
template <class E>
bool ReadKind(const Json& j, E& out, std::string& err) {
    // A number is cast straight to the enum, while a name has to match an entry in the member
    // table exactly.
    if (j.is_number_integer()) {
        out = static_cast<E>(j.get<int32_t>());
        return true;
    }
    if (j.is_string()) {
        for (const auto& [member, name] : Tolmek::SaveSystem::Json::SaveEnumNames<E>::members)
            if (name == j.get<std::string>()) {
                out = member;
                return true;
            }
        return err = "unknown member '" + j.get<std::string>() + "'", false;
    }
    return err = "expected a member name or an integer", false;
}

// An absent key leaves `out` untouched, so whatever the caller put there beforehand acts as the
// default.
bool ReadInt(const Json& j, const char* key, int32_t& out, std::string& err) {
    if (!j.contains(key)) return true;
    if (!eng::FieldTraits<int32_t>::Read(j[key], out, err))
        return err = std::string("'") + key + "': " + err, false;
    return true;
}

// Items gather in a local list that replaces `out` after the last one succeeds, so a bad item
// leaves the previous contents whole. Messages nest: a bad `value` in the first condition of the
// third condition list reads "item 2: item 0: 'value': ...".
template <class T, class ReadOne>
bool ReadList(const Json& j, std::vector<T>& out, std::string& err, ReadOne readOne) {
    if (!j.is_array()) return err = "expected a list", false;
    std::vector<T> list;
    for (size_t i = 0; i < j.size(); ++i) {
        // A fresh value-initialised item for every entry keeps fields of the preceding one from
        // leaking into absent keys.
        T item{};
        if (!j[i].is_object())
            return err = "item " + std::to_string(i) + ": expected an object", false;
        if (!readOne(j[i], item, err)) return err = "item " + std::to_string(i) + ": " + err, false;
        list.push_back(std::move(item));
    }
    out = std::move(list);
    return true;
}

// A missing `type` is read as the number 0, which takes the integer path of ReadKind.
bool ReadStorageRes(const Json& j, modules::StorageRes& r, std::string& err) {
    return ReadKind(j.value("type", Json(0)), r.type, err) &&
           ReadInt(j, "curCount", r.curCount, err) && ReadInt(j, "maxCount", r.maxCount, err);
}

bool ReadUpgradeState(const Json& j, modules::BuildingUpgradeState& r, std::string& err) {
    // This has to precede the ReadInt call below, which leaves the value alone when the key is
    // absent.
    r.curUpgrade = -1;  // an authored building starts unbuilt unless it says otherwise
    return ReadKind(j.value("type", Json(0)), r.type, err) &&
           ReadInt(j, "curUpgrade", r.curUpgrade, err) &&
           ReadInt(j, "maxUpgrade", r.maxUpgrade, err);
}

bool ReadCondition(const Json& j, GameCondition& c, std::string& err) {
    // ReadInt works on an int32_t, so the enum goes through a local; without a `type` key the
    // condition gets value 0.
    int32_t type = 0;
    if (!ReadInt(j, "type", type, err) || !ReadInt(j, "value", c.value, err)) return false;
    c.type = static_cast<BuildConditionType>(type);
    return true;
}

// A list without `conditions` is valid and comes out empty.
bool ReadConditionList(const Json& j, GameConditionList& l, std::string& err) {
    return ReadList(j.value("conditions", Json::array()), l.conditions, err, ReadCondition);
}

bool ReadModifier(const Json& j, ModCharModifier& m, std::string& err) {
    // The JSON kind is checked before each typed read, so a wrong kind becomes a message here and
    // the read below it sees what it expects. The defaults passed to the checks let absent keys
    // through.
    if (!j.value("id", Json("")).is_string()) return err = "'id': expected a string", false;
    m.id.value = j.value("id", std::string());
    if (!j.value("value", Json(0)).is_number()) return err = "'value': expected a number", false;
    m.value = j.value("value", 0.0f);
    // Seeding both locals from the record carries its own defaults through when the keys are
    // absent.
    int32_t type = static_cast<int32_t>(m.valueType);
    int32_t level = static_cast<int32_t>(m.level);
    if (!ReadInt(j, "valueType", type, err) || !ReadInt(j, "level", level, err)) return false;
    m.valueType = static_cast<ModChar::ValueType>(type);
    m.level = static_cast<ModChar::ModLevel>(level);
    return true;
}

// Effects are appended directly to `b`. A failure halfway leaves it partly filled, which does no
// harm because ReadList drops the item.
bool ReadLevelBonus(const Json& j, BuildingBonusConfig::LevelBonus& b, std::string& err) {
    if (!ReadList(j.value("modifiers", Json::array()), b.modifiers, err, ReadModifier))
        return false;
    const Json effects = j.value("effects", Json::array());
    if (!effects.is_array()) return err = "'effects': expected a list", false;
    for (const Json& e : effects) {
        if (!e.is_number_integer()) return err = "'effects': expected integers", false;
        b.effects.push_back(static_cast<GameplayEffectType>(e.get<int>()));
    }
    return true;
}

// Builds the setter the registry calls for one list member. The member pointer and reader are
// captured by value because the returned lambda outlives this call.
template <class T, class Owner, class ReadOne>
auto ListField(std::vector<T> Owner::*member, ReadOne readOne) {
    return [member, readOne](Owner& o, const Json& j, std::string& err) {
        return ReadList(j, o.*member, err, readOne);
    };
}

}  // namespace

// Lists and enums go through Custom with a reader from above; the remaining members use Field. The
// key strings are what authored data must spell, so renaming a C++ member does not require
// changing its key, but changing a key breaks existing data.
void RegisterHolesComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<HolesManager>("HolesManager")
        .Custom("storageResources", "list<StorageRes>", Json::array(),
                ListField(&HolesManager::storageResources, ReadStorageRes))
        .Custom("buildingsUpgradeState", "list<BuildingUpgradeState>", Json::array(),
                ListField(&HolesManager::buildingsUpgradeState, ReadUpgradeState))
        .Custom("_forestEntranceConditions", "list<GameConditionList>", Json::array(),
                ListField(&HolesManager::_forestEntranceConditions, ReadConditionList))
        .Custom("_houseEntranceConditions", "list<GameConditionList>", Json::array(),
                ListField(&HolesManager::_houseEntranceConditions, ReadConditionList))
        .Field("foodMask", &HolesManager::foodMask)
        .Field("forestFoodMask", &HolesManager::forestFoodMask)
        .Field("houseFoodMask", &HolesManager::houseFoodMask)
        .Field("_durabilityRepairStep", &HolesManager::_durabilityRepairStep)
        .Field("_durabilityPerSleep", &HolesManager::_durabilityPerSleep)
        .Field("_nestRepairExp", &HolesManager::_nestRepairExp)
        .Field("_moneybagFoodReward", &HolesManager::_moneybagFoodReward);
    r.Register<BuildingBonusConfig>("BuildingBonusConfig")
        .Custom("_type", "ConstructionType", 0,
                [](BuildingBonusConfig& c, const Json& j, std::string& err) {
                    return ReadKind(j, c._type, err);
                })
        .Custom("_levels", "list<LevelBonus>", Json::array(),
                ListField(&BuildingBonusConfig::_levels, ReadLevelBonus));
}
