/*
 * Moves the player between places and keeps the recorded location in step. Trigger callbacks
 * remember the teleport or scene-change trigger the player is in, Update only raises input flags
 * from the keys, and the Try methods do the move with what the triggers stored. In-scene changes
 * end in ChangeLoc, while a scene change sets the location itself and then asks the transition
 * coordinator to load. The location is held through PlayerContext rather than here, so both paths
 * write it there before telling their listeners.
 */
#include "game/player/player_teleporter.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/transform.hpp"
#include "game/contracts/contract.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_move.hpp"
#include "game/player/teleport.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"

using Hub = Tolmek::Input;

namespace {
std::string LocationName(PlayerTeleporter::LocationType location) {
    using Names = Tolmek::SaveSystem::Json::SaveEnumNames<PlayerTeleporter::LocationType>;
    for (const auto& [member, name] : Names::members)
        if (member == location) return std::string(name);
    // A value with no saved name is logged as its number, so the line still identifies it.
    return std::to_string(static_cast<int>(location));
}
}  // namespace

PlayerTeleporter::SceneNames PlayerTeleporter::CurSceneNames() {
    const ISeasonScenes* seasons = Contract<ISeasonScenes>::Get();
    return seasons ? seasons->CurrentSceneNames() : SceneNames{};
}

void PlayerTeleporter::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerTeleporter::Init() {
    teleportLayer = eng::Layers::NameToLayer("Teleport");
    playerMove = GetComponent<PlayerMove>();
    PlayerManager* manager = PlayerContext::Manager();
    // Init can run more than once, and the connection test keeps each change from being logged
    // twice. If there was no manager yet, a later call can still connect.
    if (!manager || locationLog_.Connected()) return;
    locationLog_ =
        manager->LocationChanged.Connect([](PlayerManager&, const LocationChangedArgs& a) {
            eng::Log::Info(std::string(kLocationChangedText) + LocationName(a.PrevLocation) +
                           " -> " + LocationName(a.CurLocation));
        });
}

void PlayerTeleporter::OnDestroy() {
    locationLog_.Disconnect();
}

PlayerTeleporter::LocationType PlayerTeleporter::CurLocation() const {
    return PlayerContext::CurLocation();
}

int PlayerTeleporter::ForestMask() const {
    return PlayerContext::ForestMask();
}

void PlayerTeleporter::Update() {
    if (eng::Input::GetKeyDown(teleportButtonCode) && CanTeleport()) Hub::isTeleportPressed = true;
    if (eng::Input::GetKeyDown(sceneChangeButtonCode) && CanChangeScene())
        Hub::isSceneChangePressed = true;
}

bool PlayerTeleporter::IsTeleportCollider(eng::Collider* other) {
    // A negative layer means it has not been found yet, so a trigger that arrives before the Init
    // message does the lookup itself.
    if (teleportLayer < 0) Init();
    return other && other->gameObject()->layer() == teleportLayer;
}

void PlayerTeleporter::OnTriggerEnter(eng::Collider* other) {
    if (!IsTeleportCollider(other)) return;
    eng::GameObject* go = other->gameObject();
    // The three checks are independent: one object may carry several of these components, and each
    // takes effect.
    if (auto* tp = go->GetComponent<Teleport>()) {
        nearTP = tp;
        NearTeleportEvent.Emit(tp);
    }
    if (auto* sc = go->GetComponent<SceneChangeTrigger>()) {
        nearSCTrigger = sc;
        NearSceneChangeEvent.Emit();
    }
    if (auto* lt = go->GetComponent<LocationTrigger>()) ChangeLoc(lt->Location());
}

void PlayerTeleporter::OnTriggerExit(eng::Collider* other) {
    if (!IsTeleportCollider(other)) return;
    eng::GameObject* go = other->gameObject();
    auto* tp = go->GetComponent<Teleport>();
    // Triggers can overlap. If the player enters B before leaving A, B is already the near one,
    // and leaving A must not clear it.
    if (tp && tp == nearTP.Get()) {
        nearTP = nullptr;
        NearTeleportEvent.Emit(nullptr);
    }
    if (go->GetComponent<SceneChangeTrigger>()) {
        nearSCTrigger = nullptr;
        NearSceneChangeEvent.Emit();
    }
}

bool PlayerTeleporter::TryTeleport() {
    Teleport* tp = nearTP.Get();
    if (!tp || !tp->teleportOut) return false;  // one without an exit takes nobody
    Teleporting(tp);
    // Emitted last, so listeners find the player already at the exit with the new location set.
    InputTeleportCompleted.Emit(*this);
    return true;
}

void PlayerTeleporter::Teleporting(Teleport* teleport) {
    if (!teleport || !teleport->teleportOut) return;
    eng::Transform* out = teleport->teleportOut.Get();
    // Looked up again in case Init has not run; without a move component the transform is placed
    // directly.
    if (!playerMove) playerMove = GetComponent<PlayerMove>();
    if (playerMove)
        playerMove->SnapTo(out->position(), out->rotation(), true);
    else
        transform()->SetPositionAndRotation(out->position(), out->rotation());
    // Stored before the event, so a listener that asks for LastTeleport gets this one.
    lastTeleport_ = teleport;
    TeleportEvent.Emit();
    ChangeLoc(teleport->TeleportOutLocation());
}

void PlayerTeleporter::ChangeLoc(LocationType next) {
    // Has to be read before SetLocation, which replaces it.
    const LocationType previous = PlayerContext::CurLocation();
    PlayerContext::SetLocation(next);
    // Records the location the context reports after the call, not the one requested, and does so
    // before the event so that listeners can read the pair.
    lastLocationChange_ = {previous, PlayerContext::CurLocation()};
    hasLocationChange_ = true;
    ChangeLocationEvent.Emit(previous, PlayerContext::CurLocation());
    Hub::FireQuestEvent(QuestEventType::ChangeLocation);
    Hub::FireAchievementEvent(AchievementType::ChangeLocation);
}

bool PlayerTeleporter::TryChangeScene() {
    if (!nearSCTrigger) return false;
    // The location flips before the load; with no load to follow it would be wrong.
    SceneTransitionCoordinator* transitions = SceneTransitionCoordinator::Instance();
    if (!transitions || transitions->IsTransitionStarted()) return false;
    const LocationType previous = PlayerContext::CurLocation();
    // A location that shares any bit with the forest mask leads to the cottage lobby; every other
    // one leads to the open forest.
    const bool fromForest = (static_cast<int>(previous) & ForestMask()) != 0;
    const LocationType next = fromForest ? LocationType::House_Lobby : LocationType::Forest;
    // Set before the load because the transition writes the save first; set later, the save would
    // hold the location being left.
    PlayerContext::SetLocation(next);
    ChangeSceneEvent.Emit(previous, next);
    Hub::FireQuestEvent(QuestEventType::ChangeLocation);
    Hub::FireAchievementEvent(AchievementType::ChangeLocation);
    const SceneNames names = CurSceneNames();
    if ((static_cast<int>(next) & ForestMask()) != 0)
        ChangeScene(names.curSeason == SeasonType::Summer ? names.summerForestScene
                                                          : names.winterForestScene);
    else
        ChangeScene(names.houseScene);
    // Cleared by hand, without waiting for a trigger exit, so a repeated call stops at the first
    // test.
    nearSCTrigger = nullptr;
    NearSceneChangeEvent.Emit();
    return true;
}

void PlayerTeleporter::ChangeScene(const std::string& sceneName) {
    if (SceneTransitionCoordinator* transitions = SceneTransitionCoordinator::Instance())
        transitions->LoadScene(sceneName, {true, true});
}
