/*
 * Builds a capsule shape along one of three axes, folding the object's scale into radius and
 * length, and supplies the unscaled capsule as triangles.
 */
#include "engine/physics/capsule_collider.hpp"

#include <string>

#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/collider_body.hpp"
#include "engine/physics/detail/shape_mesh.hpp"

namespace eng {

bool CapsuleCollider::BuildShape(detail::ColliderBody& body, Vec3 scale) {
    CheckNonNegative(radius, "radius");
    CheckNonNegative(height, "height");
    // Must come before `direction` is used as an index into the scale below.
    if (direction < 0 || direction > 2) {
        ReportError("direction " + std::to_string(direction) + " is not 0, 1 or 2; using 1 (y)");
        direction = 1;
    }
    if (!detail::Finite(center)) center = {};
    builtCenter_ = center;
    builtRadius_ = radius;
    builtHeight_ = height;
    builtDirection_ = direction;
    const Vec3 s = detail::Abs(scale);
    const float axisScale = s[direction];
    // A capsule's cross-section is round, so the larger of the two side scales counts.
    const float sideScale = std::max(s[(direction + 1) % 3], s[(direction + 2) % 3]);
    const float r = radius * sideScale;
    // Bullet wants the length without the caps. Radius 0.5 and height 2 along y at scale (1, 2, 3)
    // give r = 1.5 and 4 - 3 = 1; a height too short for its caps gives 0, a sphere.
    const float cylinder = std::max(0.0f, height * axisScale - 2.0f * r);
    if (direction == 0)
        body.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (direction == 2)
        body.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    else
        body.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    body.offset = btTransform(btQuaternion::getIdentity(), detail::ToBt(Scale(center, scale)));
    return true;
}

void CapsuleCollider::AppendLocalTriangles(std::vector<Vec3>& verts,
                                           std::vector<int>& indices) const {
    detail::AppendCapsuleMesh(center, radius, height, direction, verts, indices);
}

}  // namespace eng
