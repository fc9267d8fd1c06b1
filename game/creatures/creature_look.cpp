/*
 * Swaps a creature model's materials between an opaque look and one see-through material. Cache
 * has to run first, as it fills the part list and the material lists that are matched to it by
 * index. The opaque look is stored apart from the renderers, so it can be put back later.
 */
#include "game/creatures/creature_look.hpp"

#include "engine/scene/game_object.hpp"

void CreatureLook::Cache(eng::GameObject* model) {
    parts_.clear();
    defaultMaterials_.clear();
    if (model) {
        const auto renderers = model->GetComponentsInChildren<eng::render::PrimitiveRenderer>(true);
        parts_.reserve(renderers.size());
        defaultMaterials_.reserve(renderers.size());
        for (auto* r : renderers) {
            parts_.emplace_back(r);
            defaultMaterials_.push_back(r->material);
        }
    }
    curOpaqueMaterials_ = defaultMaterials_;
    isTransparentApplied_ = false;
}

std::vector<eng::render::PrimitiveRenderer*> CreatureLook::Parts() const {
    std::vector<eng::render::PrimitiveRenderer*> out;
    for (const auto& p : parts_)
        if (p.Get()) out.push_back(p.Get());
    return out;
}

void CreatureLook::ApplyOpaque(const Materials& materials) {
    // Starting from the defaults drops the previous look: with 3 parts and 1 new material, the
    // last two parts return to the template's.
    curOpaqueMaterials_ = defaultMaterials_;
    for (size_t i = 0; i < materials.size() && i < curOpaqueMaterials_.size(); ++i)
        curOpaqueMaterials_[i] = materials[i];
    ApplyCurrentOpaque();
}

void CreatureLook::ApplyCurrentOpaque() {
    for (size_t i = 0; i < parts_.size() && i < curOpaqueMaterials_.size(); ++i)
        if (auto* r = parts_[i].Get()) r->material = curOpaqueMaterials_[i];
    isTransparentApplied_ = false;
}

void CreatureLook::ApplyTransparent() {
    if (!curTransparentMaterial_) return;
    for (const auto& p : parts_)
        if (auto* r = p.Get()) r->material = *curTransparentMaterial_;
    isTransparentApplied_ = true;
}
