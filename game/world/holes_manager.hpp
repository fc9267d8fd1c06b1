#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/field_traits.hpp"
#include "game/contracts/home_contracts.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/foundation/mod_char_modifier_applier.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"
#include "game/world/game_condition.hpp"
#include "game/world/holes_events.hpp"

class BuildingBonusConfig;
class Item;

// The lasting state of the two home holes: one storage record per storable kind shared by both
// holes, the extra food points outside any heap, one upgrade record per construction, the two
// nests' durability, the hole-entrance price stages and the building bonuses.
//
// Guarantees: no count goes below zero or above its record's maximum; a spend that cannot be paid
// in full changes nothing; what `AddFood` puts into the heaps and into extra points adds up to the
// amount given; after a load every authored kind has a record (saved values where the save had
// the kind). A kind without a record is logged as a content error and answered as empty.
// Emits `ChangeResourcesEvent` after every change, `ResourceAdded`/`ResourceSpent` per record or
// extra-point change of at least one unit, `ItemDeposited`, and the quest events AddItem and
// SpendItem. Its saved fields are those of the saved module "HolesManager".
class HolesManager : public ManagerSingleton<HolesManager>,
                     public SaveableModule<Tolmek::SaveSystem::Modules::HolesManagerSaveData>,
                     public IHomeBuildings {
  public:
    using ItemType = ::ItemType;
    using ConstructionType = ::ConstructionType;
    using StorageRes = Tolmek::SaveSystem::Modules::StorageRes;
    using BuildingUpgradeState = Tolmek::SaveSystem::Modules::BuildingUpgradeState;
    using RepairableState = Tolmek::SaveSystem::Modules::RepairableState;

    static constexpr int ForestEntranceMask = WorldMasks::ForestEntranceMask;
    static constexpr int HouseEntranceMask = WorldMasks::HouseEntranceMask;

    HolesManager();
    void Init();
    void OnSaveLoaded(bool success) override;
    void CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) override;

    // --- Storage resources and food points ---
    int AddResource(ItemType kind, float amount, ResourceAddedReason reason);
    int AddResources(float amount, int kindMask, ResourceAddedReason reason);
    void AddFood(int amount, ResourceAddedReason reason);
    void AddExtraFoodPoints(int amount, ResourceAddedReason reason);
    bool SpendResource(ItemType kind, int amount, ResourceSpentReason reason);
    bool SpendFood(int amount, ResourceSpentReason reason);
    bool SpendExtraFoodPoints(int amount, ResourceSpentReason reason);
    bool SpendStorageFoodPoints(int amount, ResourceSpentReason reason);
    bool IsHaveResource(ItemType kind, int amount);
    bool IsHaveFood(int amount) const { return CurFood() >= amount; }
    int GetResourceCount(ItemType kind);
    void NotifyResourcesChanged() { ChangeResourcesEvent.Emit(); }
    // Raises `ItemDeposited` when anyone listens; a food that came out of a heap is a return.
    void NotifyItemDeposited(Item* item);
    // The food kinds' amounts together fit in `CurFood` and every other kind's record holds its
    // amount.
    struct BuildResource {
        ItemType type{};
        int amount = 0;
    };
    bool IsHaveResources(const std::vector<BuildResource>& resources);

    // The record of a kind, or null (logged as a content error naming the kind and `operation`).
    StorageRes* FindStorageRes(ItemType kind, const char* operation);
    // The food records of `storageResources`, in list order: what food spending reads.
    std::vector<StorageRes*> StorageFood();

    // The member name of a kind ("Corn"), or its number when it is no single member.
    static std::string KindName(ItemType kind);
    static std::string KindName(ConstructionType type);

    int CurStoragesFood() const { return SumCount(foodMask); }
    int CurFood() const {
        return SaturatedSum(int64_t{CurStoragesFood()} + int64_t{extraFoodPoints});
    }
    int MaxFood() const { return SumMax(foodMask); }
    int CurForestFood() const { return SumCount(forestFoodMask); }
    int MaxForestFood() const { return SumMax(forestFoodMask); }
    int CurHouseFood() const { return SumCount(houseFoodMask); }
    int MaxHouseFood() const { return SumMax(houseFoodMask); }
    float BranchHayDepositMultiplier() { return _branchHayDepositMultiplier.FinalValue(); }
    int CornStoragePointsBonus() { return RoundHalfEven(_cornStoragePointsBonus.FinalValue()); }
    int CheeseStoragePointsBonus() { return RoundHalfEven(_cheeseStoragePointsBonus.FinalValue()); }
    // The home as the player and the items see it: a nest is intact when it is built and its
    // durability is above 0; cheese and corn earn the buildings' storage bonus.
    bool IsBedroomNestIntact(bool forestSide) const override;
    int StoragePointsBonus(ItemType type) override;

    eng::Signal<> ChangeResourcesEvent;
    eng::Signal<const ResourceAddedArgs&> ResourceAdded;
    eng::Signal<const ResourceSpentArgs&> ResourceSpent;
    struct ItemDepositedArgs {
        ::Item* Item = nullptr;
        bool IsStorageReturn = false;
    };
    eng::Signal<const ItemDepositedArgs&> ItemDeposited;

    // --- Buildings: levels, entrance stages, durability, bonuses ---
    BuildingUpgradeState* FindUpgradeState(ConstructionType type);
    RepairableState* FindRepairableState(ConstructionType type);
    // The current stage's price of a hole entrance; false when the type is no entrance, the
    // side has no stages or the stage holds no condition.
    bool TryGetEntranceConditions(ConstructionType type, const GameConditionList*& out) const;
    int GetBuiltEntrancesCount(int entranceMask) const;
    static bool IsEntranceTarget(int constructionSet);
    void RefreshBuildingBonuses(ConstructionType type);
    void RefreshAllBuildingBonuses();
    void InitializeBuildingBonuses();
    int CurBuildCount() const;
    int MaxBuildCount() const;

    // Durability lost by one sleep in a hole room: the nest's new durability (nothing changes
    // for a nest that is not built or has no record).
    float WearNestBySleep(ConstructionType nest, float maxDurability);
    // An upgrade of `type` paid with `conditions`: nothing is spent or raised unless the whole
    // list can be paid; on success the level rises by one and the bonuses are refreshed.
    bool TryUpgradeBuilding(ConstructionType type, const GameConditionList& conditions);
    // A repair of the nest `type` to `maxDurability`, paid with one step's conditions times the
    // number of steps the damage needs.
    bool TryRepairNest(ConstructionType type, float maxDurability,
                       const GameConditionList& stepConditions);

    // Repair steps that restore a durability from `cur` to `max`, each step restoring the
    // fraction `step` of the maximum (0 when nothing is missing or the maximum is not positive).
    static int RepairSteps(float cur, float max, float step);
    // One step's conditions scaled to `steps`: food and item amounts times the steps, a level
    // condition unchanged.
    static GameConditionList TotalRepairConditions(const GameConditionList& stepConditions,
                                                   int steps);

    // Authored building tuning.
    std::vector<GameConditionList> _forestEntranceConditions;
    std::vector<GameConditionList> _houseEntranceConditions;
    float _durabilityRepairStep = 0.25f;
    float _durabilityPerSleep = 25.0f;
    float _nestRepairExp = 75.0f;
    int _moneybagFoodReward = 300;
    float DurabilityRepairStep() const { return _durabilityRepairStep; }
    float DurabilityPerSleep() const { return _durabilityPerSleep; }
    float NestRepairExp() const { return _nestRepairExp; }
    int MoneybagFoodReward() const { return _moneybagFoodReward; }

    // Authored resource tuning.
    int foodMask = WorldMasks::foodMask;
    int forestFoodMask = WorldMasks::forestFoodMask;
    int houseFoodMask = WorldMasks::houseFoodMask;
    std::vector<StorageRes> initialStorageResources;
    GameConditionChecker gameConditionChecker;
    std::map<ConstructionType, BuildingBonusConfig*> buildingBonusConfigs;
    ModCharModifierApplier buildingBonusApplier;

    static int RoundHalfEven(float value);

    // The snapshot section "holes": storage records, food points, building levels and the nests'
    // durability, registered from start-up until the manager goes.
    eng::Json StateDumpSection() const;

  protected:
    void OnDestroy() override;

  private:
    static int SaturatedSum(int64_t sum);
    void ClampSavedRecords();
    int SumCount(int mask) const;
    int SumMax(int mask) const;
    void RegisterStateDump();
    void UnregisterStateDump();
    std::string OwnerText() const;  // "HolesManager '<object name>'" for content errors
    void ValidateAuthoredRecords();
    void MergeSavedRecords();
    struct SpreadPass {
        bool hadCandidates = false;
        bool reached = false;  // the amount was reached within the pass
        bool room = false;     // some candidate can still take more
        int added = 0;
    };
    SpreadPass AddResourcesPass(float amount, int kindMask, ResourceAddedReason reason);
    void ValidateBuildings();
    void SpendHeapsAndExtra(int fromHeaps, int fromExtra, ResourceSpentReason reason);
    void RemoveBuildingSource(ConstructionType type);

    ModChar _branchHayDepositMultiplier{1.0f};
    ModChar _cornStoragePointsBonus{0.0f};
    ModChar _cheeseStoragePointsBonus{0.0f};
    std::vector<ConstructionType> bonusOrder_;  // types of `buildingBonusConfigs` as added
    std::vector<BuildingUpgradeState> initialBuildingsUpgradeState_;
    std::vector<RepairableState> initialRepairableState_;
    bool isInitialized_ = false;
};
