/*
 * Searches for a navigation-mesh point by repeating one sampling query over a stepped radius until
 * it succeeds. The first overload supplies the engine's mesh query as the sampler and hands over
 * to the second, which checks the arguments and runs the loop.
 */
#include "game/foundation/utils/nav_mesh_utils.hpp"

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"

using eng::NavMeshHit;
using eng::Vec3;

bool NavMeshUtils::SamplePositionIterative(Vec3 sourcePosition, NavMeshHit& hit, float minDistance,
                                           float maxDistance, int maxIterations, int areaMask) {
    static const Sampler navMesh = [](Vec3 position, float radius, int mask, NavMeshHit& h) {
        return eng::NavMesh::SamplePosition(position, radius, mask, h);
    };
    return SamplePositionIterative(sourcePosition, hit, minDistance, maxDistance, maxIterations,
                                   areaMask, navMesh);
}

bool NavMeshUtils::SamplePositionIterative(Vec3 sourcePosition, NavMeshHit& hit, float minDistance,
                                           float maxDistance, int maxIterations, int areaMask,
                                           const Sampler& sample) {
    // NaN distances fail both comparisons and count as invalid, like negative ones.
    const bool validDistances = minDistance >= 0.0f && maxDistance >= 0.0f;
    if (areaMask == 0 || !validDistances || maxIterations == 0 || !sample) {
        eng::Log::Error(kInvalidArgsText);
        hit = NavMeshHit{};
        return false;
    }
    if (maxIterations > 0) {
        // Dividing by one less than the number of tries puts the last try on maxDistance: 1 to 5
        // in 3 tries gives a step of 2 and radii 1, 3 and 5. A single try would divide by zero,
        // hence the separate case.
        const float step =
            maxIterations == 1 ? 0.0f : (maxDistance - minDistance) / (maxIterations - 1);
        for (int i = 0; i < maxIterations; ++i) {
            // A fresh hit for each try keeps anything a failed sample wrote out of the caller's
            // hit.
            NavMeshHit tried;
            if (sample(sourcePosition, minDistance + step * static_cast<float>(i), areaMask,
                       tried)) {
                hit = tried;
                return true;
            }
        }
    }
    hit = NavMeshHit{};
    return false;
}
