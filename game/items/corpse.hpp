#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

// A creature's pose frozen into a mesh.
struct BakedMesh {
    std::vector<eng::Vec3> vertices;
    std::vector<eng::Vec3> normals;
    std::vector<unsigned> indices;
};

// The plain corpse visual: shows a baked mesh that it owns until the visual is cleared or
// replaced. The renderer is found in the children (inactive ones included) when not authored.
class Corpse : public eng::Component {
  public:
    eng::Ref<eng::render::MeshRenderer> meshRenderer;

    const BakedMesh* bakedMesh() const { return bakedMesh_.get(); }

    void ApplyVisual(std::unique_ptr<BakedMesh> mesh,
                     const std::vector<eng::render::Material>& materials, int rendererLayer);
    void ClearVisual();

  private:
    void FindRenderer();
    std::unique_ptr<BakedMesh> bakedMesh_;
};
