/*
 * Shows or hides a child mesh by the player's distance and returns the pickup through its
 * callback. Update switches only the child from MeshObj, while Setup and Despawn switch the
 * cheese's own object.
 */
#include "game/items/special_cheese.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/items_contracts.hpp"
#include "game/foundation/player_component_cache.hpp"

eng::GameObject* SpecialCheese::MeshObj() {
    if (!m_meshObj && transform()->childCount() > 0)
        m_meshObj = transform()->GetChild(0)->gameObject();
    return m_meshObj.Get();
}

void SpecialCheese::Setup(DespawnCallback callback) {
    despawnCallback = std::move(callback);
    gameObject()->SetActive(true);
}

void SpecialCheese::Despawn() {
    gameObject()->SetActive(false);
    DespawnCallback callback = std::move(despawnCallback);
    // A moved-from std::function has an unspecified state, hence the explicit null. Emptying the
    // member before the call makes the callback run once per Setup and lets it set the cheese up
    // again.
    despawnCallback = nullptr;
    if (callback) callback(this);
}

void SpecialCheese::Update() {
    // The frame that fills the cooldown still returns: at interval 1 and 0.25 per frame, four
    // frames count and the fifth checks.
    if (rendUpdateCooldown < rendUpdateInterval) {
        rendUpdateCooldown += eng::Time::deltaTime();
        return;
    }
    eng::GameObject* player = PlayerComponentCache::ResolveCurrentPlayer();
    if (!player) return;
    rendUpdateCooldown = 0;
    // The mesh hides beyond the items manager's distance; none loaded reads as 60.
    const IItemsSettings* settings = Contract<IItemsSettings>::Get();
    const float distance = settings ? settings->ForestDisableRenderDistance() : 60.0f;
    // The comparison is strict, so at exactly 60 with the default distance the mesh is hidden.
    const bool show =
        eng::Distance(transform()->position(), player->transform()->position()) < distance;
    eng::GameObject* mesh = MeshObj();
    if (mesh && mesh->activeSelf() != show) mesh->SetActive(show);
}
