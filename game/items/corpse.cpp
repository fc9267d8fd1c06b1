/*
 * Copies a baked mesh into a child renderer and keeps the source mesh for as long as it is shown;
 * applying a new one goes through the clearing path first.
 */
#include "game/items/corpse.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"

void Corpse::FindRenderer() {
    if (!meshRenderer) meshRenderer = GetComponentInChildren<eng::render::MeshRenderer>(true);
}

void Corpse::ApplyVisual(std::unique_ptr<BakedMesh> mesh,
                         const std::vector<eng::render::Material>& materials, int rendererLayer) {
    FindRenderer();
    // Clearing also resets bakedMesh_, so it has to come before the new mesh is stored.
    ClearVisual();
    bakedMesh_ = std::move(mesh);
    eng::render::MeshRenderer* r = meshRenderer.Get();
    // Without a renderer the mesh is still owned here and bakedMesh() returns it.
    if (!r) return;
    if (bakedMesh_) {
        r->vertices = bakedMesh_->vertices;
        r->normals = bakedMesh_->normals;
        r->indices = bakedMesh_->indices;
        // The clear above has already raised the version once, so filling in a mesh advances it by
        // two in all.
        ++r->version;
    }
    r->transform()->SetLocalScale(eng::Vec3::One());
    if (!materials.empty()) r->material = materials.front();
    r->gameObject()->SetLayer(rendererLayer);
}

void Corpse::ClearVisual() {
    FindRenderer();
    if (eng::render::MeshRenderer* r = meshRenderer.Get()) {
        r->vertices.clear();
        r->normals.clear();
        r->indices.clear();
        r->material = eng::render::Material{};
        ++r->version;
    }
    bakedMesh_.reset();
}
