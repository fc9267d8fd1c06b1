/*
 * Registers the save, service and scene-transition components by name alone; no authored fields
 * are bound, so their builders are discarded.
 */
#include "game/session/core/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/session/core/save_manager.hpp"
#include "game/session/core/scene_transition_coordinator.hpp"
#include "game/session/core/service_manager.hpp"

void RegisterSessionCoreComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<SaveManager>("SaveManager");
    r.Register<ServiceManager>("ServiceManager");
    r.Register<SceneTransitionCoordinator>("SceneTransitionCoordinator");
}
