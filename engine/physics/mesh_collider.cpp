/*
 * Turns a caller's vertex and index arrays into a Bullet triangle shape. The mesh is checked
 * first; a bad one is reported and yields no shape. A good one is copied, with the scale applied,
 * into buffers owned by the body, which the shape then reads in place. The addresses and lengths
 * of the source arrays are remembered at each build, and a difference in any of them counts as a
 * changed shape.
 */
#include "engine/physics/mesh_collider.hpp"

#include <string>

#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/collider_body.hpp"

namespace eng {

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    Refresh();
}

// Compares addresses and counts, not contents, so the cost does not grow with the mesh. Values
// overwritten inside the existing arrays do not count as a change here.
bool MeshCollider::ShapeChanged() const {
    return vertices.data() != builtVertices_ || triangles.data() != builtTriangles_ ||
           vertices.size() != builtVertexCount_ || triangles.size() != builtTriangleCount_;
}

bool MeshCollider::Valid(bool report) const {
    auto fail = [&](const std::string& why) {
        if (report) ReportError(why + "; left out of the physics world");
        return false;
    };
    if (triangles.empty()) {
        return fail("the mesh has no triangles");
    }
    if (triangles.size() % 3 != 0) {
        return fail("the triangle list has " + std::to_string(triangles.size()) +
                    " indices, not a multiple of 3");
    }
    // With 4 vertices, index 3 passes while 4 and -1 fail.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size()) {
            return fail("triangle index " + std::to_string(triangles[i]) + " at " +
                        std::to_string(i) + " is outside the " + std::to_string(vertices.size()) +
                        " vertices");
        }
    for (Vec3 v : vertices)
        if (!detail::Finite(v)) {
            return fail("a vertex is not a finite number");
        }
    return true;
}

bool MeshCollider::BuildShape(detail::ColliderBody& body, Vec3 scale) {
    // Recorded even if the mesh proves invalid, so a bad mesh is not checked and reported again on
    // each sync while its arrays and scale stay the same.
    builtVertices_ = vertices.data();
    builtTriangles_ = triangles.data();
    builtVertexCount_ = vertices.size();
    builtTriangleCount_ = triangles.size();
    // The shape refers to the interface, which refers to the arrays: release in that order.
    body.shape.reset();
    body.meshInterface.reset();
    if (!Valid(true)) return false;
    body.floats.clear();
    body.floats.reserve(vertices.size() * 3);
    for (Vec3 v : vertices) {
        Vec3 s = Scale(v, scale);
        body.floats.insert(body.floats.end(), {s.x, s.y, s.z});
    }
    body.ints = triangles;
    // Bullet keeps these pointers and does not copy the data, so floats and ints must stay
    // untouched while the shape lives. Strides are in bytes.
    body.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(body.ints.size() / 3), body.ints.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), body.floats.data(), static_cast<int>(3 * sizeof(float)));
    body.shape = std::make_unique<btBvhTriangleMeshShape>(body.meshInterface.get(), true, true);
    body.offset = btTransform::getIdentity();
    return true;
}

void MeshCollider::AppendLocalTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    // An invalid mesh adds nothing, and is not reported a second time.
    if (!Valid(false)) return;
    verts.insert(verts.end(), vertices.begin(), vertices.end());
    indices.insert(indices.end(), triangles.begin(), triangles.end());
}

}  // namespace eng
