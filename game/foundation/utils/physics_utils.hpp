#pragma once

#include <array>
#include <functional>

#include "engine/core/math.hpp"
#include "engine/physics/physics_types.hpp"

namespace Tolmek {

// Attaches a point or a box to the nearest collider along an axis through an origin. Each query
// looks at most kHitBufferSize hits (one fixed buffer, no allocation per query); more contacts
// along the cast are not seen. Main thread only.
class PhysicsUtils {
  public:
    using HitPredicate = std::function<bool(const eng::RaycastHit&)>;

    struct AttachResult {
        bool found = false;
        eng::Vec3 position{};
        eng::RaycastHit hit{};
    };

    // The cast covers origin ± maxDistance / 2 along the normalised axis, hitting colliders on
    // layerMask. Found: the contact point of the accepted hit nearest to origin (the earlier in
    // cast order on equal distance). Not found: (false, origin, empty hit).
    static AttachResult AttachPoint(eng::Vec3 origin, eng::Vec3 axis, float maxDistance,
                                    int layerMask, const HitPredicate& hitPredicate = {});
    // Sweeps a box of half sizes `extents` turned by `orientation` over the same span. Found:
    // the box centre at contact with the accepted hit nearest to origin.
    static AttachResult AttachBox(eng::Vec3 origin, eng::Vec3 extents, eng::Quat orientation,
                                  eng::Vec3 direction, float maxDistance, int layerMask,
                                  const HitPredicate& hitPredicate = {});

    static constexpr int kHitBufferSize = 8;

  private:
    using HitBuffer = std::array<eng::RaycastHit, kHitBufferSize>;
    enum class CastShape { Ray, Box };
    struct Cast {
        CastShape shape = CastShape::Ray;
        eng::Vec3 extents{};
        eng::Quat orientation{};
    };
    static AttachResult Attach(const Cast& cast, eng::Vec3 origin, eng::Vec3 axis,
                               float maxDistance, int layerMask, const HitPredicate& hitPredicate);
    // The accepted hit nearest to origin among the first `count` entries, clearing the buffer.
    static bool Nearest(HitBuffer& buffer, int count, eng::Vec3 origin,
                        const HitPredicate& hitPredicate, eng::RaycastHit& held);
};

}  // namespace Tolmek
