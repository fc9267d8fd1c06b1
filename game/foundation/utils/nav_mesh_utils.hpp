#pragma once

#include <functional>

#include "engine/core/math.hpp"
#include "engine/nav/nav_types.hpp"

// Navigation-mesh queries built on the engine's sampling.
class NavMeshUtils {
  public:
    // Asks for the nearest mesh point within `radius` in the areas of `areaMask`.
    using Sampler =
        std::function<bool(eng::Vec3 position, float radius, int areaMask, eng::NavMeshHit& hit)>;

    // The nearest mesh point to sourcePosition within a growing radius: maxIterations tries from
    // minDistance to maxDistance in equal steps (only minDistance for one try), stopping at the
    // first success. A zero area mask, a negative or undefined distance or zero iterations are
    // logged as invalid; those, a negative iteration count and a miss all clear the hit and give
    // false.
    static bool SamplePositionIterative(eng::Vec3 sourcePosition, eng::NavMeshHit& hit,
                                        float minDistance, float maxDistance, int maxIterations,
                                        int areaMask);
    // The same over another sampling query (for instance one agent type's mesh).
    static bool SamplePositionIterative(eng::Vec3 sourcePosition, eng::NavMeshHit& hit,
                                        float minDistance, float maxDistance, int maxIterations,
                                        int areaMask, const Sampler& sample);

    static constexpr const char* kInvalidArgsText = "SamplePositionIterative(). Invalid args";
};
