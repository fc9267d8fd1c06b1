#pragma once

#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

// A circular patrol zone of a habitat. A zone whose centre is farther than its radius from any
// navigation mesh logs an error naming it and destroys itself when created; its neighbours are
// the other active zones under the same parent whose circles overlap it.
class HabitatZone : public eng::Component {
  public:
    float Radius() const;
    bool IsGrounded() const { return isGrounded_; }
    const std::vector<HabitatZone*>& AdjacentZones() const { return adjacentZones; }
    eng::Vec3 Center() const;

    void Awake() override;
    void Start() override;
    void ComputeAdjacency();

    bool drawGizmos = true;
    bool drawOnlyWhenSelected = true;
    bool isWire = false;
    float radius = 5.0f;
    eng::Color col{0.2f, 0.8f, 0.3f, 0.3f};

  private:
    std::vector<HabitatZone*> adjacentZones;
    bool isGrounded_ = false;
    bool adjacencyComputed_ = false;
};
