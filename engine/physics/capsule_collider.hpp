#pragma once

#include "engine/physics/collider.hpp"

namespace eng {

// A capsule around `center`: `height` is the full length including both caps (never less than
// 2 x radius), along `direction` (0 x, 1 y, 2 z) of the object's local space.
class CapsuleCollider final : public Collider {
  public:
    Vec3 center{};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

  protected:
    bool BuildShape(detail::ColliderBody& body, Vec3 scale) override;
    bool ShapeChanged() const override {
        return center != builtCenter_ || radius != builtRadius_ || height != builtHeight_ ||
               direction != builtDirection_;
    }
    void AppendLocalTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;

  private:
    Vec3 builtCenter_{};
    float builtRadius_ = -1.0f;
    float builtHeight_ = -1.0f;
    int builtDirection_ = -1;
};

}  // namespace eng
