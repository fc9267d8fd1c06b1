/*
 * Picks the creature that the player's next hit is aimed at. Each update gathers living creatures
 * from a sphere ahead of the player, scores them by angle and distance, and announces a change of
 * winner through one signal shared by all detectors. The assist search runs on request and fills
 * its own list, but it reuses the same collider buffer. Init has to find the damage dealer before
 * either search does any work. Each chosen target is a raw pointer paired with an object
 * reference, and the getters return the pointer only while that reference holds.
 */
#include "game/player/player_target_detector.hpp"

#include <algorithm>

#include "engine/physics/physics.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/player/player_combat_creatures.hpp"
#include "game/player/player_damage_dealer.hpp"
#include "game/player/player_move.hpp"

namespace {
// Smallest divisor used in scoring, so a sector or distance authored as zero or less still divides
// by a positive number.
constexpr float kMinScoreSpan = 0.01f;
}

// With the default config, a creature 90 degrees off and 45 units away scores 1 x (1 - 90/180) + 2
// x (1 - 2025/8100) = 0.5 + 1.5 = 2. Past the half sector or the priority distance, that share is
// 0.
float PlayerTargetSelectionConfig::Score(float angleDegrees, float sqrDistance) const {
    const float halfSector = std::max(prioritySectorAngle * 0.5f, kMinScoreSpan);
    const float distance = std::max(priorityDistance, kMinScoreSpan);
    return angleWeight * (1.0f - eng::mathf::Clamp01(angleDegrees / halfSector)) +
           distanceWeight * (1.0f - eng::mathf::Clamp01(sqrDistance / (distance * distance)));
}

bool eng::FieldTraits<PlayerTargetSelectionConfig>::Read(const Json& j,
                                                         PlayerTargetSelectionConfig& out,
                                                         std::string& err) {
    RecordReader r(j, err);
    // The chain stops at the first field that fails, so `out` may already hold the fields before
    // it.
    return r.Read("prioritySectorAngle", out.prioritySectorAngle) &&
           r.Read("priorityDistance", out.priorityDistance) &&
           r.Read("angleWeight", out.angleWeight) && r.Read("distanceWeight", out.distanceWeight) &&
           r.Done();
}

eng::Json eng::FieldTraits<PlayerTargetSelectionConfig>::Write(
    const PlayerTargetSelectionConfig& v) {
    return Json{{"prioritySectorAngle", v.prioritySectorAngle},
                {"priorityDistance", v.priorityDistance},
                {"angleWeight", v.angleWeight},
                {"distanceWeight", v.distanceWeight}};
}

eng::Signal<PlayerTargetDetector&>& PlayerTargetDetector::AttackTargetChanged() {
    // Built on first use, so a subscriber may connect before any detector exists.
    static eng::Signal<PlayerTargetDetector&> s;
    return s;
}

void PlayerTargetDetector::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerTargetDetector::Init() {
    damageDealer_ = GetComponent<PlayerDamageDealer>();
    move_ = GetComponent<PlayerMove>();
}

AIBrain* PlayerTargetDetector::PriorityTarget() const {
    return priorityTargetObject_ ? priorityTarget_ : nullptr;
}

AIBrain* PlayerTargetDetector::AttackTarget() const {
    return attackTargetObject_ ? attackTarget_ : nullptr;
}

eng::Vec3 PlayerTargetDetector::Forward() const {
    return move_ ? move_->Forward() : transform()->forward();
}

void PlayerTargetDetector::CollectTargets(eng::Vec3 centre, float radius,
                                          std::vector<AIBrain*>& out) {
    out.clear();
    const int n = eng::Physics::OverlapSphereNonAlloc(centre, radius, attackTargetColliders_,
                                                      damageDealer_->AttackLayerMask());
    for (int i = 0; i < n; ++i) {
        AIBrain* brain = CombatCreatures::FromCollider(attackTargetColliders_[i]);
        if (!brain || !CombatCreatures::IsAlive(brain)) continue;
        // A creature with several colliders can fill several buffer slots but enters the list
        // once.
        if (std::find(out.begin(), out.end(), brain) == out.end()) out.push_back(brain);
    }
}

void PlayerTargetDetector::ChoosePriorityTarget() {
    priorityTarget_ = nullptr;
    const eng::Vec3 pos = transform()->position();
    const eng::Vec3 forward = Forward();
    float best = 0.0f;
    for (AIBrain* brain : attackRangeTargets_) {
        const eng::Vec3 v = CombatCreatures::Position(brain) - pos;
        const float s = v.SqrLength();
        // A creature exactly at the player's position has no direction, so it counts as straight
        // ahead.
        const float angle = s > 0.0f ? eng::Angle(forward, v) : 0.0f;
        const float score = targetSelectionConfig.Score(angle, s);
        // The first candidate is taken whatever its score, so one scoring 0 can still win; on a
        // tie the earlier one stays.
        if (!priorityTarget_ || score > best) {
            priorityTarget_ = brain;
            best = score;
        }
    }
}

void PlayerTargetDetector::Update() {
    if (!damageDealer_) return;
    const eng::Vec3 centre =
        transform()->position() + Forward() * damageDealer_->AttackRangeOffset();
    CollectTargets(centre, damageDealer_->AttackRangeRadius(), attackRangeTargets_);
    ChoosePriorityTarget();
    priorityTargetObject_ = CombatCreatures::Object(priorityTarget_);
    AIBrain* next =
        priorityTarget_ && CombatCreatures::IsAlive(priorityTarget_) ? priorityTarget_ : nullptr;
    // Must be read before the two fields below are overwritten, or the comparison would never see
    // a change.
    AIBrain* previous = AttackTarget();
    attackTarget_ = next;
    attackTargetObject_ = CombatCreatures::Object(next);
    if (next != previous) AttackTargetChanged().Emit(*this);
}

bool PlayerTargetDetector::TryGetAssistTarget(AIBrain*& target) {
    target = nullptr;
    if (!damageDealer_) return false;
    const eng::Vec3 pos = transform()->position();
    // With an offset of 1 and a radius of 2 this searches 3 units all round, as far as the attack
    // sphere's front edge.
    CollectTargets(pos, damageDealer_->AttackRangeOffset() + damageDealer_->AttackRangeRadius(),
                   assistTargets_);
    float best = 0.0f;
    for (AIBrain* brain : assistTargets_) {
        const float d = (CombatCreatures::Position(brain) - pos).SqrLength();
        // `best` starts at 0, which no squared distance can beat, so the null test lets the first
        // candidate in.
        if (!target || d < best) {
            target = brain;
            best = d;
        }
    }
    return target != nullptr;
}
