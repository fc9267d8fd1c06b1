#include "engine/nav/nav_system.hpp"

// Static geometry from the physics colliders. Built only when the physics module is part of
// the build (BRAMBLETON_NAV_WITH_PHYSICS); without it surfaces take geometry from code only.
#if defined(BRAMBLETON_NAV_WITH_PHYSICS)
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/game_object.hpp"
#endif

namespace eng {

#if defined(BRAMBLETON_NAV_WITH_PHYSICS)
namespace {

// Only static geometry counts: no triggers, controllers or bodies that physics moves.
bool IsStatic(const Collider& c) {
    if (c.isTrigger || dynamic_cast<const CharacterController*>(&c)) return false;
    const Rigidbody* body = c.attachedRigidbody();
    return !body || body->isKinematic;
}

void CollectColliders(const NavMeshSurface& surface, NavGeometry& out,
                      std::unordered_set<const void*>& seen) {
    std::vector<Collider*> colliders =
        surface.collectObjects == CollectObjects::Children
            ? surface.gameObject()->GetComponentsInChildren<Collider>()
            : FindObjectsOfType<Collider>();
    std::vector<Vec3> verts;
    std::vector<int> tris;
    for (Collider* c : colliders) {
        if (!c->enabled() || !IsStatic(*c) || seen.count(c)) continue;
        int area = 0;
        if (!surface.ShouldCollect(*c->gameObject(), area)) continue;
        seen.insert(c);
        verts.clear();
        tris.clear();
        c->AppendWorldTriangles(verts, tris);
        out.Append(verts, tris, area);
    }
}

}  // namespace

void RegisterColliderNavSources() {
    NavSystem::Get().AddSourceCollector(CollectColliders);
}
#else
void RegisterColliderNavSources() {}
#endif

}  // namespace eng
