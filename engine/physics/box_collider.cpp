/*
 * Builds a box shape from the authored size and centre with the object's scale applied, and
 * supplies the same box unscaled as triangles.
 */
#include "engine/physics/box_collider.hpp"

#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/collider_body.hpp"
#include "engine/physics/detail/shape_mesh.hpp"

namespace eng {

bool BoxCollider::BuildShape(detail::ColliderBody& body, Vec3 scale) {
    CheckNonNegative(size, "size");
    if (!detail::Finite(center)) center = {};
    // ShapeChanged compares against these unscaled copies.
    builtCenter_ = center;
    builtSize_ = size;
    // Bullet takes half extents: size (2, 1, 4) at scale (1, -2, 1) gives (1, 1, 2).
    body.shape = std::make_unique<btBoxShape>(detail::ToBt(detail::Abs(Scale(size, scale)) * 0.5f));
    body.offset = btTransform(btQuaternion::getIdentity(), detail::ToBt(Scale(center, scale)));
    return true;
}

void BoxCollider::AppendLocalTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    detail::AppendBoxMesh(center, size, verts, indices);
}

}  // namespace eng
