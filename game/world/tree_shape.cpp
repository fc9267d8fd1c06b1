/*
 * Sizes a tree once, on waking, from its height, trunk radius and crown size. The lengths are
 * checked before anything is touched, then the three parts are placed and the collider is fitted
 * to the trunk.
 */
#include "game/world/tree_shape.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"

namespace {

// The crowns' proportions: the upper crown is 0.8 of its width high and sits 0.3 of its width
// above the trunk's top; the lower one is 0.7 of its size, a quarter out to one side.
constexpr float kCrownHeight = 0.8f;
constexpr float kCrownRise = 0.3f;
constexpr float kSecondCrown = 0.7f;
// Measured down from the trunk's top, as a share of the crown size.
constexpr float kSecondCrownDrop = 0.1f;
constexpr float kSecondCrownX = 0.25f;
constexpr float kSecondCrownZ = -0.2f;

bool Positive(float v) {
    // Infinity would pass the comparison alone, so finiteness is tested too.
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

void TreeShape::Awake() {
    eng::Transform* self = gameObject()->transform();
    if (!Positive(height) || !Positive(trunkRadius) || !Positive(crownSize)) {
        eng::Log::Error(self->Path() +
                        ": TreeShape needs a positive height, trunkRadius and crownSize; the "
                        "tree keeps its authored shape");
        return;
    }
    auto place = [&](const char* part, eng::Vec3 position, eng::Vec3 scale, bool crown) {
        eng::Transform* t = self->Find(part);
        if (!t) {
            eng::Log::Error(self->Path() + ": TreeShape has no part '" + part + "'");
            return;
        }
        t->SetLocalPosition(position);
        t->SetLocalScale(scale);
        if (auto* r = t->gameObject()->GetComponent<eng::render::PrimitiveRenderer>(); r && crown)
            r->material.color = crownColor;
    };
    const float h = height, c = crownSize;
    // The part is centred halfway up, so its foot rests on the origin: height 10 and radius 0.8
    // give a centre at 5 and a scale of 1.6, 5, 1.6.
    place("Trunk", {0, h * 0.5f, 0}, {2 * trunkRadius, h * 0.5f, 2 * trunkRadius}, false);
    // With crown size 6 on that trunk, the crown's centre is at 10 + 1.8 = 11.8 and its vertical
    // scale is 4.8.
    place("Crown", {0, h + kCrownRise * c, 0}, {c, kCrownHeight * c, c}, true);
    place("Crown2", {kSecondCrownX * c, h - kSecondCrownDrop * c, kSecondCrownZ * c},
          {kSecondCrown * c, kSecondCrown * c, kSecondCrown * c}, true);
    // The collider is optional and leaves the crowns out.
    if (auto* collider = gameObject()->GetComponent<eng::CapsuleCollider>()) {
        collider->radius = trunkRadius;
        collider->height = h;
        collider->center = {0, h * 0.5f, 0};
    }
}
