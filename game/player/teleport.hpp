#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"

namespace eng {
class Transform;
}

// A hole entrance or exit: a trigger collider on the layer "Teleport". A player that passes it is
// put at `teleportOut` (its position and facing) and is then in `teleportOutLocation`. Logs an
// error naming the object at start when it has no exit point; such a teleport takes nobody.
class Teleport : public eng::Component {
  public:
    using LocationType = ::LocationType;

    // Authored.
    eng::Ref<eng::Transform> teleportOut;
    LocationType teleportOutLocation = LocationType::Forest;

    LocationType TeleportOutLocation() const { return teleportOutLocation; }
    void Start() override;
};

// A trigger collider on the layer "Teleport" that puts the player who steps into it in `location`.
class LocationTrigger : public eng::Component {
  public:
    using LocationType = ::LocationType;

    // Authored.
    LocationType location = LocationType::Forest;

    LocationType Location() const { return location; }
};

// Marks a trigger collider on the layer "Teleport" where the player may change between the forest
// and the cottage.
class SceneChangeTrigger : public eng::Component {};
