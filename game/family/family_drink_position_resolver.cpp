/*
 * Hands out drinking spots at one water in two passes: it first turns the escort cells into
 * candidate points, then lets the followers pick from them one by one. The cell and candidate
 * lists are members reused as scratch space, so a call must finish before the next one starts.
 * Awake has to run first, because it finds the distributor and builds the ray mask.
 */
#include "game/family/family_drink_position_resolver.hpp"

#include "engine/nav/nav_mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "game/family/player_escort_pos_distributor.hpp"
#include "game/items/water.hpp"

void FamilyDrinkPositionResolver::Awake() {
    distributor_ = GetComponent<PlayerEscortPosDistributor>();
    // The layers that can hide water belong in the mask too: a ray that ignored them would pass
    // through the ground and still count the water below.
    if (raycastLayers.empty()) raycastLayers = {"Water", "Default", "Terrain", "Floor", "Tree"};
    layerMask_ = eng::Layers::GetMask(raycastLayers);
}

int FamilyDrinkPositionResolver::GetDrinkPositions(Water* water,
                                                   const std::vector<FamilyFollower*>& followers,
                                                   std::vector<DrinkPosition>& result) {
    // Cleared before the checks, so an early return of 0 leaves no entries from a previous call.
    result.clear();
    if (!water || followers.empty() || !distributor_) return 0;
    CollectDrinkCandidates(water);
    for (FamilyFollower* follower : followers) {
        if (candidates_.empty()) break;
        // A null entry is skipped before a candidate is taken, so it uses up no spot.
        if (!follower) continue;
        // The choice is greedy, so order matters: with spots at x = 0 and x = 4, a first follower
        // at 1 takes 0, and a second one at 0 is left with 4.
        const int i = GetNearestDrinkCandidateIndex(distributor_->GetFollowPosition(follower));
        result.push_back({follower, candidates_[static_cast<size_t>(i)]});
        candidates_.erase(candidates_.begin() + i);
    }
    candidates_.clear();
    return static_cast<int>(result.size());
}

void FamilyDrinkPositionResolver::CollectDrinkCandidates(Water* water) {
    candidates_.clear();
    distributor_->GetFollowPositions(cells_);
    eng::Vec3 candidate;
    for (const eng::Vec3& cell : cells_)
        if (TryGetDrinkCandidate(water, cell, candidate)) candidates_.push_back(candidate);
}

// Only a ray that meets this very water first counts: another water, the ground or a tree
// above it hides it.
bool FamilyDrinkPositionResolver::TryGetDrinkCandidate(Water* water, eng::Vec3 cell,
                                                       eng::Vec3& candidate) const {
    eng::RaycastHit hit;
    // With the default values the ray starts 50 above the cell and ends 50 below it. Trigger
    // colliders count as hits, so water may be a trigger volume.
    if (!eng::Physics::Raycast(cell + eng::Vec3{0, raycastHeight, 0}, eng::Vec3::Down(), hit,
                               raycastDistance, layerMask_, eng::QueryTriggerInteraction::Collide))
        return false;
    if (!hit.collider || hit.collider->GetComponentInParent<Water>(true) != water) return false;
    eng::NavMeshHit nav;
    // The ray ends on the water, where a follower may be unable to stand, so the spot is the
    // navigation mesh point found within navMeshSampleRadius of the hit.
    if (!eng::NavMesh::SamplePosition(hit.point, nav, navMeshSampleRadius, eng::NavMesh::AllAreas))
        return false;
    candidate = nav.position;
    return true;
}

// Needs a non-empty list, which the caller checks: for an empty one it would still return 0. On
// equal distances the lower index wins.
int FamilyDrinkPositionResolver::GetNearestDrinkCandidateIndex(eng::Vec3 point) const {
    int best = 0;
    for (size_t i = 1; i < candidates_.size(); ++i)
        if ((candidates_[i] - point).SqrLength() <
            (candidates_[static_cast<size_t>(best)] - point).SqrLength())
            best = static_cast<int>(i);
    return best;
}
