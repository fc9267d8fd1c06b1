/*
 * Handles the holes' buildings: their upgrade and durability records, entrance prices, and the
 * bonuses each upgrade grants. An upgrade of -1 means not built, and 0 is the first built state.
 * Bonus configs are collected by InitializeBuildingBonuses, but take effect when a refresh matches
 * them with the upgrade records. Upgrading and repairing check the record first, then pay, then
 * change it, so a refused payment leaves the building as it was.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/world/building_bonus_config.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/holes_records.hpp"

namespace {

// Put before the kind name to form the key under which a building's modifiers and effects are
// applied; removal must build the same key.
constexpr const char* kSourcePrefix = "Building:";

// An authored stage without conditions would make that entrance fall back to its own price
// lists unnoticed. (A side without stages is fine: its entrances use their own lists.)
void CheckEntranceStages(const std::vector<GameConditionList>& stages, const char* side) {
    // Stops at the first empty stage, so a side is reported once.
    for (const GameConditionList& stage : stages)
        if (stage.conditions.empty()) {
            eng::Log::Error(std::string("HolesManager: у ") + side +
                            " входов есть пустой этап условий.");
            return;
        }
}

}  // namespace

HolesManager::BuildingUpgradeState* HolesManager::FindUpgradeState(ConstructionType type) {
    return HolesRecords::FindByKind(buildingsUpgradeState, type);
}

HolesManager::RepairableState* HolesManager::FindRepairableState(ConstructionType type) {
    return HolesRecords::FindByKind(repairableState, type);
}

bool HolesManager::IsBedroomNestIntact(bool forestSide) const {
    const ConstructionType nest =
        forestSide ? ConstructionType::Forest_Bedroom_Nest : ConstructionType::House_Bedroom_Nest;
    const RepairableState* durable = HolesRecords::FindByKind(repairableState, nest);
    const BuildingUpgradeState* state = HolesRecords::FindByKind(buildingsUpgradeState, nest);
    // A nest that was never built does not count as intact, whatever its durability says.
    return durable && state && durable->curDurable > 0.0f && state->curUpgrade >= 0;
}

int HolesManager::StoragePointsBonus(ItemType type) {
    if (type == ItemType::Cheese) return CheeseStoragePointsBonus();
    if (type == ItemType::Corn) return CornStoragePointsBonus();
    return 0;
}

void HolesManager::ValidateBuildings() {
    const std::string owner = OwnerText();
    std::vector<BuildingUpgradeState> kept;
    // Taken by value because the entry is corrected before it is kept.
    for (BuildingUpgradeState s : buildingsUpgradeState) {
        const bool duplicate = HolesRecords::FindByKind(kept, s.type) != nullptr;
        if (duplicate) {
            eng::Log::Error(owner + ": building '" + KindName(s.type) +
                            "' is listed twice; the first is kept.");
            continue;
        }
        // Must come before the clamp below, whose lower bound -1 may not exceed its upper bound; a
        // maxUpgrade of -3 would break that.
        if (s.maxUpgrade < 0) {
            eng::Log::Error(owner + ": building '" + KindName(s.type) +
                            "' has a negative maxUpgrade " + std::to_string(s.maxUpgrade) +
                            "; 0 is used.");
            s.maxUpgrade = 0;
        }
        // With a maxUpgrade of 2, a stored 5 becomes 2 and a stored -4 becomes -1.
        s.curUpgrade = std::clamp(s.curUpgrade, -1, s.maxUpgrade);
        kept.push_back(s);
    }
    buildingsUpgradeState = std::move(kept);
    CheckEntranceStages(_forestEntranceConditions, "лесных");
    CheckEntranceStages(_houseEntranceConditions, "домашних");
}

int HolesManager::GetBuiltEntrancesCount(int entranceMask) const {
    int count = 0;
    for (const BuildingUpgradeState& s : buildingsUpgradeState)
        if ((static_cast<int>(s.type) & entranceMask) != 0 && s.curUpgrade >= 0) ++count;
    return count;
}

bool HolesManager::TryGetEntranceConditions(ConstructionType type,
                                            const GameConditionList*& out) const {
    out = nullptr;
    const int bits = static_cast<int>(type);
    const std::vector<GameConditionList>* stages = nullptr;
    int mask = 0;
    // Forest bits are tested first, so a type with bits of both sides is priced as a forest
    // entrance.
    if (bits & ForestEntranceMask) {
        stages = &_forestEntranceConditions;
        mask = ForestEntranceMask;
    } else if (bits & HouseEntranceMask) {
        stages = &_houseEntranceConditions;
        mask = HouseEntranceMask;
    }
    if (!stages || stages->empty()) return false;
    const int last = static_cast<int>(stages->size()) - 1;
    // The price depends on how many entrances of that side are built, not on which one is asked
    // for. With three stages, none built gives stage 0, two give stage 2, and five still give
    // stage 2.
    out = &(*stages)[std::min(GetBuiltEntrancesCount(mask), last)];
    // An empty stage returns false although out points at it, so callers must go by the result.
    // The list stays owned by the manager.
    return !out->conditions.empty();
}

bool HolesManager::IsEntranceTarget(int constructionSet) {
    const int mask =
        (constructionSet & ForestEntranceMask) ? ForestEntranceMask : HouseEntranceMask;
    // Bits outside the chosen side rule the set out, so a mix of forest and house entrances is
    // refused. A set of 0 passes here and fails on the next line.
    if (constructionSet & ~mask) return false;
    return (constructionSet & mask) != 0;
}

int HolesManager::CurBuildCount() const {
    int sum = 0;
    // Upgrades start at -1, so the added 1 turns them into steps done: unbuilt counts 0, upgrade 2
    // counts 3.
    for (const BuildingUpgradeState& s : buildingsUpgradeState)
        sum += s.curUpgrade + 1;
    return sum;
}

int HolesManager::MaxBuildCount() const {
    int sum = 0;
    // Counted on the same scale as CurBuildCount: a maxUpgrade of 0 is one step, the construction
    // itself.
    for (const BuildingUpgradeState& s : buildingsUpgradeState)
        sum += s.maxUpgrade + 1;
    return sum;
}

void HolesManager::RemoveBuildingSource(ConstructionType type) {
    const std::string key = kSourcePrefix + KindName(type);
    buildingBonusApplier.Remove(key);
    GameplayEffectRegistry::Remove(key);
}

void HolesManager::InitializeBuildingBonuses() {
    // The registry keys come from the old configs, so they are removed before the map is cleared.
    // Nothing is applied here; RefreshAllBuildingBonuses has to follow.
    for (const auto& [type, config] : buildingBonusConfigs)
        GameplayEffectRegistry::Remove(kSourcePrefix + KindName(type));
    buildingBonusApplier.Clear();
    buildingBonusConfigs.clear();
    bonusOrder_.clear();
    if (!gameObject()) return;
    for (BuildingBonusConfig* config :
         gameObject()->GetComponentsInChildren<BuildingBonusConfig>(true)) {
        const std::string name = config->gameObject()->GetName();
        if (!config->IsSingleBuildingType()) {
            eng::Log::Error("Building bonuses: '" + name +
                            "' must select one defined construction type.");
            continue;
        }
        auto found = buildingBonusConfigs.find(config->Type());
        if (found != buildingBonusConfigs.end()) {
            eng::Log::Error("Building bonuses: duplicate '" + KindName(config->Type()) + "' in '" +
                            found->second->gameObject()->GetName() + "' and '" + name +
                            "'. The first config is kept.");
            continue;
        }
        buildingBonusConfigs.emplace(config->Type(), config);
        // Remembers the order in which the configs were found, which is the order of a full
        // refresh.
        bonusOrder_.push_back(config->Type());
    }
}

void HolesManager::RefreshBuildingBonuses(ConstructionType type) {
    const std::string key = kSourcePrefix + KindName(type);
    auto found = buildingBonusConfigs.find(type);
    // With three levels, upgrades 0 to 2 select a set. A missing record or an upgrade of 3 is
    // logged, while -1 is the normal unbuilt case and passes silently.
    if (found != buildingBonusConfigs.end() && !found->second->Levels().empty()) {
        const auto& levels = found->second->Levels();
        const BuildingUpgradeState* state = FindUpgradeState(type);
        if (!state) {
            eng::Log::Error("Building bonuses: state for '" + KindName(type) + "' is missing.");
        } else if (state->curUpgrade >= 0 && state->curUpgrade < static_cast<int>(levels.size())) {
            const auto& level = levels[static_cast<size_t>(state->curUpgrade)];
            buildingBonusApplier.Apply(key, level.modifiers);
            GameplayEffectRegistry::Apply(key, level.effects);
            return;
        } else if (state->curUpgrade != -1) {
            eng::Log::Error("Building bonuses: '" + KindName(type) +
                            "' has no bonus set for upgrade " + std::to_string(state->curUpgrade) +
                            ".");
        }
    }
    // Reached whenever no set was applied, so bonuses of an earlier upgrade do not linger.
    RemoveBuildingSource(type);
}

void HolesManager::RefreshAllBuildingBonuses() {
    for (ConstructionType type : bonusOrder_)
        RefreshBuildingBonuses(type);
}

void HolesManager::OnDestroy() {
    // The registry is reached through static calls and does not go away with this manager, so its
    // entries are taken out by key.
    for (ConstructionType type : bonusOrder_)
        GameplayEffectRegistry::Remove(kSourcePrefix + KindName(type));
    buildingBonusApplier.Clear();
    UnregisterStateDump();
    ManagerSingleton<HolesManager>::OnDestroy();
}

int HolesManager::RepairSteps(float cur, float max, float step) {
    // Written as a negation so that NaN is caught too.
    if (!(max > 0.0f)) return 0;  // nothing can be missing from a non-positive maximum
    const float missing = std::clamp(max - cur, 0.0f, max);
    if (!(missing > 0.0f)) return 0;
    // A step of 0 would divide by zero below.
    if (!(step > 0.0f) || !std::isfinite(step)) {
        eng::Log::Error("HolesManager: the durability repair step " + std::to_string(step) +
                        " is not positive; one step repairs everything.");
        return 1;
    }
    // The step is a fraction of the maximum. With 30 of 100 left and a step of 0.25, the missing
    // 70 makes 2.8 steps, charged as 3.
    return static_cast<int>(std::ceil(missing / (max * step)));
}

GameConditionList HolesManager::TotalRepairConditions(const GameConditionList& stepConditions,
                                                      int steps) {
    GameConditionList total;
    total.conditions.reserve(stepConditions.conditions.size());
    // Amounts grow with the steps, a required level does not: Food 10 and Level 2 over 3 steps
    // become Food 30 and Level 2.
    for (const GameCondition& c : stepConditions.conditions)
        total.conditions.push_back(
            {c.type, c.type == BuildConditionType::Level ? c.value : c.value * steps});
    return total;
}

float HolesManager::WearNestBySleep(ConstructionType nest, float maxDurability) {
    RepairableState* durable = FindRepairableState(nest);
    if (!durable) {
        eng::Log::Error("HolesManager: no durability record for '" + KindName(nest) + "'.");
        return 0.0f;
    }
    const BuildingUpgradeState* state = FindUpgradeState(nest);
    // An unbuilt nest does not wear; its stored value is returned unchanged.
    if (!state || state->curUpgrade < 0) return durable->curDurable;
    // Wear stops at 0, and a value above the maximum is brought down to it. A negative maximum is
    // raised to 0 to keep the clamp's bounds in order.
    durable->curDurable =
        std::clamp(durable->curDurable - _durabilityPerSleep, 0.0f, std::max(maxDurability, 0.0f));
    return durable->curDurable;
}

bool HolesManager::TryUpgradeBuilding(ConstructionType type, const GameConditionList& conditions) {
    BuildingUpgradeState* state = FindUpgradeState(type);
    if (!state) {
        eng::Log::Error("HolesManager: no upgrade record for '" + KindName(type) + "'.");
        return false;
    }
    // Tested before paying, so a finished building costs nothing.
    if (state->curUpgrade >= state->maxUpgrade) return false;
    if (!GameConditionPayment::TryPay(conditions, *this, ResourceSpentReason::BuildUpgrade))
        return false;
    // The first upgrade goes from -1 to 0, which builds it. The refresh reads this new value, so
    // it must come after the increment, and the notification goes out once both are done.
    ++state->curUpgrade;
    RefreshBuildingBonuses(type);
    NotifyResourcesChanged();
    return true;
}

bool HolesManager::TryRepairNest(ConstructionType type, float maxDurability,
                                 const GameConditionList& stepConditions) {
    RepairableState* durable = FindRepairableState(type);
    if (!durable) {
        eng::Log::Error("HolesManager: no durability record for '" + KindName(type) + "'.");
        return false;
    }
    const int steps = RepairSteps(durable->curDurable, maxDurability, _durabilityRepairStep);
    // A nest with nothing missing is refused before payment.
    if (steps <= 0) return false;
    if (!GameConditionPayment::TryPay(TotalRepairConditions(stepConditions, steps), *this,
                                      ResourceSpentReason::Repair))
        return false;
    // Restores the full amount at once, since all the missing steps were paid for together.
    durable->curDurable = maxDurability;
    return true;
}
