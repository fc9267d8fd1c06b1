#pragma once

#include "engine/physics/collider.hpp"

namespace eng {

// A sphere of `radius` around `center` (local space; the radius grows with the largest axis
// of the object's scale).
class SphereCollider final : public Collider {
  public:
    Vec3 center{};
    float radius = 0.5f;

  protected:
    bool BuildShape(detail::ColliderBody& body, Vec3 scale) override;
    bool ShapeChanged() const override { return center != builtCenter_ || radius != builtRadius_; }
    void AppendLocalTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;

  private:
    Vec3 builtCenter_{};
    float builtRadius_ = -1.0f;
};

}  // namespace eng
