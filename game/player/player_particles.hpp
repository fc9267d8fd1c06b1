#pragma once

#include <string>

#include "engine/fx/particle_system.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"

class PlayerMove;

// Plays `lvlUpParticle` (with its children) from the beginning at each of the player's level-ups:
// a level-up during a running burst stops and clears it first. Listens from the player's "Init"
// message while a player manager is registered.
class PlayerLevelUpEffect : public eng::Component {
  public:
    // Authored.
    eng::Ref<eng::ParticleSystem> lvlUpParticle;

    void OnMessage(const std::string& name) override;
    void Init();
    void OnDestroy() override;

  private:
    void OnLeveledUp();
    bool initialized_ = false;
};

// Plays the particle system on its own object at each extra air jump of the player, from the
// beginning. Only an effect on the player's movement object or below it listens (from its
// start; it then stops and clears its particles); any other stays idle.
class AirJumpParticleEffect : public eng::Component {
  public:
    void Start() override;
    void OnDestroy() override;
    bool IsSubscribed() const { return playerMove_ != nullptr; }

  private:
    void OnAirJumped();
    eng::ParticleSystem* airJumpParticles_ = nullptr;
    PlayerMove* playerMove_ = nullptr;
};

// On a short-lived effect object: plays `particles` (with children) when the object is made and
// destroys the object once none of them is alive any more.
class OneShotParticleEffect : public eng::Component {
  public:
    // Authored.
    eng::Ref<eng::ParticleSystem> particles;

    void Start() override;
    void Update() override;

  private:
    bool played_ = false;
};
