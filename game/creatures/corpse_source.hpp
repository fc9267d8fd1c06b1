#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/component.hpp"
#include "game/creatures/creature_types.hpp"
#include "game/items/corpse.hpp"

namespace eng {
class Animator;
}
class AIBrain;

// What a creature leaves when its death is complete: remembers its death state as the state
// machine enters it and bakes the model's final pose on request (the animator is forced to
// animate and set to the end of the death state, or advanced by 5 s when the death state was
// never seen). Whether the corpse is food comes from the creature's archetype.
class CorpseSource : public eng::Component {
  public:
    static constexpr float unknownDeathAdvance = 5.0f;

    // Authored: false leaves nothing.
    bool spawnCorpse = true;

    bool IsCorpseEnabled() const;
    bool IsEdibleCorpse() const;
    AIType SourceAIType() const;
    int DeathAnimationLayerIndex() const { return deathAnimationLayerIndex; }
    int32_t DeathAnimationStateHash() const { return deathAnimationStateHash; }

    bool TryBake(std::unique_ptr<BakedMesh>& mesh, std::vector<eng::render::Material>& materials,
                 eng::Vec3& position, eng::Quat& rotation, int& layer);

    void OnEnable() override;
    void OnDisable() override;

  private:
    AIBrain* Brain() const;
    eng::Animator* Animator() const;
    void PoseAtDeathEnd(eng::Animator& animator);

    mutable AIBrain* aiBrain = nullptr;
    int deathAnimationLayerIndex = -1;
    int32_t deathAnimationStateHash = 0;
    eng::Connection deathStarted_;
};
