/*
 * Waits for a player's scene change and answers the first one with a single delivery of resources
 * to the holes manager. Start listens for players coming and going, Bind hooks the teleporter of
 * the current one, and OnChangeScene unhooks it and pays out. The flag isHouseRewarded is checked
 * at all three stages, so once it is set no new teleporter is hooked.
 */
#include "game/world/player_rewarder.hpp"

#include "engine/scene/game_object.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/world/holes_manager.hpp"

bool PlayerRewarder::IsHouseRewarded() {
    return ServiceManager::IsRegistered() && Managers::service()->isHouseRewarded;
}

LocationType PlayerRewarder::CurLocation() const {
    const PlayerManager* player = PlayerContext::Manager();
    return player ? player->CurLocation() : LocationType::Forest;
}

bool PlayerRewarder::IsHouseHoleVisited() const {
    const PlayerManager* player = PlayerContext::Manager();
    // One shared bit is enough: 224 is 128 + 64 + 32, so a visited value of 64 passes and 31 does
    // not.
    return player && (static_cast<int>(player->VisitedLocations()) & kHouseHoleMask) != 0;
}

void PlayerRewarder::Start() {
    if (IsHouseRewarded()) return;
    PlayerManager* player = PlayerContext::Manager();
    if (!player) return;
    // A player who is already there is bound directly, since the connection below reports only
    // later spawns.
    if (player->playerGO) Bind(player->playerGO.Get());
    managerConnections_ += player->PlayerSpawned.Connect([this](eng::GameObject* p) { Bind(p); });
    managerConnections_ +=
        player->PlayerDestroyEvent.Connect([this](eng::GameObject*) { Unbind(); });
}

void PlayerRewarder::OnDestroy() {
    Unbind();
    managerConnections_.Clear();
}

void PlayerRewarder::Bind(eng::GameObject* player) {
    // Lets go of the previous teleporter first, so that one rewarder never listens to two players.
    Unbind();
    if (IsHouseRewarded() || !player) return;
    playerTeleporter = player->GetComponent<PlayerTeleporter>();
    if (PlayerTeleporter* teleporter = playerTeleporter.Get())
        changeScene_ = teleporter->ChangeSceneEvent.Connect(
            [this](LocationType, LocationType) { OnChangeScene(); });
}

void PlayerRewarder::Unbind() {
    changeScene_.Disconnect();
    playerTeleporter = nullptr;
}

void PlayerRewarder::OnChangeScene() {
    // IsHouseRewarded is also false when there is no service manager, so registration needs its
    // own test before the flag is written.
    if (!ServiceManager::IsRegistered() || IsHouseRewarded()) return;
    Unbind();
    Managers::service()->isHouseRewarded = true;
    if (!HolesManager::IsRegistered()) return;
    HolesManager* holes = Managers::holes();
    // Integer division drops the remainder: 20 / 3 gives 6 of each food, 18 in all.
    const int food = foodForHouseVisit / 3;
    for (ItemType kind : {ItemType::Bread, ItemType::Cheese, ItemType::CatFood})
        holes->AddResource(kind, static_cast<float>(food), ResourceAddedReason::HouseVisitReward);
    for (ItemType kind : {ItemType::Paper, ItemType::Thread})
        holes->AddResource(kind, static_cast<float>(resForHouseVisit),
                           ResourceAddedReason::HouseVisitReward);
}
