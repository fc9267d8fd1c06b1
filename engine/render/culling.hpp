#pragma once

#include <vector>

#include "engine/core/math.hpp"

namespace eng::render {

class PrimitiveRenderer;
class MeshRenderer;

struct Sphere {
    Vec3 center{};
    float radius = 0;
    bool operator==(const Sphere&) const = default;
};

// The smallest sphere about the middle of the points' box that holds them all.
Sphere BoundingSphere(const std::vector<Vec3>& points);
// A sphere in some space, drawn with `model`: it holds the shape however the matrix scales it.
Sphere Transformed(const Sphere& local, const Mat4& model);

// The six planes of the view volume of a view-projection matrix (a, b, c, d with
// a·x + b·y + c·z + d >= 0 inside, normalised).
class Frustum {
  public:
    explicit Frustum(const Mat4& viewProj);
    bool Sees(const Sphere& s) const;

  private:
    Vec4 planes_[6];
};

// The enabled primitive and mesh renderers whose world bounds meet the view volume.
struct VisibleSet {
    std::vector<PrimitiveRenderer*> primitives;
    std::vector<MeshRenderer*> meshes;
};
void CollectVisible(const Frustum& view, VisibleSet& out);

}  // namespace eng::render
