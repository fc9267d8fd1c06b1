#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/world/items/world_kinds.hpp"

namespace eng {
class Transform;
}

// A plain passage between the forest and its hole's rooms: when the player's body enters its
// trigger, the player is put at `target` (position and facing, on the ground) and its location
// becomes `location`. Logs an error naming the object when it has no target.
class RoomPassage : public eng::Component {
  public:
    // Authored.
    eng::Ref<eng::Transform> target;
    LocationType location = static_cast<LocationType>(0);  // 0: unchanged

    void Start() override;
    void OnTriggerEnter(eng::Collider* other) override;
    int PassCount() const { return passes_; }

  private:
    int passes_ = 0;
};
