/*
 * Marks the surface meshes dirty when a volume comes or goes, and turns its local box into a
 * world-space area volume, scaling size by lossyScale.
 */
#include "engine/nav/nav_mesh_modifier.hpp"

#include "engine/nav/nav_system.hpp"
#include "engine/scene/transform.hpp"

namespace eng {

void NavMeshModifierVolume::OnEnable() {
    NavSystem::Get().MarkAllDirty();
}

void NavMeshModifierVolume::OnDisable() {
    NavSystem::Get().MarkAllDirty();
}

NavAreaVolume NavMeshModifierVolume::WorldVolume() const {
    const Transform* t = transform();
    return NavAreaVolume::Box(t->TransformPoint(center), Scale(size, t->lossyScale()),
                              t->rotation(), area);
}

}  // namespace eng
