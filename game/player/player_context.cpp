/*
 * Answers the player components' questions by forwarding each one to the player manager, or with a
 * fixed default when none is registered. The manager is looked up anew on every call, so answers
 * change as soon as one registers or goes away. Two pieces of state, the scene-transition flag and
 * the player object, have a file-level substitute for the time without a manager.
 */
#include "game/player/player_context.hpp"

#include "engine/scene/game_object.hpp"
#include "game/player/player_manager.hpp"

namespace {
// A player announced while no manager is registered (a lone player in a test scene).
eng::Ref<eng::GameObject> g_unmanagedPlayer;
// Used in place of the manager's isSceneTransition; a mark left here is not carried over to a
// manager that registers later.
bool g_unmanagedSceneTransition = false;
}  // namespace

PlayerManager* PlayerContext::Manager() {
    return PlayerManager::IsRegistered() ? PlayerManager::Instance() : nullptr;
}

PlayerContext::LocationType PlayerContext::CurLocation() {
    PlayerManager* pm = Manager();
    return pm ? pm->CurLocation() : LocationType::Forest;
}

int PlayerContext::ForestMask() {
    PlayerManager* pm = Manager();
    // The defaults do not overlap: 15 covers bits 0 to 3 and HouseMask's 240 covers bits 4 to 7.
    return pm ? pm->forestMask : 15;
}

int PlayerContext::HouseMask() {
    PlayerManager* pm = Manager();
    return pm ? pm->houseMask : 240;
}

bool PlayerContext::IsInForest() {
    // The location value is tested as bits, so one shared bit with the mask is enough.
    return (static_cast<int>(CurLocation()) & ForestMask()) != 0;
}

bool PlayerContext::IsInHouse() {
    return (static_cast<int>(CurLocation()) & HouseMask()) != 0;
}

float PlayerContext::ForestMoveSpeedMultiplier() {
    PlayerManager* pm = Manager();
    return pm ? pm->ForestMoveSpeedMultiplier() : 1.0f;
}

float PlayerContext::MoveSpeedMultiplier() {
    PlayerManager* pm = Manager();
    return pm ? pm->MoveSpeedMultiplier() : 1.0f;
}

float PlayerContext::FlashSpeedMultiplier() {
    PlayerManager* pm = Manager();
    return pm ? pm->flashSpeedMultiplier : 1.0f;
}

float PlayerContext::HouseJumpHeightMultiplier() {
    PlayerManager* pm = Manager();
    return pm ? pm->HouseJumpHeightMultiplier() : 1.0f;
}

float PlayerContext::GravityMultiplier() {
    PlayerManager* pm = Manager();
    return pm ? pm->GravityMultiplier() : 1.0f;
}

int PlayerContext::ExtraAirJumps() {
    PlayerManager* pm = Manager();
    return pm ? pm->ExtraAirJumps() : 0;
}

bool PlayerContext::IsDead() {
    PlayerManager* pm = Manager();
    return pm && pm->IsDead();
}

bool PlayerContext::IsForestHoleVisited() {
    PlayerManager* pm = Manager();
    return pm && pm->IsForestHoleVisited();
}

bool PlayerContext::IsHouseHoleVisited() {
    PlayerManager* pm = Manager();
    return pm && pm->IsHouseHoleVisited();
}

bool PlayerContext::TakeSceneTransition() {
    PlayerManager* pm = Manager();
    // Bound by reference so that the reset below clears the very flag that was read; a second call
    // then returns false until SetSceneTransition(true) runs again.
    bool& flag = pm ? pm->isSceneTransition : g_unmanagedSceneTransition;
    const bool was = flag;
    flag = false;
    return was;
}

void PlayerContext::SetSceneTransition(bool value) {
    PlayerManager* pm = Manager();
    (pm ? pm->isSceneTransition : g_unmanagedSceneTransition) = value;
}

void PlayerContext::SetLocation(LocationType location) {
    // Without a manager the location is dropped, and CurLocation() goes on answering Forest.
    if (PlayerManager* pm = Manager()) pm->SetCurLocation(location);
}

eng::GameObject* PlayerContext::PlayerObject() {
    PlayerManager* pm = Manager();
    return pm ? pm->playerGO.Get() : g_unmanagedPlayer.Get();
}

void PlayerContext::SetUnmanagedPlayerObject(eng::GameObject* player) {
    if (!Manager()) g_unmanagedPlayer = player;
}
