/*
 * Marks the surface meshes dirty when a link comes or goes, and gives NavSystem::CollectInput the
 * link in world space; userId is assigned there.
 */
#include "engine/nav/nav_mesh_link.hpp"

#include "engine/nav/nav_system.hpp"
#include "engine/scene/transform.hpp"

namespace eng {

void NavMeshLink::OnEnable() {
    NavSystem::Get().MarkAllDirty();
}

void NavMeshLink::OnDisable() {
    NavSystem::Get().MarkAllDirty();
}

NavLinkDesc NavMeshLink::WorldLink() const {
    NavLinkDesc d;
    d.start = transform()->TransformPoint(startPoint);
    d.end = transform()->TransformPoint(endPoint);
    d.bidirectional = bidirectional;
    d.area = area;
    d.width = width;
    return d;
}

}  // namespace eng
