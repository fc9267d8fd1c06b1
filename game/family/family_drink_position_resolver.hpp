#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

class FamilyFollower;
class PlayerEscortPosDistributor;
class Water;

// Finds where each follower drinks at one water: the escort cells whose downward ray hits that
// very water give reachable points nearby, and each follower, in the given order, takes the one
// nearest its own escort position. Two followers never share a spot; a follower left without one
// is not in the result. It lives on the player beside the escort distributor.
class FamilyDrinkPositionResolver : public eng::Component {
  public:
    struct DrinkPosition {
        FamilyFollower* follower = nullptr;
        eng::Vec3 position;
    };

    // Authored.
    float raycastHeight = 50;
    float raycastDistance = 100;
    float navMeshSampleRadius = 5;
    // Layer names; empty means the water and everything that can hide it.
    std::vector<std::string> raycastLayers;

    void Awake() override;
    int GetDrinkPositions(Water* water, const std::vector<FamilyFollower*>& followers,
                          std::vector<DrinkPosition>& result);

  private:
    void CollectDrinkCandidates(Water* water);
    bool TryGetDrinkCandidate(Water* water, eng::Vec3 cell, eng::Vec3& candidate) const;
    int GetNearestDrinkCandidateIndex(eng::Vec3 point) const;

    PlayerEscortPosDistributor* distributor_ = nullptr;
    int layerMask_ = 0;
    std::vector<eng::Vec3> cells_;
    std::vector<eng::Vec3> candidates_;
};
