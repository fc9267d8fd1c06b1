#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

// Area masks: bit i set means area i may be crossed. At most kMaxAreas areas exist.
namespace nav {
inline constexpr int kMaxAreas = 16;
inline constexpr int kWalkableArea = 0;
inline constexpr int kNotWalkableArea = 1;
inline constexpr int kJumpArea = 2;
}  // namespace nav

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

// The result of a path calculation: the corners of the straight path from the start to the end
// (or to the point nearest the end that can be reached, for a partial path).
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vec3> corners;

    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    // Copies up to `size` corners into `results`; returns the number copied.
    int GetCornersNonAlloc(Vec3* results, int size) const;
    // Sum of the straight segments between the corners.
    float Length() const;
};

// The result of a sampling, ray or edge query. `hit` is false when nothing was found; then the
// position is the query point and the distance is infinite.
struct NavMeshHit {
    Vec3 position;
    Vec3 normal;
    float distance = 0.0f;
    int mask = 0;  // area mask bit of the polygon at `position`
    bool hit = false;
};

// Which mesh to query (by agent type) and which areas may be used.
struct NavMeshQueryFilter {
    int agentTypeID = 0;
    int areaMask = -1;
};

// One agent type: the size and climbing ability a navigation mesh is built for.
struct NavMeshBuildSettings {
    int agentTypeID = -1;  // -1: no such agent type
    std::string name;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;    // degrees
    float voxelSize = 0.0f;      // metres; 0 picks a third of the radius
    int tileSize = 0;            // voxels per tile side; 0 picks a default
    float minRegionArea = 2.0f;  // square metres; smaller islands are dropped
};

enum class OffMeshLinkType { LinkTypeManual = 0, LinkTypeDropDown = 1, LinkTypeJumpAcross = 2 };

// The off-mesh link an agent stands on: where it enters and where it leaves the link.
struct OffMeshLinkData {
    Vec3 startPos;
    Vec3 endPos;
    bool valid = false;
    bool activated = false;
    OffMeshLinkType linkType = OffMeshLinkType::LinkTypeManual;
    int linkId = -1;  // the id the link was built with (NavLinkDesc::userId)
};

}  // namespace eng
