#pragma once

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/timer.hpp"

namespace eng {
class NavMeshAgent;
class Transform;
}  // namespace eng

// Keeps a creature's model on uneven ground: at the end of every frame it shifts the graphic
// root vertically from its authored position toward the ground under the agent, probed by a
// downward ray every `groundProbeInterval`, by at most `maxVerticalCorrection` either way and
// smoothed at `positionSmoothingRate`. With the agent off, off the mesh or on a link the
// correction eases back to 0.
class NavMeshGraphicGrounding : public eng::Component {
  public:
    static constexpr float groundRayOriginHeight = 0.5f;
    static constexpr float groundRayDistance = 5.0f;

    // Authored. An empty mask means the layers "Floor", "Terrain", "Default" and "Tree".
    int groundMask = 0;
    float groundProbeInterval = 0.2f;
    float maxVerticalCorrection = 0.2f;
    float positionSmoothingRate = 12.0f;
    eng::Ref<eng::Transform> graphicRoot;

    float CurrentVerticalCorrection() const { return currentVerticalCorrection; }
    float TargetVerticalCorrection() const { return targetVerticalCorrection; }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    bool CanProbe() const;
    float Probe() const;
    void Apply(float correction);

    eng::NavMeshAgent* navAgent = nullptr;
    Tolmek::Timer groundProbeTimer{0.2f, 0.0f};
    eng::Vec3 baselineLocalPosition;
    float currentVerticalCorrection = 0.0f;
    float targetVerticalCorrection = 0.0f;
    bool created_ = false;
};
