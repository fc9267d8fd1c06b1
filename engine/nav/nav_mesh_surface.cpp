/*
 * Decides what geometry a surface contributes to its agent type's mesh and tells NavSystem when
 * that contribution changes. Enabling registers the surface, disabling removes it, and both mark
 * the agent type dirty. During a build, NavSystem::CollectInput passes the collected triangles
 * through ClipToVolume and then appends the geometry held in extra_ unclipped.
 */
#include "engine/nav/nav_mesh_surface.hpp"

#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_mesh_modifier.hpp"
#include "engine/nav/nav_system.hpp"
#include "engine/scene/game_object.hpp"

namespace eng {

namespace {

bool Overlaps(const Vec3& aMin, const Vec3& aMax, const Vec3& bMin, const Vec3& bMax) {
    return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y &&
           aMin.z <= bMax.z && aMax.z >= bMin.z;
}

}  // namespace

void NavMeshSurface::OnEnable() {
    NavSystem::Get().AddSurface(this);
}

void NavMeshSurface::OnDisable() {
    NavSystem::Get().RemoveSurface(this);
}

void NavMeshSurface::BuildNavMesh() {
    NavSystem::Get().Rebuild(agentTypeID);
}

void NavMeshSurface::AddSourceGeometry(const NavGeometry& geometry) {
    extra_.Append(geometry);
    // A disabled surface needs no mark here, because OnEnable marks its type dirty when it
    // registers.
    if (isActiveAndEnabled()) NavSystem::Get().MarkDirty(agentTypeID);
}

void NavMeshSurface::ClearSourceGeometry() {
    extra_.Clear();
    if (isActiveAndEnabled()) NavSystem::Get().MarkDirty(agentTypeID);
}

bool NavMeshSurface::ShouldCollect(const GameObject& object, int& area) const {
    // The unsigned cast makes the shift bring in zeros even for the mask -1. Mask 8 accepts layer
    // 3, since 8 >> 3 leaves bit 0 set.
    if (!((static_cast<unsigned>(layerMask) >> object.layer()) & 1u)) return false;
    if (collectObjects == CollectObjects::Children && gameObject() &&
        !object.transform()->IsChildOf(transform()) && &object != gameObject())
        return false;
    if (ignoreNavMeshAgent && object.GetComponentInParent<NavMeshAgent>(true)) return false;
    area = defaultArea;
    // One modifier is looked up; if it is disabled, defaultArea stands.
    if (const auto* m = object.GetComponentInParent<NavMeshModifier>(true); m && m->enabled()) {
        if (m->ignoreFromBuild) return false;
        if (m->overrideArea) area = m->area;
    }
    return true;
}

void NavMeshSurface::ClipToVolume(NavGeometry& g) const {
    if (collectObjects != CollectObjects::Volume || !transform()) return;
    // The world bounds of the (possibly rotated) box.
    const float inf = std::numeric_limits<float>::infinity();
    Vec3 bmin{inf, inf, inf}, bmax{-inf, -inf, -inf};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign of x, y and z, so i = 5 is the corner +x, -y, +z.
        const Vec3 local = center + Scale(size * 0.5f, {(i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f,
                                                        (i & 4) ? 1.f : -1.f});
        const Vec3 w = transform()->TransformPoint(local);
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], w[k]);
            bmax[k] = std::max(bmax[k], w[k]);
        }
    }
    NavGeometry kept;
    // All vertices are kept, so the copied indices stay valid without renumbering.
    kept.vertices = g.vertices;
    for (int t = 0; t < g.TriangleCount(); ++t) {
        Vec3 tmin{inf, inf, inf}, tmax{-inf, -inf, -inf};
        for (int k = 0; k < 3; ++k) {
            const Vec3& v =
                g.vertices[static_cast<size_t>(g.indices[static_cast<size_t>(t * 3 + k)])];
            for (int a = 0; a < 3; ++a) {
                tmin[a] = std::min(tmin[a], v[a]);
                tmax[a] = std::max(tmax[a], v[a]);
            }
        }
        // Bounds are compared, not exact shapes, and a triangle that passes is kept whole.
        if (!Overlaps(tmin, tmax, bmin, bmax)) continue;
        kept.indices.insert(kept.indices.end(), g.indices.begin() + t * 3,
                            g.indices.begin() + t * 3 + 3);
        kept.areas.push_back(g.areas[static_cast<size_t>(t)]);
    }
    g = std::move(kept);
}

}  // namespace eng
