/*
 * Carries out the gameplay effects of a worn skin. Apply and Remove guard the pair ApplyBonus and
 * RemoveBonus with one flag, so each bonus connects its signals once and drops them again. Bonuses
 * that need the player's components go through BindPlayer and UnbindPlayer, which follow the
 * player across respawns; the others listen to the family, the holes or the player manager. The
 * two modifier bonuses recompute their value in Refresh and must remove it under the key they set
 * it with.
 */
#include "game/progression/skin_bonuses.hpp"

#include <algorithm>

#include "game/family/player_family_controller.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/items/food.hpp"
#include "game/player/player_damage_dealer.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_manager.hpp"
#include "game/world/holes_manager.hpp"

namespace {
PlayerManager* Player() {
    return PlayerManager::IsRegistered() ? Managers::player() : nullptr;
}

HolesManager* Holes() {
    return HolesManager::IsRegistered() ? Managers::holes() : nullptr;
}

// An amount of 0 or less adds nothing, so setting a reward field to 0 switches that reward off.
void AddExtraFood(int amount) {
    if (HolesManager* holes = Holes(); holes && amount > 0)
        holes->AddExtraFoodPoints(amount, ResourceAddedReason::SkinBonus);
}

constexpr float kHydrationPerFood = 0.05f;
constexpr float kCheerfulPerSatiety = 0.5f * 0.01f;
constexpr float kForestHealthPenaltyPercent = -15;
constexpr int kStoredFoodPerRegenPercent = 10;
}  // namespace

void SkinGameplayBonus::Apply() {
    if (isApplied || !enabled()) return;
    ApplyBonus();
    isApplied = true;
}

// Does not look at enabled(), so a bonus disabled while worn is still undone.
void SkinGameplayBonus::Remove() {
    if (!isApplied) return;
    RemoveBonus();
    isApplied = false;
}

void PlayerSkinGameplayBonus::ApplyBonus() {
    playerEvents_.Clear();
    if (PlayerManager* pm = Player()) {
        playerEvents_ += pm->PlayerSpawned.Connect([this](eng::GameObject*) { BindPlayer(); });
        playerEvents_ +=
            pm->PlayerDestroyEvent.Connect([this](eng::GameObject*) { UnbindPlayer(); });
    }
    // The spawn signal covers later players only; one that already exists has to be bound here.
    BindPlayer();
}

void PlayerSkinGameplayBonus::RemoveBonus() {
    // The signals go first, so no spawn can bind the player again after the unbinding below.
    playerEvents_.Clear();
    UnbindPlayer();
}

void PlayerSkinGameplayBonus::BindPlayer() {
    // Releasing the old binding first means a second spawn replaces the connections instead of
    // doubling them, which would make the bonus act twice per event.
    UnbindPlayer();
    if (!PlayerComponentCache::HasPlayer()) return;
    OnPlayerBound();
    // Records that OnPlayerBound ran, not that it found its component; the unbind hook has to cope
    // with both cases.
    isPlayerBound = true;
}

void PlayerSkinGameplayBonus::UnbindPlayer() {
    if (!isPlayerBound) return;
    OnPlayerUnbound();
    isPlayerBound = false;
}

void FinishingBonus::OnPlayerBound() {
    dealer_ = PlayerComponentCache::Require<PlayerDamageDealer>();
    PlayerDamageDealer* dealer = dealer_.Get();
    if (!dealer) return;
    hit_ = dealer->HitEnemyEvent.Connect([this](DamageTaker& target) {
        PlayerDamageDealer* d = dealer_.Get();
        // A target killed by the hit itself is skipped, so it is not killed twice. ShouldFinish is
        // tested last, so InstantKillBonus uses up a random draw only for targets that survived
        // the hit.
        if (!d || target.IsDead() || !ShouldFinish(target)) return;
        target.TakeDamage(d, target.CurHealth(), true);
    });
}

void FinishingBonus::OnPlayerUnbound() {
    hit_.Disconnect();
    dealer_.Reset();
}

// With a maximum health of 50 and a threshold of 20 the limit is about 10: a target left at 9 is
// finished, one left at 11 is not.
bool ExecuteBonus::ShouldFinish(const DamageTaker& target) {
    const float health = target.CurHealth();
    return health > 0 && health < healthThresholdPercent * 0.01f * target.MaxHealth();
}

// The default 6 gives a chance of 0.06. Percentages outside 0 to 100 act as the nearest end of
// that range.
bool InstantKillBonus::ShouldFinish(const DamageTaker&) {
    return random_.Value() < std::clamp(chancePercent / 100.0f, 0.0f, 1.0f);
}

void FoodBonus::OnPlayerBound() {
    eater_ = PlayerComponentCache::Require<PlayerEater>();
    PlayerEater* eater = eater_.Get();
    if (!eater) return;
    eaten_ = eater->FoodEaten.Connect([this](Food* food) {
        if (PlayerEater* e = eater_.Get(); e && food) OnFoodEaten(*e, *food);
    });
}

void FoodBonus::OnPlayerUnbound() {
    eaten_.Disconnect();
    eater_.Reset();
}

// A food with a satiety of 20 adds 20 * 0.005 = 0.1; one with no satiety or a negative one changes
// nothing.
void FoodCheerfulBonus::OnFoodEaten(PlayerEater&, const Food& food) {
    PlayerManager* pm = Player();
    if (!pm || food.SatietyPerEat() <= 0) return;
    pm->SetCheerful(pm->CurCheerful() + food.SatietyPerEat() * kCheerfulPerSatiety);
}

void FoodHydrationBonus::OnFoodEaten(PlayerEater& eater, const Food&) {
    eater.RestoreHydration(kHydrationPerFood);
}

void ExtraFoodRewardBonus::ApplyBonus() {
    events_.Clear();
    events_ += PlayerFamilyController::EnemyKilled().Connect(
        [this](PlayerFamilyController&, const PlayerFamilyController::EnemyKilledArgs&) {
            AddExtraFood(foodPerKill);
        });
    // Without a holes manager at this moment only the kill reward is connected; deposits are not
    // picked up later unless the bonus is applied again.
    if (HolesManager* holes = Holes())
        events_ += holes->ItemDeposited.Connect([this](const HolesManager::ItemDepositedArgs& a) {
            if (!a.IsStorageReturn) AddExtraFood(foodPerDeposit);
        });
}

void ForestHealthPenaltyBonus::ApplyBonus() {
    if (PlayerManager* pm = Player())
        location_ = pm->LocationChanged.Connect(
            [this](PlayerManager&, const LocationChangedArgs&) { Refresh(); });
    // LocationChanged reports moves only, so a skin put on while already in the forest needs this
    // first check.
    Refresh();
}

void ForestHealthPenaltyBonus::RemoveBonus() {
    location_.Disconnect();
    if (PlayerManager* pm = Player())
        pm->MaxHealth().RemoveModifier(kModifierKey, ModChar::ModLevel::Final);
}

// Reads the present location instead of the event's arguments, so the same code serves both the
// first application and later moves.
void ForestHealthPenaltyBonus::Refresh() {
    PlayerManager* pm = Player();
    if (!pm) return;
    if (pm->IsPlayerInForest())
        pm->MaxHealth().SetModifier(kModifierKey, ModChar::ModLevel::Final,
                                    ModChar::ValueType::PercFromSource,
                                    kForestHealthPenaltyPercent);
    else
        pm->MaxHealth().RemoveModifier(kModifierKey, ModChar::ModLevel::Final);
}

void StorageFoodRegenBonus::ApplyBonus() {
    storage_.Clear();
    if (HolesManager* holes = Holes()) {
        storage_ += holes->ResourceAdded.Connect([this](const auto&) { Refresh(); });
        storage_ += holes->ResourceSpent.Connect([this](const auto&) { Refresh(); });
    }
    Refresh();
}

void StorageFoodRegenBonus::RemoveBonus() {
    storage_.Clear();
    if (PlayerManager* pm = Player())
        pm->HealthRegenMultiplier().RemoveModifier(kModifierKey, ModChar::ModLevel::Final);
}

// The bonus is derived afresh from the current stock, so it falls as well as rises and cannot
// drift. The integer division drops the remainder: 47 stored items give 4 percent, 9 give 0.
void StorageFoodRegenBonus::Refresh() {
    PlayerManager* pm = Player();
    const HolesManager* holes = Holes();
    if (!pm || !holes) return;
    const int percent = std::max(0, holes->CurStoragesFood() / kStoredFoodPerRegenPercent);
    pm->HealthRegenMultiplier().SetModifier(kModifierKey, ModChar::ModLevel::Final,
                                            ModChar::ValueType::PercFromSource,
                                            static_cast<float>(percent));
}
