#pragma once

#include <array>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"

class AIBrain;
class PlayerDamageDealer;
class PlayerMove;
namespace eng {
class Collider;
class GameObject;
}  // namespace eng

// How the next hit's target is scored: straight ahead and near wins.
struct PlayerTargetSelectionConfig {
    float prioritySectorAngle = 360.0f;
    float priorityDistance = 90.0f;
    float angleWeight = 1.0f;
    float distanceWeight = 2.0f;

    // angleWeight x (1 - clamp01(angle / half sector)) + distanceWeight x (1 - clamp01(d² / D²)).
    float Score(float angleDegrees, float sqrDistance) const;
};

// Finds, each frame, the living creatures in the attack sphere in front of the player (at most
// the first five colliders the query returns) and keeps the best-scored one as the target of
// the next hit; finds the nearest living creature around the player for the attack assist.
// Raises AttackTargetChanged when the attack target changes, including the frame it dies.
// Nothing happens without a damage dealer on the player.
class PlayerTargetDetector : public eng::Component {
  public:
    static constexpr int kMaxColliders = 5;

    // Authored.
    PlayerTargetSelectionConfig targetSelectionConfig;

    static eng::Signal<PlayerTargetDetector&>& AttackTargetChanged();

    const std::vector<AIBrain*>& AttackRangeTargets() const { return attackRangeTargets_; }
    AIBrain* PriorityTarget() const;
    AIBrain* AttackTarget() const;
    bool HasPriorityTarget() const { return PriorityTarget() != nullptr; }
    bool HasAttackTarget() const { return AttackTarget() != nullptr; }

    bool TryGetAssistTarget(AIBrain*& target);

    void OnMessage(const std::string& name) override;
    void Init();
    void Update() override;

  private:
    // The living creatures among the colliders overlapping the sphere, without repeats.
    void CollectTargets(eng::Vec3 centre, float radius, std::vector<AIBrain*>& out);
    void ChoosePriorityTarget();
    eng::Vec3 Forward() const;

    PlayerDamageDealer* damageDealer_ = nullptr;
    PlayerMove* move_ = nullptr;
    std::array<eng::Collider*, kMaxColliders> attackTargetColliders_{};
    std::vector<AIBrain*> attackRangeTargets_;
    std::vector<AIBrain*> assistTargets_;
    AIBrain* priorityTarget_ = nullptr;
    eng::Ref<eng::GameObject> priorityTargetObject_;
    AIBrain* attackTarget_ = nullptr;
    eng::Ref<eng::GameObject> attackTargetObject_;
};

template <>
struct eng::FieldTraits<PlayerTargetSelectionConfig> {
    static const char* TypeName() { return "target selection"; }
    static bool Read(const Json& j, PlayerTargetSelectionConfig& out, std::string& err);
    static Json Write(const PlayerTargetSelectionConfig& v);
};
