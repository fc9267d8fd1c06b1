/*
 * Builds a Bullet sphere from the authored centre and radius, and a triangle version for callers
 * that need a mesh.
 */
#include "engine/physics/sphere_collider.hpp"

#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/collider_body.hpp"
#include "engine/physics/detail/shape_mesh.hpp"

namespace eng {

bool SphereCollider::BuildShape(detail::ColliderBody& body, Vec3 scale) {
    CheckNonNegative(radius, "radius");
    // Reset before being recorded: a NaN never equals itself, so ShapeChanged would otherwise
    // report a change forever.
    if (!detail::Finite(center)) center = {};
    builtCenter_ = center;
    builtRadius_ = radius;
    // Radius 0.5 under scale (1, -3, 2) gives 0.5 * 3 = 1.5.
    body.shape = std::make_unique<btSphereShape>(radius * detail::MaxComponent(detail::Abs(scale)));
    body.offset = btTransform(btQuaternion::getIdentity(), detail::ToBt(Scale(center, scale)));
    return true;
}

void SphereCollider::AppendLocalTriangles(std::vector<Vec3>& verts,
                                          std::vector<int>& indices) const {
    // A capsule with no straight section is a sphere; centre and radius stay unscaled here.
    detail::AppendCapsuleMesh(center, radius, 0.0f, 1, verts, indices);
}

}  // namespace eng
