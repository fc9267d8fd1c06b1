#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/foundation/utils/float_range.hpp"
#include "game/player/player_progress_types.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/manager/saveable.hpp"

namespace eng {
class GameObject;
}

// The player's lasting state: where the player is and has been, level and experience, the four
// need shares, the explored areas, the needs tuning and the player's seventeen characteristics.
// Its saved fields are those of the saved module "PlayerManager". It turns the messenger's
// "PLAYER_SPAWNED" and "PLAYER_DESTROY" into `PlayerSpawned` and `PlayerDestroyEvent`, and raises
// `LocationChanged`, `XpGained`, `LeveledUp`, the cheerfulness events and
// `HydrationPartsCountChanged` synchronously when the matching value changes. While it lives it
// contributes the "progress", "location" and "needs" sections of the state snapshot.
class PlayerManager : public ManagerSingleton<PlayerManager>,
                      public SaveableModule<Tolmek::SaveSystem::Modules::PlayerManagerSaveData> {
  public:
    static constexpr const char* LevelProgressionModifierKey = "Player.LevelProgression";
    static constexpr const char* CheerfulModifierKey = "Player.Cheerful";

    PlayerManager();

    void Init();
    void OnSaveLoaded(bool success) override;
    void OnDestroy() override;
    void CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) override;

    // The player's own move between the forest and the cottage is about to load a scene.
    void OnSceneChange();
    void OnPlayerSpawned(eng::GameObject* player);
    void OnPlayerDestroy(eng::GameObject* player);

    // Location.
    LocationType CurLocation() const { return curLocation; }
    void SetCurLocation(LocationType value);
    LocationType VisitedLocations() const { return visitedLocations; }
    bool IsPlayerInForest() const { return (static_cast<int>(curLocation) & forestMask) != 0; }
    bool IsForestHoleVisited() const;
    bool IsHouseHoleVisited() const;
    // Only ids stored as explored count: an id the map does not hold is unexplored.
    bool IsForestExplored() const;
    bool IsHouseExplored() const;
    bool IsAreaExplored(ExploreAreaId id) const;

    // Needs.
    bool IsDead() const { return curHealthPercent == 0.0f; }
    float CurCheerful() const;
    float CurHydration() const;
    int MaxHydrationPartsCount() const { return thirstPartsCount < 1 ? 1 : thirstPartsCount; }
    int CurHydrationPartsCount() const;
    bool IsDrinkAbilityReady() const { return CurHydrationPartsCount() < MaxHydrationPartsCount(); }
    bool IsThirsty() const { return CurHydration() <= 0.0f; }
    int CurCheerfulPerc() const;
    int CheerfulDamageBonusPerc() const;
    float CheerfulDamageMultiplier() const { return 1.0f + CheerfulDamageBonusPerc() * 0.01f; }
    bool IsSleepAbilityReady() const {
        return CheerfulDamageBonusPerc() <= _sleepDamageBonusThresholdPerc;
    }
    void SetHydration(float value);
    void SetCheerful(float value01);

    // Tuning read by the player's components.
    float MaxSatiety() const { return _maxSatiety; }
    float SatietyDecInterval() const { return _satietyDecInterval; }
    float SatietyDecValue() const { return _satietyDecValue; }
    float SatietyPerHit() const { return _satietyPerHit; }
    float HpDecPerc() const { return _hpDecPerc; }
    float ThirstInterval() const { return thirstInterval; }
    float ThirstSatietyDecMult() const { return thirstSatietyDecMult; }
    float TakeDamageAnimationInterval() const { return _takeDamageAnimationInterval; }
    float HealthRegenPerc() const { return _healthRegenPerc; }
    float SleepNestRestore() const { return _sleepNestRestore; }
    float SleepBrokenNestRestore() const { return _sleepBrokenNestRestore; }
    float SleepOutsideHoleRestore() const { return _sleepOutsideHoleRestore; }
    int SleepDamageBonusThresholdPerc() const { return _sleepDamageBonusThresholdPerc; }
    const FloatRange& CheerfulBuffDamageRange() const { return cheerfulBuffDamageRange; }
    const std::vector<LevelRange>& LevelRanges() const { return levelRanges; }

    // Characteristics.
    float CurDamage();
    float CurMaxHealth() { return maxHealth.FinalValue(); }
    ModChar& MaxHealth() { return maxHealth; }
    float CurLevelScaledDamage() { return damage.BaseValue(); }
    float CurLevelScaledMaxHealth() { return maxHealth.BaseValue(); }
    float ForestMoveSpeedMultiplier() { return _forestMoveSpeedMultiplier.FinalValue(); }
    float MoveSpeedMultiplier() { return _moveSpeedMultiplier.FinalValue(); }
    float HouseJumpHeightMultiplier() { return _houseJumpHeightMultiplier.FinalValue(); }
    float ForestCheerfulDecayMultiplier() { return _forestCheerfulDecayMultiplier.FinalValue(); }
    float HouseCheerfulDecayMultiplier() { return _houseCheerfulDecayMultiplier.FinalValue(); }
    float ReceivedDamageMultiplier() { return _receivedDamageMultiplier.FinalValue(); }
    float DrinkHealthRestorePart() { return _drinkHealthRestorePart.FinalValue(); }
    float SatietyDecayMultiplier() { return _satietyDecayMultiplier.FinalValue(); }
    float PlayerDetectionMultiplier() { return _playerDetectionMultiplier.FinalValue(); }
    int ExtraAirJumps();
    float GravityMultiplier() { return _gravityMultiplier.FinalValue(); }
    float HealthRestorationMultiplier() { return _healthRestorationMultiplier.FinalValue(); }
    ModChar& HealthRegenMultiplier() { return _healthRegenMultiplier; }
    float HitRestorePercent() { return _hitRestorePercent.FinalValue(); }
    float ExperienceMultiplier() { return _experienceMultiplier.FinalValue(); }

    void SynchronizeLevelModifiers();
    void SynchronizeCheerfulModifier();
    void SynchronizeCombatModifiers();

    void RaiseXpGained(float xpAmount, ExperienceSource source);
    void RaiseLeveledUp(int prevLevel, int curLevel, ExperienceSource source);

    // Whether a gameplay effect forbids the player to deal damage.
    static bool CannotDealDamage();

    // Events.
    eng::Signal<eng::GameObject*> PlayerSpawned;
    eng::Signal<eng::GameObject*> PlayerDestroyEvent;
    eng::Signal<> SceneChangeStartEvent;
    eng::Signal<PlayerManager&, const XpGainedEventArgs&> XpGained;
    eng::Signal<PlayerManager&, const LevelChangedArgs&> LeveledUp;
    eng::Signal<PlayerManager&, const LocationChangedArgs&> LocationChanged;
    eng::Signal<PlayerManager&> CheerfulChanged;
    eng::Signal<PlayerManager&> CheerfulDamageBonusPercChanged;
    eng::Signal<PlayerManager&> HydrationPartsCountChanged;

    // Tuning (authored).
    float thirstInterval = 300;
    int thirstPartsCount = 5;
    float thirstSatietyDecMult = 2;
    float _maxSatiety = 300;
    float _satietyDecInterval = 10;
    float _satietyDecValue = -5.5f;
    float _satietyPerHit = 0;
    float _hpDecPerc = 4;
    float damagePerLevel = 10;
    FloatRange cheerfulBuffDamageRange{0.7f, 1.2f};
    int _sleepDamageBonusThresholdPerc = 0;
    float _sleepNestRestore = 100;
    float _sleepBrokenNestRestore = 70;
    float _sleepOutsideHoleRestore = 50;
    float healthPerLevel = 10;
    float _takeDamageAnimationInterval = 3;
    float _healthRegenPerc = 0.7f;
    // The level table. Until content supplies a valid one, one built-in row covers every level.
    std::vector<LevelRange> levelRanges = BuiltInLevelRanges();
    int forestMask = 15;  // forest and its hole's rooms
    int houseMask = 240;  // house and its hole's rooms
    int forestExploreAreaMask = 62;

    static std::vector<LevelRange> BuiltInLevelRanges();

    // Run-time state.
    eng::Ref<eng::GameObject> playerGO;
    bool isSceneTransition = false;
    float flashSpeedMultiplier = 1;

    // Characteristics, registered under their field names.
    ModChar damage{120};
    ModChar maxHealth{2000};
    ModChar _forestMoveSpeedMultiplier{1};
    ModChar _moveSpeedMultiplier{1};
    ModChar _houseJumpHeightMultiplier{1};
    ModChar _forestCheerfulDecayMultiplier{1};
    ModChar _houseCheerfulDecayMultiplier{1};
    ModChar _receivedDamageMultiplier{1};
    ModChar _drinkHealthRestorePart{0};
    ModChar _satietyDecayMultiplier{1};
    ModChar _playerDetectionMultiplier{1};
    ModChar _extraAirJumps{0};
    ModChar _gravityMultiplier{1};
    ModChar _healthRestorationMultiplier{1};
    ModChar _healthRegenMultiplier{1};
    ModChar _hitRestorePercent{0};
    ModChar _experienceMultiplier{1};

  private:
    void AddMessengerHandlers();
    void RemoveMessengerHandlers();
    void FillMissingExploreAreas();
    // The "progress", "location" and "needs" sections of the state snapshot.
    void RegisterStateDumpSections();

    bool hasMessengerHandlers_ = false;
};
