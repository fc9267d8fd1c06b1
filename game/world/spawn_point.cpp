/*
 * Supplies a place for a spawned item and lets one owner hold it at a time; Free must be called
 * before another can take it.
 */
#include "game/world/spawn_point.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"

void SpawnPoint::Awake() {
    for (eng::Transform* child : transform()->children())
        child->gameObject()->SetActive(false);
}

eng::Vec3 SpawnPoint::Position() const {
    return transform()->position();
}

eng::Quat SpawnPoint::Rotation() const {
    return transform()->rotation();
}

void SpawnPoint::SetOwner(SpawnedItemData* owner) {
    // A refused call keeps the present owner and only logs, so the caller gets no result to check.
    if (owner_ || IsBusy()) {
        eng::Log::Error("Попытка занять уже занятую точку спавна");
        return;
    }
    owner_ = owner;
    busy_ = true;
}

void SpawnPoint::Free() {
    owner_ = nullptr;
    busy_ = false;
}

eng::Vec3 SpawnPointSphere::Position() const {
    return transform()->position();
}

eng::Quat SpawnPointSphere::Rotation() const {
    return transform()->rotation();
}

float SpawnPointSphere::Radius() const {
    // The world x scale is taken as the diameter, with its sign dropped: -3 gives 1.5.
    return std::fabs(transform()->lossyScale().x) * 0.5f;
}
