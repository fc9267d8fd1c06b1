/*
 * Makes the navigation components known to the component registry and starts the navigation side
 * of the engine. Each component type is bound to a name, and each authored field to a name and a
 * member pointer. One call then hooks up the collider sources, loads the settings and registers
 * the navigation system, in that order. Only the collider hook is guarded against repeated calls
 * here.
 */
#include "engine/nav/register.hpp"

#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_mesh_link.hpp"
#include "engine/nav/nav_mesh_modifier.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/nav/nav_settings.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/scene/component_registry.hpp"

namespace eng {

// Declared by hand, without a header, so the signature and namespace must match the definition or
// linking fails.
void RegisterColliderNavSources();

void RegisterNavComponents() {
    auto& reg = ComponentRegistry::Get();
    // The strings are the names the registry knows a type and its fields by, kept apart from the
    // C++ identifiers: renaming a member does not change its registered name. A member without a
    // Field line is not registered.
    reg.Register<NavMeshAgent>("NavMeshAgent")
        .Field("agentTypeID", &NavMeshAgent::agentTypeID)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("autoTraverseOffMeshLink", &NavMeshAgent::autoTraverseOffMeshLink)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
    reg.Register<NavMeshSurface>("NavMeshSurface")
        .Field("agentTypeID", &NavMeshSurface::agentTypeID)
        .Field("collectObjects", &NavMeshSurface::collectObjects)
        .Field("size", &NavMeshSurface::size)
        .Field("center", &NavMeshSurface::center)
        .Field("layerMask", &NavMeshSurface::layerMask)
        .Field("defaultArea", &NavMeshSurface::defaultArea)
        .Field("ignoreNavMeshAgent", &NavMeshSurface::ignoreNavMeshAgent);
    reg.Register<NavMeshLink>("NavMeshLink")
        .Field("agentTypeID", &NavMeshLink::agentTypeID)
        .Field("startPoint", &NavMeshLink::startPoint)
        .Field("endPoint", &NavMeshLink::endPoint)
        .Field("width", &NavMeshLink::width)
        .Field("bidirectional", &NavMeshLink::bidirectional)
        .Field("area", &NavMeshLink::area);
    reg.Register<NavMeshModifier>("NavMeshModifier")
        .Field("overrideArea", &NavMeshModifier::overrideArea)
        .Field("area", &NavMeshModifier::area)
        .Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
    reg.Register<NavMeshModifierVolume>("NavMeshModifierVolume")
        .Field("size", &NavMeshModifierVolume::size)
        .Field("center", &NavMeshModifierVolume::center)
        .Field("area", &NavMeshModifierVolume::area);

    // The flag is set before the call, so even a nested registration would not add the sources
    // twice.
    static bool once = false;
    if (!once) {
        once = true;
        RegisterColliderNavSources();
    }
    // Settings are loaded before the system is registered, so they are in place when it joins.
    NavSettings::LoadFromContent();
    RegisterSystem(&NavSystem::Get());
}

}  // namespace eng
