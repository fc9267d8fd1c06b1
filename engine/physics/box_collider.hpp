#pragma once

#include "engine/physics/collider.hpp"

namespace eng {

// A box of `size` around `center` (both in the object's local space).
class BoxCollider final : public Collider {
  public:
    Vec3 center{};
    Vec3 size{1, 1, 1};

  protected:
    bool BuildShape(detail::ColliderBody& body, Vec3 scale) override;
    bool ShapeChanged() const override { return center != builtCenter_ || size != builtSize_; }
    void AppendLocalTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;

  private:
    Vec3 builtCenter_{};
    Vec3 builtSize_{};
};

}  // namespace eng
