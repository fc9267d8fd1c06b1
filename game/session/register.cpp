/*
 * Registers component types by name and binds the game's contracts. RegisterEveryComponent is the
 * widest entry point: it covers the engine's subsystems, then calls RegisterAllGameComponents,
 * which goes through the game's subsystems, ends with the session's own types and binds the
 * contracts last.
 */
#include "game/session/register.hpp"

#include "engine/anim/register.hpp"
#include "engine/audio/register.hpp"
#include "engine/nav/register.hpp"
#include "engine/physics/register.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/register.hpp"
#include "game/creatures/register.hpp"
#include "game/family/register.hpp"
#include "game/foundation/register.hpp"
#include "game/panels/register.hpp"
#include "game/player/register.hpp"
#include "game/progression/register.hpp"
#include "game/save/manager/register.hpp"
#include "game/services/register.hpp"
#include "game/session/game_contracts.hpp"
#include "game/session/game_session_coordinator.hpp"
#include "game/session/gameplay_scene_starter.hpp"
#include "game/ui/register.hpp"
#include "game/world/register.hpp"

void RegisterSessionComponents() {
    // The string is the name a type is registered under. It does not follow the class name, so
    // renaming a class leaves it unchanged.
    auto& r = eng::ComponentRegistry::Get();
    r.Register<GameSessionCoordinator>("GameSessionCoordinator");
    r.Register<CoreSceneObject>("CoreSceneObject");
    r.Register<FrameRateUnlock>("FrameRateUnlock");
    r.Register<GameplaySceneStarter>("GameplaySceneStarter");
}

void RegisterAllGameComponents() {
    RegisterFoundationComponents();
    RegisterSessionCoreComponents();
    RegisterPlayerComponents();
    RegisterWorldComponents();
    RegisterCreatureComponents();
    RegisterFamilyComponents();
    RegisterProgressionComponents();
    RegisterServiceComponents();
    RegisterUiComponents();
    RegisterPanelComponents();
    RegisterSessionComponents();
    // The bound functions look up their targets when called, so no manager or coordinator has to
    // exist yet.
    BindGameContracts();
}

void RegisterEveryComponent() {
    eng::RegisterAudioComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterRenderComponents();
    eng::RegisterUiComponents();
    eng::RegisterAnimComponents();
    eng::RegisterNavComponents();
    RegisterAllGameComponents();
}
