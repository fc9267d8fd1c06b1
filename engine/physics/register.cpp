/*
 * Tells the component registry which physics types exist and which of their members can be reached
 * by name. Each Register call pairs a type with a string, and the chained Field calls pair further
 * strings with member pointers. The strings are separate from the C++ identifiers, so renaming a
 * member leaves its registered name unchanged, and a new member stays unregistered until a Field
 * line is added here.
 */
#include "engine/physics/register.hpp"

#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/scene/component_registry.hpp"

namespace eng {

void RegisterPhysicsComponents() {
    auto& r = ComponentRegistry::Get();
    // The isTrigger entries state their type explicitly, while the other fields leave it to be
    // deduced from the member pointer.
    r.Register<BoxCollider>("BoxCollider")
        .Field<bool>("isTrigger", &BoxCollider::isTrigger)
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    // builtCenter_ and builtRadius_ are left out because BuildShape derives them from center and
    // radius.
    r.Register<SphereCollider>("SphereCollider")
        .Field<bool>("isTrigger", &SphereCollider::isTrigger)
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    r.Register<CapsuleCollider>("CapsuleCollider")
        .Field<bool>("isTrigger", &CapsuleCollider::isTrigger)
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    r.Register<MeshCollider>("MeshCollider")
        .Field<bool>("isTrigger", &MeshCollider::isTrigger)
        .Field("vertices", &MeshCollider::vertices)
        .Field("triangles", &MeshCollider::triangles);
    r.Register<TerrainCollider>("TerrainCollider")
        .Field<bool>("isTrigger", &TerrainCollider::isTrigger)
        .Field("resolution", &TerrainCollider::resolution)
        .Field("size", &TerrainCollider::size)
        .Field("heights", &TerrainCollider::heights);
    r.Register<Rigidbody>("Rigidbody").Field("isKinematic", &Rigidbody::isKinematic);
    // Unlike the collider types above, the controller registers no isTrigger field.
    r.Register<CharacterController>("CharacterController")
        .Field("center", &CharacterController::center)
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance)
        .Field("detectCollisions", &CharacterController::detectCollisions);
}

}  // namespace eng
