#pragma once

namespace eng {

// Registers the physics component types and their authored fields with the ComponentRegistry:
// BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, TerrainCollider, Rigidbody and
// CharacterController.
void RegisterPhysicsComponents();

}  // namespace eng
