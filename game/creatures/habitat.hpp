#pragma once

#include <vector>

#include "engine/scene/component.hpp"
#include "game/creatures/creature_types.hpp"

class HabitatZone;

// A group of patrol zones (its HabitatZone children) that forbids some kinds and closes for
// the manager's spawn-point stun time after each spawn. Its clock runs in 2 s steps.
class Habitat : public eng::Component {
  public:
    static constexpr float kClockStep = 2.0f;

    const std::vector<HabitatZone*>& Zones();
    bool Allows(AIType kind) const;
    bool IsValid() const { return isValid_; }
    float FreeCooldown() const { return freeCooldown_; }
    void ResetFreeCooldown() { freeCooldown_ = 0.0f; }
    // Closes the habitat after a spawn.
    void Close();

    void Start() override;
    void OnEnable() override;

    std::vector<AIType> forbiddenAiTypes;
    AIType forbiddenAiTypeToAdd = AIType::None;

  private:
    eng::Task<void> Clock();
    std::vector<HabitatZone*> zones_;
    bool zonesCollected_ = false;
    bool isValid_ = true;
    float stanCooldown_ = 0.0f;
    float freeCooldown_ = 0.0f;
};
