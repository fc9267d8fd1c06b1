/*
 * Passes family requests on to components of the current player. OnPlayer resolves the player
 * afresh on each request and keeps no pointer here, so a replaced player needs no rebinding. Wife
 * and child requests go to their keepers, the others to the family controller, mostly through
 * AskController. A missing player or component gives false, which a caller can't tell apart from a
 * refusal by the component itself.
 */
#include "engine/scene/game_object.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/foundation/player_component_cache.hpp"

namespace {

template <class T>
T* OnPlayer() {
    // Null stands both for no player and for a player without a T, so callers need just one check.
    eng::GameObject* player = PlayerComponentCache::ResolveCurrentPlayer();
    return player ? player->GetComponent<T>() : nullptr;
}

// The answer of the scene player's family controller; false without one.
template <class Fn>
bool AskController(Fn ask) {
    PlayerFamilyController* controller = OnPlayer<PlayerFamilyController>();
    return controller && ask(*controller);
}

}  // namespace

bool FamilyManager::TryGetWife() {
    PlayerWifeKeeper* keeper = OnPlayer<PlayerWifeKeeper>();
    return keeper && keeper->TryGetWife();
}

bool FamilyManager::TryMakeEat() {
    return AskController([](PlayerFamilyController& c) { return c.TryMakeEat(); });
}

bool FamilyManager::TryMakeOrReplaceChild() {
    PlayerChildKeeper* keeper = OnPlayer<PlayerChildKeeper>();
    if (!keeper) return false;
    // The choice is final: when a replacement is possible but TryReplaceChild fails, no new child
    // is tried instead.
    if (CanReplaceChild()) return keeper->TryReplaceChild();
    return keeper->TryMakeChild();
}

bool FamilyManager::CreditPlayerKill(DamageTaker& victim) {
    PlayerFamilyController* controller = OnPlayer<PlayerFamilyController>();
    if (!controller) return false;
    // CreditKill's outcome isn't passed on, so true means only that a controller was there to
    // receive the kill.
    controller->CreditKill(victim, PlayerFamilyController::PlayerKillSource::Player);
    return true;
}

bool FamilyManager::HasFamilyController() {
    return OnPlayer<PlayerFamilyController>() != nullptr;
}

bool FamilyManager::TryPickByPlayerOrFamily() {
    return AskController([](PlayerFamilyController& c) { return c.TryPickByPlayerOrFamily(); });
}

bool FamilyManager::TryDropPickedItem(Item* item, IItemHolder* holder) {
    return AskController(
        [item, holder](PlayerFamilyController& c) { return c.TryDropPickedItem(item, holder); });
}

bool FamilyManager::TryDropLastCarriedItem() {
    return AskController([](PlayerFamilyController& c) { return c.TryDropLastCarriedItem(); });
}

bool FamilyManager::TryMakeDrink() {
    return AskController([](PlayerFamilyController& c) { return c.TryMakeDrink(); });
}

bool FamilyManager::HasAnyChildWaterNeed() {
    return AskController([](PlayerFamilyController& c) { return c.HasAnyChildWaterNeed(); });
}
