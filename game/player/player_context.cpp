#include "game/player/player_context.hpp"

#include "engine/scene/game_object.hpp"
#include "game/player/player_manager.hpp"

namespace {
bool g_sceneTransition = false;
eng::Ref<eng::GameObject> g_player;
}  // namespace

PlayerManager* PlayerContext::Manager() {
    return PlayerManager::IsRegistered() ? PlayerManager::Instance() : nullptr;
}

PlayerContext::LocationType PlayerContext::CurLocation() {
    PlayerManager* pm = Manager();
    return pm ? pm->curLocation : LocationType::Forest;
}

int PlayerContext::ForestMask() {
    PlayerManager* pm = Manager();
    return pm ? pm->forestMask : 15;
}

int PlayerContext::HouseMask() {
    PlayerManager* pm = Manager();
    return pm ? pm->houseMask : 240;
}

bool PlayerContext::IsInForest() {
    return (static_cast<int>(CurLocation()) & ForestMask()) != 0;
}

bool PlayerContext::IsInHouse() {
    return (static_cast<int>(CurLocation()) & HouseMask()) != 0;
}

float PlayerContext::ForestMoveSpeedMultiplier() {
    return 1.0f;
}

float PlayerContext::MoveSpeedMultiplier() {
    return 1.0f;
}

float PlayerContext::FlashSpeedMultiplier() {
    return 1.0f;
}

float PlayerContext::HouseJumpHeightMultiplier() {
    return 1.0f;
}

float PlayerContext::GravityMultiplier() {
    return 1.0f;
}

int PlayerContext::ExtraAirJumps() {
    return 0;
}

bool PlayerContext::IsDead() {
    PlayerManager* pm = Manager();
    return pm && pm->curHealthPercent == 0.0f;
}

bool PlayerContext::IsForestHoleVisited() {
    PlayerManager* pm = Manager();
    const int visited = pm ? static_cast<int>(pm->visitedLocations) : 0;
    return (visited & (ForestMask() & ~static_cast<int>(LocationType::Forest))) != 0;
}

bool PlayerContext::IsHouseHoleVisited() {
    PlayerManager* pm = Manager();
    const int visited = pm ? static_cast<int>(pm->visitedLocations) : 0;
    return (visited & (HouseMask() & ~static_cast<int>(LocationType::House))) != 0;
}

bool PlayerContext::TakeSceneTransition() {
    const bool was = g_sceneTransition;
    g_sceneTransition = false;
    return was;
}

void PlayerContext::SetSceneTransition(bool value) {
    g_sceneTransition = value;
}

void PlayerContext::SetLocation(LocationType location) {
    PlayerManager* pm = Manager();
    if (!pm) return;
    pm->curLocation = location;
    pm->visitedLocations = static_cast<LocationType>(static_cast<int>(pm->visitedLocations) |
                                                     static_cast<int>(location));
}

eng::GameObject* PlayerContext::PlayerObject() {
    return g_player.Get();
}

void PlayerContext::SetPlayerObject(eng::GameObject* player) {
    g_player = player;
}
