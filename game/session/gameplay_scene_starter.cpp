/*
 * Brings up a gameplay scene in stages within one routine: wait for the session, create the player
 * root, have the player spawned, then initialise the remaining spawners. The last stage is entered
 * from the PlayerSpawned signal or, if that did not come, from the polling that follows it. Its
 * end is announced twice, first by the StartupCompleted signal and then by a broadcast message.
 */
#include "game/session/gameplay_scene_starter.hpp"

#include "engine/core/log.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/session_contracts.hpp"
#include "game/creatures/ai_spawner.hpp"
#include "game/creatures/corpse_spawner.hpp"
#include "game/family/family_spawner.hpp"
#include "game/family/wife_spawner.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/messenger.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_spawner.hpp"
#include "game/world/item_spawner.hpp"
#include "game/world/special_cheese_spawner.hpp"
#include "game/world/special_item_spawner.hpp"

void GameplaySceneStarter::Awake() {
    instance_ = this;
}

void GameplaySceneStarter::OnDestroy() {
    // If another starter has already taken the slot in its Awake, the late destruction of this one
    // must not empty it.
    if (instance_.Get() == this) instance_.Reset();
}

void GameplaySceneStarter::Start() {
    StartRoutine(RunStartup());
}

eng::Task<void> GameplaySceneStarter::RunStartup() {
    if (isStartupRun_) co_return;
    isStartupRun_ = true;
    StartupStarted.Emit(this);
    // The contract is asked anew at each check, so a coordinator that appears after this scene is
    // still found.
    co_await eng::WaitUntil{[] {
        ISessionCoordinator* session = Contract<ISessionCoordinator>::Get();
        return session && session->IsSessionReady();
    }};
    co_await InitializeSpawnersInOrder();
}

void GameplaySceneStarter::ResolveSpawners() {
    playerSpawner_ = eng::FindObjectOfType<PlayerSpawner>();
    itemSpawner_ = eng::FindObjectOfType<ItemSpawner>();
    aiSpawner_ = AISpawner::Instance();
    corpseSpawner_ = eng::FindObjectOfType<CorpseSpawner>();
    specialCheeseSpawner_ = eng::FindObjectOfType<SpecialCheeseSpawner>();
    specialItemSpawner_ = eng::FindObjectOfType<SpecialItemSpawner>();
}

eng::Task<void> GameplaySceneStarter::InitializeSpawnersInOrder() {
    ResolveSpawners();
    eng::GameObject* root = eng::GameObject::Create(kPlayerRootName);
    // Moved before SetAsFirstSibling, since that order counts within the scene the root is in.
    if (eng::Scene* own = gameObject()->scene(); own && root->scene() != own)
        eng::SceneManager::MoveGameObjectToScene(root, own);
    root->transform()->SetAsFirstSibling();
    playerRoot_ = root->transform();
    if (!playerSpawner_) {
        eng::Log::Error(kNoPlayerSpawnerText);
        co_return;
    }
    if (WifeSpawner* spouses = WifeSpawner::Instance()) spouses->PrepareForPlayerSpawn();
    playerSpawner_->Initialize(playerRoot_);
    // The other spawners start the moment the player announces itself, before that frame's
    // updates; the per-frame check stands in where no player manager tells.
    bool started = false;
    // A player announced already inside Initialize is missed by this connection; started then
    // stays false and the wait below picks the player up.
    eng::Connection announced;
    if (PlayerManager* manager = PlayerContext::Manager())
        announced = manager->PlayerSpawned.Connect([this, &started](eng::GameObject*) {
            started = true;
            InitializeOtherSpawners();
        });
    co_await eng::WaitUntil{[] { return PlayerContext::PlayerObject() != nullptr; }};
    // The handler refers to started, which lives in this routine's frame, so it must be cut off
    // before the routine ends.
    announced.Disconnect();
    if (!started) InitializeOtherSpawners();
}

void GameplaySceneStarter::InitializeOtherSpawners() {
    // Read from the context and not from the signal's argument, so the context must already hold
    // the player when PlayerSpawned is raised.
    eng::GameObject* player = PlayerContext::PlayerObject();
    if (FamilySpawner* family = FamilySpawner::Instance()) family->Initialize(player, playerRoot_);
    if (ItemSpawner* items = itemSpawner_.Get()) items->Initialize(player);
    if (AISpawner* creatures = aiSpawner_.Get()) creatures->Initialize(player);
    if (CorpseSpawner* corpses = corpseSpawner_.Get()) corpses->Initialize();
    if (WifeSpawner* spouses = WifeSpawner::Instance()) spouses->Initialize(player);
    if (SpecialCheeseSpawner* cheese = specialCheeseSpawner_.Get()) cheese->Initialize();
    if (SpecialItemSpawner* special = specialItemSpawner_.Get()) special->Initialize(player);
    // Set before both announcements, so listeners that query IsStartupCompleted see true.
    isStartupCompleted_ = true;
    StartupCompleted.Emit(this);
    Messenger<>::Broadcast(Tolmek::GameEvent::STARTUP_COMPLETED,
                           MessengerMode::DONT_REQUIRE_LISTENER);
}
