/*
 * Keeps the candidate spouses in step with whether the player may have a wife. Initialize connects
 * CheckWifeNeed to the keeper's GetWifeEvent and to level-ups, then runs it once for the current
 * state. CheckWifeNeed compares the family's answer with active_ and calls ChangeWifesState only
 * when they differ.
 */
#include "game/family/wife_spawner.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/family/potential_spouse.hpp"
#include "game/player/player_manager.hpp"

eng::Signal<WifeSpawner&>& WifeSpawner::PotentialSpousesSpawnStateChanged() {
    static eng::Signal<WifeSpawner&> signal;
    return signal;
}

void WifeSpawner::Awake() {
    if (instance_)
        eng::Log::Error(kMultipleInstances);
    else
        instance_ = this;
}

void WifeSpawner::OnDestroy() {
    // A surplus spawner was not stored in Awake, so destroying it must not clear the one in
    // charge.
    if (instance_ == this) instance_ = nullptr;
    // The connected callbacks capture this and must not outlive the component.
    connections_.Clear();
}

const std::vector<PotentialSpouse*>& WifeSpawner::PotentialSpouses() {
    // The search runs once; candidates added below this object later are not picked up.
    if (!collected_) {
        collected_ = true;
        gameObject()->GetComponentsInChildren<PotentialSpouse>(spouses_, true);
    }
    return spouses_;
}

void WifeSpawner::ChangeWifesState(bool on) {
    // Before Initialize even an unchanged state is applied. active_ starts as false, so without
    // this PrepareForPlayerSpawn would return early and leave candidates that begin switched on
    // visible.
    if (isInitialized_ && active_ == on) return;
    for (PotentialSpouse* spouse : PotentialSpouses())
        spouse->gameObject()->SetActive(on);
    active_ = on;
    PotentialSpousesSpawnStateChanged().Emit(*this);
}

void WifeSpawner::Initialize(eng::GameObject* player) {
    if (isInitialized_) return;
    // Set before the first check, and it makes repeated calls harmless: the signals are connected
    // once.
    isInitialized_ = true;
    if (player)
        if (auto* keeper = player->GetComponent<PlayerWifeKeeper>())
            connections_ += keeper->GetWifeEvent.Connect([this] { CheckWifeNeed(); });
    if (PlayerManager::IsRegistered())
        connections_ += Managers::player()->LeveledUp.Connect(
            [this](PlayerManager&, const LevelChangedArgs&) { CheckWifeNeed(); });
    CheckWifeNeed();
}

void WifeSpawner::CheckWifeNeed() {
    // With no family manager loaded the answer is no, and active candidates are switched off.
    FamilyManager* family = FamilyManager::Loaded();
    const bool can = family && family->CanHaveWife();
    if (can && !active_) ChangeWifesState(true);
    if (!can && active_) ChangeWifesState(false);
}
