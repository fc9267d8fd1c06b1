#include "engine/scene/game_object.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/foundation/player_component_cache.hpp"

namespace {

template <class T>
T* OnPlayer() {
    eng::GameObject* player = PlayerComponentCache::ResolveCurrentPlayer();
    return player ? player->GetComponent<T>() : nullptr;
}

}  // namespace

bool FamilyManager::TryGetWife() {
    PlayerWifeKeeper* keeper = OnPlayer<PlayerWifeKeeper>();
    return keeper && keeper->TryGetWife();
}

bool FamilyManager::TryMakeEat() {
    PlayerFamilyController* controller = OnPlayer<PlayerFamilyController>();
    return controller && controller->TryMakeEat();
}

bool FamilyManager::TryMakeOrReplaceChild() {
    PlayerChildKeeper* keeper = OnPlayer<PlayerChildKeeper>();
    if (!keeper) return false;
    if (CanReplaceChild()) return keeper->TryReplaceChild();
    return keeper->TryMakeChild();
}

bool FamilyManager::CreditPlayerKill(DamageTaker& victim) {
    PlayerFamilyController* controller = OnPlayer<PlayerFamilyController>();
    if (!controller) return false;
    controller->CreditKill(victim, PlayerFamilyController::PlayerKillSource::Player);
    return true;
}

bool FamilyManager::HasFamilyController() {
    return OnPlayer<PlayerFamilyController>() != nullptr;
}

bool FamilyManager::TryPickByPlayerOrFamily() {
    PlayerFamilyController* controller = OnPlayer<PlayerFamilyController>();
    return controller && controller->TryPickByPlayerOrFamily();
}

bool FamilyManager::TryDropPickedItem(Item* item, IItemHolder* holder) {
    PlayerFamilyController* controller = OnPlayer<PlayerFamilyController>();
    return controller && controller->TryDropPickedItem(item, holder);
}

bool FamilyManager::TryDropLastCarriedItem() {
    PlayerFamilyController* controller = OnPlayer<PlayerFamilyController>();
    return controller && controller->TryDropLastCarriedItem();
}

bool FamilyManager::TryMakeDrink() {
    PlayerFamilyController* controller = OnPlayer<PlayerFamilyController>();
    return controller && controller->TryMakeDrink();
}

bool FamilyManager::HasAnyChildWaterNeed() {
    PlayerFamilyController* controller = OnPlayer<PlayerFamilyController>();
    return controller && controller->HasAnyChildWaterNeed();
}
