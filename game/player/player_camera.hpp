#pragma once

#include <string>
#include <vector>

#include "engine/routine/task.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"

class PlayerCameraPivot;
class PlayerTeleporter;

// Places the camera object at the pivot's computed pose at the end of every frame (and at once
// when the player teleports or is snapped), then pulls it in towards the mouse when a collider on
// `maskLayers` stands between them. At start it leaves its parent for its grandparent, so that
// only the applied pose places it.
class PlayerCamera : public eng::Component {
  public:
    static constexpr float kObstacleRadius = 0.15f;

    // Authored.
    eng::Ref<PlayerCameraPivot> playerCameraPivot;  // the nearest pivot above when none
    eng::Ref<PlayerTeleporter> playerTeleporter;    // the nearest teleporter above when none
    std::vector<std::string> maskLayers{"Terrain"};

    void Start() override;
    void OnDestroy() override;
    // Pose, apply, obstacle correction.
    void Refresh();

    PlayerCameraPivot* Pivot() const { return pivot_; }
    int LayerMask() const { return layerMask_; }

    // The "camera" section of the state snapshot.
    eng::Json StateSection() const;

  private:
    eng::Task<void> FollowAtEndOfFrames();
    void CorrectForObstacles();

    PlayerCameraPivot* pivot_ = nullptr;
    int layerMask_ = 0;
};
