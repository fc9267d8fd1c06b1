#pragma once

#include <memory>
#include <vector>

#include "game/items/corpse.hpp"

namespace eng {
class Transform;
namespace render {
class PrimitiveRenderer;
}
}  // namespace eng

// Freezes the current pose of a model built from primitives into one mesh: every part's shape,
// placed by its world pose, expressed in `root`'s position and rotation (its scale is kept in
// the vertices, so the mesh has the model's size at unit scale).
class CreaturePoseBaker {
  public:
    static std::unique_ptr<BakedMesh> Bake(
        const eng::Transform& root, const std::vector<eng::render::PrimitiveRenderer*>& parts);
};
