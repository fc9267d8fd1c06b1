/*
 * Holds the player's location, needs and level, and turns changes in them into modifiers and
 * events. The setters write the new value, refresh any modifier derived from it and emit last, so
 * a listener already reads the new state. Init subscribes to the messenger and to scene changes
 * and registers the dump sections; OnDestroy releases those same registrations. The level and
 * cheerfulness modifiers are derived values, so they are rebuilt in Init, after a save is loaded,
 * and when SetCheerful or RaiseLeveledUp reports a relevant change.
 */
#include "game/player/player_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/developer_contracts.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/messenger.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"

namespace {

using PlayerMessenger = Messenger<eng::GameObject*>;

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// One shared bit is enough; the set need not cover the whole mask.
bool Meets(LocationType set, int mask) {
    return (static_cast<int>(set) & mask) != 0;
}

// These names must match the ones RegisterStateDumpSections uses, since OnDestroy unregisters by
// this list. A section missing here would outlive the manager with a dangling pointer in its
// lambda.
constexpr const char* kDumpSections[] = {"progress", "location", "needs"};

std::string LocationName(LocationType location) {
    for (const auto& [value, name] : Tolmek::SaveSystem::Json::SaveEnumNames<LocationType>::members)
        if (value == location) return std::string(name);
    // A value without a name of its own in the table is written as its number.
    return std::to_string(static_cast<int>(location));
}

}  // namespace

PlayerManager::PlayerManager()
    : SaveableModule(Tolmek::SaveSystem::Modules::PlayerManagerSaveSchema()) {}

std::vector<LevelRange> PlayerManager::BuiltInLevelRanges() {
    return {LevelRange{100, 1, 100}};
}

void PlayerManager::Init() {
    AddMessengerHandlers();
    // Dropping earlier connections first keeps a repeated Init from running OnSceneChange twice
    // per scene change.
    connections.Clear();
    connections +=
        SceneTransitionCoordinator::PlayerSceneChange().Connect([this] { OnSceneChange(); });
    // The resolver captures nothing and looks the manager up on each call, so it gives null
    // instead of touching a destroyed manager.
    PlayerComponentCache::SetFallbackResolver([]() -> eng::GameObject* {
        if (!ManagerSingleton<PlayerManager>::IsRegistered()) return nullptr;
        return ManagerSingleton<PlayerManager>::Instance()->playerGO.Get();
    });
    SynchronizeLevelModifiers();
    SynchronizeCheerfulModifier();
    // This replaces the whole map, so running Init after a save has been loaded would lose the
    // loaded exploration.
    exploredAreas = Tolmek::SaveSystem::Modules::AllExploreAreasUnexplored();
    RegisterStateDumpSections();
}

// The lambdas read the fields when they run, not when they are registered. They hold a raw pointer
// to this manager, which is also passed as the owner that OnDestroy unregisters with.
void PlayerManager::RegisterStateDumpSections() {
    StateDump::Register(
        "progress",
        [this] {
            return eng::Json{{"level", levelingData.curLevel},
                             {"exp", levelingData.curExp},
                             {"maxExp", levelingData.maxExp}};
        },
        this);
    StateDump::Register(
        "location",
        [this] {
            return eng::Json{{"current", LocationName(curLocation)},
                             {"value", static_cast<int>(curLocation)},
                             {"visited", static_cast<int>(visitedLocations)}};
        },
        this);
    StateDump::Register(
        "needs",
        [this] {
            return eng::Json{{"satiety", curSatietyPercent},
                             {"hydration", curHydration},
                             {"cheerfulness", curCheerfulPercent},
                             {"health", curHealthPercent}};
        },
        this);
}

void PlayerManager::OnSaveLoaded(bool success) {
    // A stored cost that is not positive could not be passed: it is derived again like a new
    // game's.
    if (!success || !(levelingData.maxExp > 0))
        PlayerProgressionProcessor::InitMaxExp(&levelingData);
    // Loaded data may lack some ids or replace the map built in Init, and the modifiers still
    // reflect the values from before loading, so all of them are brought up to date here.
    FillMissingExploreAreas();
    SynchronizeLevelModifiers();
    SynchronizeCheerfulModifier();
}

void PlayerManager::OnDestroy() {
    for (const char* section : kDumpSections)
        StateDump::Unregister(section, this);
    RemoveMessengerHandlers();
    connections.Clear();
    ManagerSingleton<PlayerManager>::OnDestroy();
}

void PlayerManager::AddMessengerHandlers() {
    // The flag makes adding and removing idempotent, so each handler is registered at most once
    // however often Init runs.
    if (hasMessengerHandlers_) return;
    PlayerMessenger::AddListener(Tolmek::GameEvent::PLAYER_SPAWNED,
                                 {this, &PlayerManager::OnPlayerSpawned});
    PlayerMessenger::AddListener(Tolmek::GameEvent::PLAYER_DESTROY,
                                 {this, &PlayerManager::OnPlayerDestroy});
    hasMessengerHandlers_ = true;
}

void PlayerManager::RemoveMessengerHandlers() {
    if (!hasMessengerHandlers_) return;
    hasMessengerHandlers_ = false;
    PlayerMessenger::RemoveListener(Tolmek::GameEvent::PLAYER_SPAWNED,
                                    {this, &PlayerManager::OnPlayerSpawned});
    PlayerMessenger::RemoveListener(Tolmek::GameEvent::PLAYER_DESTROY,
                                    {this, &PlayerManager::OnPlayerDestroy});
}

void PlayerManager::FillMissingExploreAreas() {
    for (ExploreAreaId id : Tolmek::SaveSystem::Modules::kAllExploreAreaIds)
        exploredAreas.try_emplace(id, false);
}

// Appends to the list without clearing it. The pointers lead into this object and are valid only
// while it lives. A new characteristic needs its own row here, or users of this list will not see
// it.
void PlayerManager::CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) {
    out.insert(out.end(), {{"damage", &damage},
                           {"maxHealth", &maxHealth},
                           {"_forestMoveSpeedMultiplier", &_forestMoveSpeedMultiplier},
                           {"_moveSpeedMultiplier", &_moveSpeedMultiplier},
                           {"_houseJumpHeightMultiplier", &_houseJumpHeightMultiplier},
                           {"_forestCheerfulDecayMultiplier", &_forestCheerfulDecayMultiplier},
                           {"_houseCheerfulDecayMultiplier", &_houseCheerfulDecayMultiplier},
                           {"_receivedDamageMultiplier", &_receivedDamageMultiplier},
                           {"_drinkHealthRestorePart", &_drinkHealthRestorePart},
                           {"_satietyDecayMultiplier", &_satietyDecayMultiplier},
                           {"_playerDetectionMultiplier", &_playerDetectionMultiplier},
                           {"_extraAirJumps", &_extraAirJumps},
                           {"_gravityMultiplier", &_gravityMultiplier},
                           {"_healthRestorationMultiplier", &_healthRestorationMultiplier},
                           {"_healthRegenMultiplier", &_healthRegenMultiplier},
                           {"_hitRestorePercent", &_hitRestorePercent},
                           {"_experienceMultiplier", &_experienceMultiplier}});
}

void PlayerManager::OnSceneChange() {
    SceneChangeStartEvent.Emit();
}

void PlayerManager::OnPlayerSpawned(eng::GameObject* player) {
    // Stored before the event, so listeners of PlayerSpawned can already reach the player through
    // playerGO.
    playerGO = player;
    PlayerSpawned.Emit(player);
}

void PlayerManager::OnPlayerDestroy(eng::GameObject* player) {
    // Emitted before the reference is cleared, so listeners can still read playerGO while they
    // detach from the player.
    PlayerDestroyEvent.Emit(player);
    playerGO = nullptr;
}

// Visited locations only gain bits: visited 1 and a new value of 4 give 5. Setting the current
// location again emits nothing.
void PlayerManager::SetCurLocation(LocationType value) {
    const LocationType prev = curLocation;
    curLocation = value;
    visitedLocations =
        static_cast<LocationType>(static_cast<int>(visitedLocations) | static_cast<int>(value));
    if (prev != value) LocationChanged.Emit(*this, LocationChangedArgs{prev, value});
}

bool PlayerManager::IsForestHoleVisited() const {
    // Taking the Forest bit out of the mask leaves the rooms of its hole, so having been in the
    // forest itself does not count. IsHouseHoleVisited works the same way.
    return Meets(visitedLocations, forestMask & ~static_cast<int>(LocationType::Forest));
}

bool PlayerManager::IsHouseHoleVisited() const {
    return Meets(visitedLocations, houseMask & ~static_cast<int>(LocationType::House));
}

bool PlayerManager::IsAreaExplored(ExploreAreaId id) const {
    auto it = exploredAreas.find(id);
    return it != exploredAreas.end() && it->second;
}

bool PlayerManager::IsForestExplored() const {
    // Ids are tested as bits against forestExploreAreaMask, and one unexplored match is enough to
    // fail. If the mask matched no id, the result would be true.
    for (ExploreAreaId id : Tolmek::SaveSystem::Modules::kAllExploreAreaIds)
        if ((static_cast<int>(id) & forestExploreAreaMask) != 0 && !IsAreaExplored(id))
            return false;
    return true;
}

bool PlayerManager::IsHouseExplored() const {
    // The house has no mask of its own: every id outside the forest mask belongs to it. A new id
    // must therefore be added to that mask, or it becomes a condition for the house.
    for (ExploreAreaId id : Tolmek::SaveSystem::Modules::kAllExploreAreaIds)
        if ((static_cast<int>(id) & forestExploreAreaMask) == 0 && !IsAreaExplored(id))
            return false;
    return true;
}

float PlayerManager::CurCheerful() const {
    return Clamp01(curCheerfulPercent);
}

float PlayerManager::CurHydration() const {
    return Clamp01(curHydration);
}

int PlayerManager::CurHydrationPartsCount() const {
    const float h = CurHydration();
    if (h <= 0.0f) return 0;
    // Rounding up keeps a started part whole: with 5 parts, 0.41 gives 2.05 and so 3. At 0.81 all
    // 5 still count, so IsDrinkAbilityReady stays false.
    return static_cast<int>(std::ceil(h * static_cast<float>(MaxHydrationPartsCount())));
}

int PlayerManager::CurCheerfulPerc() const {
    return RoundHalfEven(CurCheerful() * 100.0f);
}

int PlayerManager::CheerfulDamageBonusPerc() const {
    const FloatRange& r = cheerfulBuffDamageRange;
    // Maps cheerfulness linearly onto the multiplier range and returns the distance from 1 in
    // whole percent. With the default range 0.7 to 1.2, cheerfulness 0 gives -30, 0.5 gives -5 and
    // 1 gives 20.
    return RoundHalfEven((r.min + (r.max - r.min) * CurCheerful() - 1.0f) * 100.0f);
}

// The event follows the part count, not the raw value. With 5 parts, going from 0.75 to 0.65 stays
// at 4 and is silent, while going on to 0.55 gives 3 and emits.
void PlayerManager::SetHydration(float value) {
    const int prevParts = CurHydrationPartsCount();
    curHydration = Clamp01(value);
    if (CurHydrationPartsCount() != prevParts) HydrationPartsCountChanged.Emit(*this);
}

void PlayerManager::SetCheerful(float value01) {
    // Both old values must be read before the write. They are compared separately because, with
    // the default range, one point of cheerfulness moves the bonus by only half a point, so the
    // percentage can change while the bonus does not.
    const int prevPerc = CurCheerfulPerc();
    const int prevBonus = CheerfulDamageBonusPerc();
    curCheerfulPercent = Clamp01(value01);
    const bool bonusChanged = CheerfulDamageBonusPerc() != prevBonus;
    if (bonusChanged) SynchronizeCheerfulModifier();
    if (CurCheerfulPerc() != prevPerc) CheerfulChanged.Emit(*this);
    if (bonusChanged) CheerfulDamageBonusPercChanged.Emit(*this);
}

bool PlayerManager::CannotDealDamage() {
    return GameplayEffectRegistry::Has(GameplayEffectType::CannotDealDamage);
}

float PlayerManager::CurDamage() {
    // A forbidding effect overrides everything, cheats included. Without a cheats contract the
    // factor is 1.
    if (CannotDealDamage()) return 0.0f;
    const IDeveloperCheats* cheats = Contract<IDeveloperCheats>::Get();
    const float factor = cheats ? cheats->HitPowerFactor() : 1.0f;
    return damage.FinalValue() * factor;
}

int PlayerManager::ExtraAirJumps() {
    // A negative total counts as no extra jumps, and halves go to the even number: 0.5 gives 0 and
    // 1.5 gives 2.
    return std::max(0, RoundHalfEven(_extraAirJumps.FinalValue()));
}

void PlayerManager::SynchronizeLevelModifiers() {
    // Level 1 is the unmodified base, so level 3 at 10 per level passes 20 percent. The lower
    // bound keeps a level below 1 from becoming a penalty.
    const int k = std::max(0, levelingData.curLevel - 1);
    damage.SetModifier(LevelProgressionModifierKey, ModChar::ModLevel::Base,
                       ModChar::ValueType::PercFromSource, damagePerLevel * k);
    maxHealth.SetModifier(LevelProgressionModifierKey, ModChar::ModLevel::Base,
                          ModChar::ValueType::PercFromSource, healthPerLevel * k);
}

// Uses the rounded bonus, which is why SetCheerful needs to call this only when that whole number
// changes.
void PlayerManager::SynchronizeCheerfulModifier() {
    damage.SetModifier(CheerfulModifierKey, ModChar::ModLevel::Final,
                       ModChar::ValueType::PercFromSource,
                       static_cast<float>(CheerfulDamageBonusPerc()));
}

void PlayerManager::SynchronizeCombatModifiers() {
    SynchronizeLevelModifiers();
    SynchronizeCheerfulModifier();
}

void PlayerManager::RaiseXpGained(float xpAmount, ExperienceSource source) {
    XpGained.Emit(*this, XpGainedEventArgs{xpAmount, source});
}

void PlayerManager::RaiseLeveledUp(int prevLevel, int curLevel, ExperienceSource source) {
    // Reads levelingData.curLevel, not the curLevel argument, so the caller must store the new
    // level first. Refreshing before the event lets listeners see the new damage and maximum
    // health.
    SynchronizeLevelModifiers();
    LeveledUp.Emit(*this, LevelChangedArgs{prevLevel, curLevel, source});
}
