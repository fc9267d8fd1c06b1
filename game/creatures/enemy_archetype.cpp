/*
 * Looks up a creature kind's authored data: its scheme for a role, and a random template or look.
 * Empty lists give false or null.
 */
#include "game/creatures/enemy_archetype.hpp"

#include "engine/core/math.hpp"
#include "engine/scene/game_object.hpp"

const std::vector<EnemyScheme*>& EnemyArchetype::Schemes() {
    if (!schemesCollected_) {
        // A flag, not an empty list, marks the search as done, so an archetype without schemes is
        // not searched again.
        schemesCollected_ = true;
        gameObject()->GetComponentsInChildren(schemes_, true);
    }
    return schemes_;
}

bool EnemyArchetype::TryGetScheme(EnemyRole role, EnemyScheme*& scheme) {
    scheme = nullptr;
    for (EnemyScheme* s : Schemes()) {
        if (s->Role() != role) continue;
        scheme = s;
        return true;
    }
    return false;
}

bool EnemyArchetype::TryGetRandomPrefab(eng::PrefabRef& prefab) const {
    prefab = nullptr;
    if (prefabs.empty()) return false;
    prefab = prefabs[static_cast<size_t>(
        eng::Random::Global().Range(0, static_cast<int>(prefabs.size())))];
    // The drawn entry may itself be a null reference, which also counts as failure.
    return prefab != nullptr;
}

const EnemyArchetype::EnemyVisual* EnemyArchetype::TryGetRandomVisual() const {
    if (visuals.empty()) return nullptr;
    return &visuals[static_cast<size_t>(
        eng::Random::Global().Range(0, static_cast<int>(visuals.size())))];
}
