/*
 * Joins the player's components, the family manager and the family spawner through signal
 * connections. Init caches the player's components and subscribes; after that, work arrives
 * through callbacks, the per-frame Update and direct calls such as TryMakeEat. The spawner
 * callbacks maintain wifeFollower_ and childFollowers_, which feeding, kill credit and relocation
 * then read. Connections to the player, manager and spawner are held in connections_, those to
 * single followers in followerConnections_. The family manager is looked up at each use, and a
 * step that depends on it is skipped while none is loaded.
 */
#include "game/family/player_family_controller.hpp"

#include <algorithm>

#include "engine/time/time.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/family/child_progression_processor.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/family_spawner.hpp"
#include "game/foundation/damage_taker.hpp"
#include "game/foundation/input.hpp"
#include "game/items/food.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_combat_creatures.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_picker.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/player/player_ruiner.hpp"
#include "game/player/player_teleporter.hpp"

// The signal is a function-local static, built on the first call and shared by every controller,
// so a listener can connect before any controller exists. The sender is passed as the first
// argument.
eng::Signal<PlayerFamilyController&, const PlayerFamilyController::EnemyKilledArgs&>&
PlayerFamilyController::EnemyKilled() {
    static eng::Signal<PlayerFamilyController&, const EnemyKilledArgs&> signal;
    return signal;
}

void PlayerFamilyController::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerFamilyController::Init() {
    // A second "Init" would connect every handler twice, so one event would then be handled twice;
    // the flag makes repeated calls harmless.
    if (initialized_) return;
    initialized_ = true;
    eater_ = GetComponent<PlayerEater>();
    picker_ = GetComponent<PlayerPicker>();
    ruiner_ = GetComponent<PlayerRuiner>();
    if (auto* taker = GetComponent<DamageTaker>())
        connections_ +=
            taker->DeathStarted.Connect([this](DamageTaker&) { OnPlayerDeathStarted(); });
    if (eater_)
        connections_ += eater_->NearWaterEvent.Connect([this] {
            // The list is read when the event fires, not when it is connected, so children spawned
            // after Init are covered too.
            for (ChildFollower* child : childFollowers_)
                child->RefreshNeedIfInvalid();
        });
    SubscribeToPicker();
    if (auto* teleporter = GetComponent<PlayerTeleporter>()) {
        connections_ += teleporter->ChangeLocationEvent.Connect(
            [this](LocationType prev, LocationType cur) { OnLocationChanged(prev, cur); });
        connections_ +=
            teleporter->ChangeSceneEvent.Connect([this](LocationType, LocationType cur) {
                // A scene change takes the family's side from the new location alone and drops a
                // pending deposit; unlike a location change, it does not move the followers.
                if (FamilyManager* family = FamilyManager::Loaded())
                    family->familyLocation = family->SideOf(cur);
                isCarryAutoDepositPending_ = false;
            });
    }
    if (FamilyManager* family = FamilyManager::Loaded())
        connections_ += family->ChildStageChanged.Connect([this] { OnChildStageChanged(); });
    SubscribeToSpawner();
}

// Each handler updates the lists before it emits FamilyFollowersChanged, so listeners that call
// Wife() or Children() already see the new state.
void PlayerFamilyController::SubscribeToSpawner() {
    FamilySpawner* spawner = FamilySpawner::Instance();
    if (!spawner) return;
    connections_ += spawner->WifeSpawned.Connect([this](WifeFollower* wife) {
        wifeFollower_ = wife;
        Track(wife);
        FamilyFollowersChanged.Emit();
    });
    connections_ += spawner->ChildSpawned.Connect([this](int, ChildFollower* child) {
        childFollowers_.push_back(child);
        Track(child);
        FamilyFollowersChanged.Emit();
    });
    connections_ += spawner->WifeDespawned.Connect([this](WifeFollower* wife) {
        // A despawn of anything but the current spouse is ignored, so a late event for an earlier
        // one cannot clear her successor.
        if (!wife || wife != wifeFollower_) return;
        Forget(wife);
        wifeFollower_ = nullptr;
        FamilyFollowersChanged.Emit();
    });
    connections_ += spawner->ChildDespawned.Connect([this](int, ChildFollower* child) {
        auto it = std::find(childFollowers_.begin(), childFollowers_.end(), child);
        if (it == childFollowers_.end()) return;
        // Forget runs while the child is still listed, and the event goes out only once the entry
        // is erased.
        Forget(child);
        childFollowers_.erase(it);
        FamilyFollowersChanged.Emit();
    });
}

// Called once per spawned follower. The lambdas capture the controller, not the follower, and
// republish each follower's signals as the controller's own, so listeners need not follow spawns
// and despawns.
void PlayerFamilyController::Track(FamilyFollower* follower) {
    followerConnections_ +=
        follower->FollowerChangeStateEvent.Connect([this] { FollowerChangeStateEvent.Emit(); });
    followerConnections_ +=
        follower->KillEvent.Connect([this](DamageTaker& victim) { OnFollowerKill(victim); });
    followerConnections_ += follower->HitEvent.Connect(
        [this](DamageTaker& victim) { FollowerHitEnemyEvent.Emit(victim); });
    followerConnections_ += follower->FoodEaten.Connect([this](Food* food) {
        if (food) CreditMeal(food->SatietyPerEat(), food->ExpPerUse());
    });
    TrackCarry(follower);
    // Only children have needs; a changed need is reported through the same event as a change of
    // state.
    if (auto* child = dynamic_cast<ChildFollower*>(follower))
        followerConnections_ +=
            child->ChildNeedChanged.Connect([this] { FollowerChangeStateEvent.Emit(); });
}

// The kill event and the agressor's reaction happen for every reported kill, even one that
// CreditKill then rejects as already credited.
void PlayerFamilyController::OnFollowerKill(DamageTaker& victim) {
    FollowerKillEnemyEvent.Emit(victim);
    if (auto* agressor = GetComponent<PlayerAgressor>()) agressor->OnFollowerKillEnemy(victim);
    CreditKill(victim, PlayerKillSource::Family);
}

// Children come first in list order, then the spouse. The result is a snapshot built on each call,
// so callers see the followers' present state.
std::vector<FamilyFollower*> PlayerFamilyController::EatersThatCanEat() const {
    std::vector<FamilyFollower*> out;
    for (ChildFollower* child : childFollowers_)
        if (child->CanEat()) out.push_back(child);
    if (wifeFollower_ && wifeFollower_->CanEat()) out.push_back(wifeFollower_);
    return out;
}

bool PlayerFamilyController::CanMakeEat() const {
    // The player's eater supplies the food for the followers, so without it nobody can be fed.
    // Food lying near counts only if some of it is not poisoned; otherwise a heap must be usable.
    if (EatersThatCanEat().empty() || !eater_) return false;
    return (eater_->HaveNearFood() && eater_->HaveNotPoisonFood()) || eater_->CanEatFromHeap();
}

bool PlayerFamilyController::IsFoodOccupiedByFamily(const Food* food) const {
    for (ChildFollower* child : childFollowers_)
        if (child->IsFoodOccupied(food)) return true;
    return wifeFollower_ && wifeFollower_->IsFoodOccupied(food);
}

// A child that needs a food in reach gets it first; otherwise a follower drawn uniformly takes
// the first food in reach; failing both, a heap in reach gives a food a child needs, then any.
bool PlayerFamilyController::TryMakeEat() {
    if (!CanMakeEat()) return false;
    const std::vector<Food*> foods =
        eater_->HaveNearFood() ? eater_->AvailableNotPoisonFoods() : std::vector<Food*>{};
    Food* food = nullptr;
    FamilyFollower* eater = nullptr;
    // Foods form the outer search and children the inner one: the first food that any child needs
    // wins, even if an earlier child needs a later food. When nothing matches, eater ends as null.
    for (Food* f : foods)
        if ((eater = GetChildNeedEatFollower(f->Type()))) {
            food = f;
            break;
        }
    if (!food && !foods.empty()) {
        eater = RandomEater();
        food = foods.front();
    }
    if (food) {
        // A refusal ends the attempt here; the heap is tried only when no food in reach was
        // chosen.
        if (!eater || !eater->TryEat(food, {})) return false;
        FollowerEatEvent.Emit(food);
        return true;
    }
    if (!childFollowers_.empty() && TryHeapMeal(nullptr, true)) return true;
    // At this point eater is still null, so TryHeapMeal draws a random follower itself.
    return TryHeapMeal(eater, false);
}

void PlayerFamilyController::RelocateFollowersToFollowPos() {
    if (wifeFollower_) wifeFollower_->TryRelocateToFollowPos();
    for (ChildFollower* child : childFollowers_)
        child->TryRelocateToFollowPos();
}

// The handlers capture this controller, so both connection lists must be emptied before it goes
// away.
void PlayerFamilyController::OnDestroy() {
    pickedItems_.clear();
    carryHistory_.clear();
    connections_.Clear();
    followerConnections_.Clear();
}

void PlayerFamilyController::Update() {
    DrainFamilySatiety(eng::Time::deltaTime());
}

void PlayerFamilyController::DrainFamilySatiety(float dt) {
    FamilyManager* family = FamilyManager::Loaded();
    if (!family) return;
    const float max = family->MaxFamilySatiety();
    if (max <= 0) return;
    // The loss is a percentage of the maximum per second. With 2 percent, a multiplier of 1, a
    // maximum of 200 and a 0.5 s frame it is 0.02 * 1 * 200 * 0.5 = 2.
    const float loss =
        family->FamilySatietyDecPerc() / 100.0f * family->FamilySatietyDecayMultiplier() * max * dt;
    family->ChangeFamilySatiety(-loss, 1);
}

// A major change (into or out of the outside, or across the forest mask) puts every follower
// at its escort position.
void PlayerFamilyController::OnLocationChanged(LocationType previous, LocationType current) {
    FamilyManager* family = FamilyManager::Loaded();
    // The forest mask comes from the player manager, so without one no side can be worked out and
    // nothing changes.
    if (!PlayerManager::IsRegistered()) return;
    const int forest = Managers::player()->forestMask;
    if (family)
        family->familyLocation =
            (static_cast<int>(current) & forest) ? LocationType::Forest : LocationType::House;
    const auto in = [](LocationType l, int mask) { return (static_cast<int>(l) & mask) != 0; };
    const bool wasOutside = in(previous, WorldMasks::outsideMask);
    const bool isOutside = in(current, WorldMasks::outsideMask);
    // Going outside cancels a pending deposit; coming in from outside with a carrying follower
    // sets one. A move between two inside places leaves the flag as it was.
    if (isOutside) isCarryAutoDepositPending_ = false;
    if (wasOutside && !isOutside && AnyFollowerCarries()) isCarryAutoDepositPending_ = true;
    // The side and the flag above are updated on every change, but a move that crosses neither
    // boundary stops here, without relocation or a deposit attempt. Going from one outside place
    // to another still continues if only one of them is in the forest mask.
    if (wasOutside == isOutside && in(previous, forest) == in(current, forest)) return;
    RelocateFollowersToFollowPos();
    for (ChildFollower* child : childFollowers_)
        child->RefreshNeedIfInvalid();
    TryAutoDeposit();
}

void PlayerFamilyController::OnChildStageChanged() {
    FamilyManager* family = FamilyManager::Loaded();
    // The achievement depends on the level being exactly 2 when the signal arrives, while the
    // state event goes out for every stage, even with no manager loaded.
    if (family && family->childStageLvl() == 2)
        Tolmek::Input::FireAchievementEvent(AchievementType::ResponsibleParents);
    FollowerChangeStateEvent.Emit();
}

bool PlayerFamilyController::CreditKill(DamageTaker& victim, PlayerKillSource source) {
    AIBrain* brain = CombatCreatures::OnObject(victim.gameObject());
    // The brain is tested first, so a victim without one is never registered. Registering is what
    // makes the credit single: a second report of the same victim fails here and gives no
    // experience.
    if (!brain || !victim.TryRegisterPlayerFamilyKill()) return false;
    PlayerProgressionProcessor::ApplyExpGain(CombatCreatures::ExpForKill(brain));
    for (ChildFollower* child : childFollowers_)
        if (child->IsGrowing())
            ChildProgressionProcessor::ApplyKill(child->LevelingData(), brain->Id());
    // Emitted last, so listeners find the experience and the children's growth already applied.
    EnemyKilled().Emit(*this, {brain, source});
    return true;
}

void PlayerFamilyController::CreditMeal(float satietyPerEat, float expPerUse) {
    if (FamilyManager* family = FamilyManager::Loaded())
        family->ChangeFamilySatiety(satietyPerEat, 0);
    // With the default divider of 2, a food worth 10 experience gives the player 5. The experience
    // is granted even when no family manager is loaded; the divider must not be zero.
    PlayerProgressionProcessor::ApplyExpGain(expPerUse / familyFoodExpDivider);
}
