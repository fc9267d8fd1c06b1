/*
 * Moves an object through its Transform and pushes the new pose to its colliders at once, instead
 * of leaving them for the next sync. Enabling or disabling only marks the collider classification
 * dirty.
 */
#include "engine/physics/rigidbody.hpp"

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/scene/game_object.hpp"

namespace eng {

Vec3 Rigidbody::position() const {
    return transform()->position();
}
Quat Rigidbody::rotation() const {
    return transform()->rotation();
}

void Rigidbody::MovePosition(Vec3 p) {
    transform()->SetPosition(p);
    SyncColliders();
}

void Rigidbody::MoveRotation(Quat q) {
    transform()->SetRotation(q);
    SyncColliders();
}

// Runs after the transform is written, since SyncOne re-reads it; false avoids forcing a shape
// rebuild.
void Rigidbody::SyncColliders() {
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>())
        PhysicsSystem::Get().SyncOne(c, false);
}

void Rigidbody::OnEnable() {
    PhysicsSystem::Get().HierarchyChanged();
}
void Rigidbody::OnDisable() {
    PhysicsSystem::Get().HierarchyChanged();
}

}  // namespace eng
