#pragma once

#include <functional>

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

namespace eng {
class GameObject;
}

// The golden cheese pickup. Once per `rendUpdateInterval` of game time it shows its mesh exactly
// while the player is nearer than the render distance; while no player exists the check repeats
// every frame and the mesh stays as it was.
class SpecialCheese : public eng::Component {
  public:
    using DespawnCallback = std::function<void(SpecialCheese*)>;

    float expForPick = 10;
    float rendUpdateInterval = 1;
    float rendUpdateCooldown = 0;
    DespawnCallback despawnCallback;

    float ExpForPick() const { return expForPick; }
    // The first child object, looked up on first use.
    eng::GameObject* MeshObj();

    void Setup(DespawnCallback callback);
    void PickCheese() { Despawn(); }
    void Despawn();
    void Update() override;

  private:
    eng::Ref<eng::GameObject> m_meshObj;
};
