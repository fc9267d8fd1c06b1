#pragma once

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace eng {

// Marks an object (and its children) as moving: its colliders are re-read before every query
// and physics step, and their trigger messages also reach this object. Bodies move only by
// their Transform (no simulated dynamics); MovePosition/MoveRotation move the object and update
// its colliders at once.
class Rigidbody final : public Component {
  public:
    // Kept for authored content; every body is moved kinematically.
    bool isKinematic = true;

    Vec3 position() const;
    Quat rotation() const;
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void SyncColliders();
};

}  // namespace eng
