#pragma once

#include <optional>
#include <vector>

#include "engine/render/renderers.hpp"
#include "engine/scene/object.hpp"

namespace eng {
class GameObject;
}

// What is drawn of one creature model: the parts (its primitive renderers in hierarchy order,
// inactive ones included), the template's own materials, the opaque look of the current life
// and its see-through material. Applying a look only rewrites the parts' materials.
class CreatureLook {
  public:
    using Materials = std::vector<eng::render::Material>;

    // Collects the parts under `model` and takes their materials as the template's look, which
    // is also the first opaque look.
    void Cache(eng::GameObject* model);
    bool HasParts() const { return !parts_.empty(); }
    std::vector<eng::render::PrimitiveRenderer*> Parts() const;

    const Materials& DefaultMaterials() const { return defaultMaterials_; }
    const Materials& CurOpaqueMaterials() const { return curOpaqueMaterials_; }
    const std::optional<eng::render::Material>& TransparentMaterial() const {
        return curTransparentMaterial_;
    }
    bool IsTransparentApplied() const { return isTransparentApplied_; }

    // Stores the opaque look (parts past `materials` keep the template's) and applies it.
    void ApplyOpaque(const Materials& materials);
    void ApplyCurrentOpaque();
    // Every part takes the see-through material; nothing without one.
    void ApplyTransparent();
    void SetTransparentMaterial(std::optional<eng::render::Material> material) {
        curTransparentMaterial_ = material;
    }

  private:
    std::vector<eng::Ref<eng::render::PrimitiveRenderer>> parts_;
    Materials defaultMaterials_;
    Materials curOpaqueMaterials_;
    std::optional<eng::render::Material> curTransparentMaterial_;
    bool isTransparentApplied_ = false;
};
