#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.hpp"
#include "game/contracts/family_contracts.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/manager/saveable.hpp"
#include "game/world/game_condition.hpp"

// The family's lasting state: the spouse, the child records, the side of the world the family
// lives on and the family satiety shared by spouse and children. Its saved fields are those of
// the saved module "FamilyManager". It owns the rules for taking a spouse and making, replacing
// and growing children, and raises the family events synchronously: `ChildCreated`,
// `ChildBorn`, `ChildReleased`, `ChildStageChanged`, `ChildExpGained`, `ChildNeedSatisfied` and
// `FamilySatietyChanged`. Passive growth of the growing child runs in its frame update, on game
// time. It answers the player's family commands for the scene's player; while it lives it
// contributes the "family" section of the state snapshot.
class FamilyManager : public ManagerSingleton<FamilyManager>,
                      public SaveableModule<Tolmek::SaveSystem::Modules::FamilyManagerSaveData>,
                      public IPlayerFamily {
  public:
    using ChildLevelingData = Tolmek::SaveSystem::Modules::ChildLevelingData;

    // The registered family manager, or null (without an error) while none is: a player or a
    // follower built without the game's managers has no family.
    static FamilyManager* Loaded() { return IsRegistered() ? Instance() : nullptr; }
    struct ChildStage {
        float maxExp = 0;
        float maxSatietyPerc = 0;
        float childScaleMultiplier = 1;
        float damagePerc = 0;
        float attackInterval = 1;
    };
    enum class ChildNeedSatisfactionSource : int { Food = 0, Drink = 1, Kill = 2 };
    struct ChildExpGainedEventArgs {
        float XpAmount = 0;
        bool IsNeedSatisfied = false;
    };
    struct ChildNeedSatisfiedEventArgs {
        ChildLevelingData* Child = nullptr;
        ChildNeed SatisfiedNeed = ChildNeed::None;
        ChildNeedSatisfactionSource Source = ChildNeedSatisfactionSource::Food;
    };

    static constexpr int MaxChildren = 2;
    static constexpr float MaxChildXpPerc = 100;
    static constexpr int kForestLocation = 1;
    static constexpr int kHouseLocation = 16;

    FamilyManager();

    void Init() {}
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnSaveLoaded(bool success) override;
    void CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) override {
        out.emplace_back("_familySatietyDecayMultiplier", &_familySatietyDecayMultiplier);
    }

    // Spouse and side.
    bool CanHaveWife() const;
    bool IsFamilyInHole() const;
    void SetFamilyInHole(bool value);
    // The side of `location`: Forest when it lies in the forest mask, else House.
    LocationType SideOf(LocationType location) const;

    // Children.
    const GameConditionList& MakeChildConditions() const;
    int FoodForChild() const;
    bool CanHaveChild() const;
    bool CanHaveChildIgnoringFood() const;
    bool CanReplaceChild() const;
    int ActiveChildCount() const { return static_cast<int>(children.size()); }
    bool haveChild() const { return !children.empty(); }
    int ChildStagesCount() const { return static_cast<int>(childStages.size()); }
    bool IsAdult(const ChildLevelingData& child) const;
    bool HasNonAdultChild() const;
    ChildLevelingData* GetGrowingChild();
    ChildLevelingData* GetYoungestChild() { return children.empty() ? nullptr : &children.back(); }
    ChildLevelingData* OldestChild() { return children.empty() ? nullptr : &children.front(); }
    ChildLevelingData* GetOldestAdultChild();
    ChildLevelingData* GetCurrentChild();
    int childStageLvl();
    ChildLevelingData* GetChild(int index);
    const ChildStage& GetChildStage(const ChildLevelingData* child) const;
    const ChildStage& GetChildStage(int stage) const;
    ChildNeed GetChildNeedMask(bool isForest) const;
    // A run-time identity of the record at `index` that stays with the record while the list
    // changes around it (-1 for no record); records themselves move within the list.
    int ChildId(int index);
    int ChildIdOf(const ChildLevelingData* child);
    ChildLevelingData* FindChildById(int id);

    // Family satiety.
    float MaxFamilySatiety() const;
    float CurFamilySatiety() const { return curFamilySatiety < 0 ? 0 : curFamilySatiety; }
    float CurFamilySatietyPerc() const;
    bool IsFamilySatietyEmpty() const { return CurFamilySatiety() <= 0; }
    float FamilyAttackDamageMultiplier() const;
    void ChangeFamilySatiety(float amount, float notifyThreshold);
    void TryInitializeFamilySatiety();

    // Tuning.
    float FamilySatietyDecPerc() const { return _familySatietyDecPerc; }
    float FamilySatietyDecayMultiplier() { return _familySatietyDecayMultiplier.FinalValue(); }
    float WifeScaleMultiplier() const { return wifeScaleMultiplier; }
    bool GiveXpForFamilyStorageDeposits() const { return giveXpForFamilyStorageDeposits; }
    float ChildExpPercPerAction() const { return childExpPercPerAction; }
    float ChildPassiveGrowthMinutes() const { return childPassiveGrowthMinutes; }
    float ChildNeedChangeInterval() const { return childNeedChangeInterval; }
    float ChildNeedSatisfactionCooldown() const { return childNeedSatisfactionCooldown; }
    float SatisfiedNeedMultiplier() const { return satisfiedNeedMultiplier; }

    // Operations.
    ChildLevelingData* CreateChild();
    ChildLevelingData* CreateChildForCheat();
    bool ReplaceChild();
    ChildLevelingData* AddChild();
    bool TrySatisfyChildNeed(ChildLevelingData* child, ChildNeed need,
                             ChildNeedSatisfactionSource source);
    void RaiseChildExpGained(ChildLevelingData* child, float xpAmount, bool isNeedSatisfied,
                             float notifyThreshold);
    void RaiseChildStageChanged();
    void RaiseChildBornOnReplace() { ChildBorn.Emit(); }
    // One passive growth step of `dt` seconds for the growing child.
    void ApplyPassiveGrowth(float dt);

    // The player's family commands (IPlayerFamily), for the scene's player.
    bool TryGetWife() override;
    bool TryMakeEat() override;
    bool TryMakeOrReplaceChild() override;
    bool CreditPlayerKill(DamageTaker& victim) override;
    bool HasFamilyController() override;
    bool TryPickByPlayerOrFamily() override;
    bool TryDropPickedItem(Item* item, IItemHolder* holder) override;
    bool TryDropLastCarriedItem() override;
    bool TryMakeDrink() override;
    bool HasAnyChildWaterNeed() override;

    // Events.
    eng::Signal<const ChildExpGainedEventArgs&> ChildExpGained;
    eng::Signal<> ChildStageChanged;
    eng::Signal<> ChildCreated;
    eng::Signal<> ChildBorn;
    eng::Signal<> ChildReleased;
    eng::Signal<const ChildNeedSatisfiedEventArgs&> ChildNeedSatisfied;
    eng::Signal<> FamilySatietyChanged;

    // Authored.
    float _familySatietyDecPerc = 0.17f;
    ModChar _familySatietyDecayMultiplier{1.0f};
    int forestMask = 15;
    int levelForWife = 10;
    float wifeDamagePerc = 0;
    float wifeMaxSatietyPerc = 0;
    float wifeScaleMultiplier = 1;
    float potentialSpouseGraphicRange = 60;
    std::vector<ChildStage> childStages = BuiltInChildStages();
    ChildNeed childForestNeeds = ChildNeed::None;
    ChildNeed childHouseNeeds = ChildNeed::None;
    float childExpPercPerAction = 0.5f;
    float childPassiveGrowthMinutes = 90;
    float childNeedChangeInterval = 420;
    float childNeedSatisfactionCooldown = 80;
    float childExpForNeed = 70;
    float satisfiedNeedMultiplier = 4;
    bool giveXpForFamilyStorageDeposits = false;
    int childReleaseFoodBonus = 0;
    GameConditionList firstChildConditions;
    GameConditionList nextChildConditions;

    // The row that stands in for a missing or empty stage table.
    static std::vector<ChildStage> BuiltInChildStages() { return {ChildStage{}}; }

  private:
    bool ClampCurFamilySatiety();
    void NotifyFamilySatietyChanged();
    void SanitizeLoadedRecords();
    void RequestSave(bool toCloud);
    int IndexOf(const ChildLevelingData* child) const;

    double exactSatiety_ = 0;
    float lastNotifiedCurFamilySatietyPerc_ = 0;
    bool isFamilySatietyNotifyInitialized_ = false;
    void SyncChildIds();

    int lastNotifiedChild_ = -1;
    std::vector<int> childIds_;
    int nextChildId_ = 0;
    float lastNotifiedChildExpPerc_ = 0;
};
