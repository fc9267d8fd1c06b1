/*
 * Settles on waking whether a zone touches the navigation mesh and links it once to the siblings
 * it overlaps. Radius and Center read the transform at each call, so both tests use the scale and
 * position of that moment. Links are made in Start, or earlier if other code calls
 * ComputeAdjacency first.
 */
#include "game/creatures/habitat_zone.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"

float HabitatZone::Radius() const {
    const eng::Vec3 s = transform()->lossyScale();
    // The larger horizontal scale wins and height is ignored: a radius of 5 under a scale of (2,
    // 7, -3) gives 15.
    return radius * std::max(std::fabs(s.x), std::fabs(s.z));
}

eng::Vec3 HabitatZone::Center() const {
    return transform()->position();
}

void HabitatZone::Awake() {
    eng::NavMeshHit hit;
    isGrounded_ = eng::NavMesh::SamplePosition(Center(), hit, Radius(), eng::NavMesh::AllAreas);
    if (isGrounded_) return;
    const eng::Transform* parent = transform()->parent();
    const std::string parentName = parent ? parent->gameObject()->GetName() : std::string();
    eng::Log::Error("Habitat zone: \"" + parentName + "->" + gameObject()->GetName() +
                    "\" not grounded. It will be destroyed ");
    eng::Object::Destroy(gameObject());
}

void HabitatZone::Start() {
    ComputeAdjacency();
}

void HabitatZone::ComputeAdjacency() {
    if (adjacencyComputed_) return;
    adjacencyComputed_ = true;
    adjacentZones.clear();
    const eng::Transform* parent = transform()->parent();
    if (!parent) return;
    for (HabitatZone* z : parent->gameObject()->GetComponentsInChildren<HabitatZone>()) {
        if (z == this || !z->gameObject()->activeInHierarchy()) continue;
        // Touching circles do not count: two radii of 5 link at distance 9 but not at 10.
        if (Radius() + z->Radius() > (Center() - z->Center()).Length()) adjacentZones.push_back(z);
    }
}
