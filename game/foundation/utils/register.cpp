/*
 * Enters seven component types in the engine's registry, each under its class name, and binds some
 * of their members to named fields.
 */
#include "game/foundation/utils/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/foundation/utils/debug_components.hpp"

void RegisterFoundationUtilsComponents() {
    auto& r = eng::ComponentRegistry::Get();
    // The names are string literals, so renaming a class or member does not change them.
    r.Register<DG_FPS>("DG_FPS").Field("debug", &DG_FPS::debug);
    r.Register<DBG_Sphere>("DBG_Sphere")
        .Field("radius", &DBG_Sphere::radius)
        .Field("col", &DBG_Sphere::col)
        .Field("isWire", &DBG_Sphere::isWire);
    r.Register<DG_Attach>("DG_Attach").Field("attachType", &DG_Attach::attachType);
    r.Register<DG_Box>("DG_Box");
    r.Register<DG_Raycast>("DG_Raycast");
    r.Register<DG_Sphere>("DG_Sphere");
    r.Register<NavMeshLinkPlacer>("NavMeshLinkPlacer")
        .Field("layerMask", &NavMeshLinkPlacer::layerMask);
}
