#pragma once

#include <vector>

#include "engine/physics/collider.hpp"

namespace eng {

// A triangle mesh in the object's local space: `triangles` holds three vertex indices per
// triangle. Both faces of a triangle collide. A mesh collider that is a trigger sees only the
// convex colliders (boxes, spheres, capsules, controllers), not other meshes or terrains.
// A mesh with no triangles, a count that is not a multiple of three, an index out of range or
// a non-finite vertex is an error and stays out of the world until it is fixed.
class MeshCollider final : public Collider {
  public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    // Replaces the mesh and re-reads it at once.
    void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles);

  protected:
    bool BuildShape(detail::ColliderBody& body, Vec3 scale) override;
    bool ShapeChanged() const override;
    void AppendLocalTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;

  private:
    bool Valid(bool report) const;
    const Vec3* builtVertices_ = nullptr;
    const int* builtTriangles_ = nullptr;
    size_t builtVertexCount_ = 0;
    size_t builtTriangleCount_ = 0;
};

}  // namespace eng
