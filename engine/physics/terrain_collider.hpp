#pragma once

#include <vector>

#include "engine/physics/collider.hpp"

namespace eng {

// A heightfield whose corner is the object's origin: `resolution` samples a side spread over
// `size.x` (local x) by `size.z` (local z); a sample's height is its value times `size.y`.
// `heights` runs row by row along z (index z * resolution + x); empty means flat at 0. Each
// grid cell is split along its diagonal from (x, z + 1) to (x + 1, z). A resolution outside
// 2 .. kMaxResolution, a height count other than resolution squared, a non-finite height or a width
// or length that is not positive is an error and keeps the collider out of the world until it is
// fixed.
class TerrainCollider final : public Collider {
  public:
    static constexpr int kMaxResolution = 4097;
    int resolution = 2;
    Vec3 size{1, 1, 1};
    std::vector<float> heights;

    // The terrain's surface height (world y) under a world point; false outside the grid.
    bool SampleHeight(Vec3 worldPosition, float& height) const;

  protected:
    bool BuildShape(detail::ColliderBody& body, Vec3 scale) override;
    bool ShapeChanged() const override;
    void AppendLocalTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;

  private:
    bool Valid(bool report) const;
    float LocalHeight(int x, int z) const;

    int builtResolution_ = -1;
    Vec3 builtSize_{};
    const float* builtHeights_ = nullptr;
    size_t builtCount_ = 0;
};

}  // namespace eng
