#include "game/foundation/utils/physics_utils.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/game_object.hpp"
#include "tests/support/engine_fixture.hpp"

using eng::BoxCollider;
using eng::Collider;
using eng::Quat;
using eng::RaycastHit;
using eng::Vec3;
using Tolmek::PhysicsUtils;

namespace {

constexpr int kAll = eng::Physics::kAllLayers;
const Vec3 kDown{0, -1, 0};

class PhysicsUtilsTest : public EngineTest {
  protected:
    static BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, int layer = 0) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->SetLayer(layer);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->Refresh();
        return box;
    }
    // A thin 4 x 4 plate whose top face is at y = top, centred on x.
    static BoxCollider* Plate(const std::string& name, float top, int layer = 0, float x = 0) {
        return Box(name, {x, top - 0.05f, 0}, {4, 0.1f, 4}, layer);
    }
    static void ExpectNear(Vec3 actual, Vec3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
        EXPECT_NEAR(actual.z, expected.z, 1e-3f);
    }
    static auto Rejecting(const Collider* rejected) {
        return [rejected](const RaycastHit& h) { return h.collider != rejected; };
    }
};

// The cast spans origin +/- maxDistance / 2; the contact nearest to the origin wins even when
// another collider is met first along the cast.
TEST_F(PhysicsUtilsTest, AttachPointTakesTheContactNearestToTheOrigin) {
    BoxCollider* above = Plate("Above", 1.6f);
    BoxCollider* below = Plate("Below", -0.4f);
    auto [found, position, hit] = PhysicsUtils::AttachPoint({0, 0, 0}, kDown * 3, 6, kAll);
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider, below);
    ExpectNear(position, {0, -0.4f, 0});
    ExpectNear(hit.point, position);

    auto rejectBelow = PhysicsUtils::AttachPoint({0, 0, 0}, kDown, 6, kAll, Rejecting(below));
    ASSERT_TRUE(rejectBelow.found);
    EXPECT_EQ(rejectBelow.hit.collider, above);
    ExpectNear(rejectBelow.position, {0, 1.6f, 0});

    auto none = PhysicsUtils::AttachPoint({0, 0, 0}, kDown, 6, kAll,
                                          [](const RaycastHit&) { return false; });
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.position, Vec3(0, 0, 0));
    EXPECT_EQ(none.hit.collider, nullptr);
}

// A plate 0.1 m thick, its top face 2.5 m below the origin.
TEST_F(PhysicsUtilsTest, AttachPointMissesOutsideTheSpanLayersAndDirection) {
    Plate("Floor", -2.5f, 8);
    const Vec3 origin{0, 0, 0};
    struct Case {
        const char* what;
        Vec3 axis;
        float maxDistance;
        int layerMask;
        bool found;
        float y;
    } cases[] = {
        {"within the span", kDown, 6, kAll, true, -2.5f},
        {"upwards: the cast meets the bottom face", {0, 1, 0}, 6, kAll, true, -2.6f},
        {"beyond half the distance", kDown, 4, kAll, false, 0},
        {"layer left out of the mask", kDown, 6, kAll & ~(1 << 8), false, 0},
        {"only the plate's layer", kDown, 6, 1 << 8, true, -2.5f},
        {"zero axis", {0, 0, 0}, 6, kAll, false, 0},
        {"negative distance", kDown, -6, kAll, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = PhysicsUtils::AttachPoint(origin, c.axis, c.maxDistance, c.layerMask);
        EXPECT_EQ(r.found, c.found);
        if (c.found)
            ExpectNear(r.position, {0, c.y, 0});
        else
            EXPECT_EQ(r.position, origin);
    }
}

// Two colliders with the same contact: the earlier in the cast's order is kept.
TEST_F(PhysicsUtilsTest, AttachPointKeepsTheEarlierOfEqualContacts) {
    BoxCollider* first = Plate("First", 0);
    BoxCollider* second = Plate("Second", 0);
    auto r = PhysicsUtils::AttachPoint({0, 1, 0}, kDown, 4, kAll);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.hit.collider, first);
    auto other = PhysicsUtils::AttachPoint({0, 1, 0}, kDown, 4, kAll, Rejecting(first));
    ASSERT_TRUE(other.found);
    EXPECT_EQ(other.hit.collider, second);
}

// Only the first eight hits along the cast are looked at.
TEST_F(PhysicsUtilsTest, AttachPointSeesAtMostEightHits) {
    for (int i = 0; i < 10; ++i)
        Plate("Plate" + std::to_string(i), 9.0f - static_cast<float>(i) - 0.5f);
    // The cast runs down from y 10; plates at 8.5 ... 1.5 are seen, 0.5 and -0.5 are not.
    auto r = PhysicsUtils::AttachPoint({0, 0, 0}, kDown, 20, kAll);
    ASSERT_TRUE(r.found);
    ExpectNear(r.position, {0, 1.5f, 0});
}

// A predicate may run its own attach query without disturbing the one it belongs to.
TEST_F(PhysicsUtilsTest, NestedQueryInAPredicateLeavesTheOuterScanIntact) {
    BoxCollider* near = Plate("Near", -0.5f);
    Plate("Far", -2.5f);
    Box("Wall", {3, 0, 0}, {1, 4, 4});
    int nested = 0;
    auto r = PhysicsUtils::AttachPoint({0, 0, 0}, kDown, 8, kAll, [&](const RaycastHit& h) {
        auto sideways = PhysicsUtils::AttachPoint({0, 0, 0}, {1, 0, 0}, 8, kAll);
        nested += sideways.found ? 1 : 0;
        return h.collider != near;
    });
    ASSERT_TRUE(r.found);
    ExpectNear(r.position, {0, -2.5f, 0});
    EXPECT_EQ(nested, 2);
}

// Each case has its own plate, far enough from the others that no cast meets two.
TEST_F(PhysicsUtilsTest, AttachBoxRestsTheBoxOnTheNearestCollider) {
    const Vec3 cube{0.5f, 0.5f, 0.5f};
    const Quat onEnd = Quat::AngleAxis(90, {0, 0, 1});
    Plate("Floor", 0.0f, 0, 0);
    Plate("Ledge", 0.5f, 0, 10);
    Plate("Low", -3.0f, 0, 20);
    struct Case {
        const char* what;
        Vec3 origin, extents;
        Quat orientation;
        float maxDistance;
        bool found;
        Vec3 position;
        float distance;
    } cases[] = {
        // Down from y 6: the cube's bottom meets the floor with its centre at y 0.5.
        {"cube onto the floor", {0, 3, 0}, cube, Quat::Identity(), 6, true, {0, 0.5f, 0}, 5.5f},
        // A hit at distance 2 with maxDistance 6 puts the centre at origin - axis * 1.
        {"hit at distance 2", {10, 0, 0}, cube, Quat::Identity(), 6, true, {10, 1, 0}, 2},
        // Turned on end, the 2 m long box rests with its centre 1 m above the plate.
        {"box on end", {20, -1, 0}, {1, 0.25f, 0.25f}, onEnd, 3, true, {20, -2, 0}, 2.5f},
        {"nothing below", {5, 0, 0}, cube, Quat::Identity(), 8, false, {5, 0, 0}, 0},
        {"plate out of reach", {10, 4, 0}, cube, Quat::Identity(), 4, false, {10, 4, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r =
            PhysicsUtils::AttachBox(c.origin, c.extents, c.orientation, kDown, c.maxDistance, kAll);
        ASSERT_EQ(r.found, c.found);
        if (!c.found) {
            EXPECT_EQ(r.position, c.origin);
            EXPECT_EQ(r.hit.collider, nullptr);
            continue;
        }
        ExpectNear(r.position, c.position);
        EXPECT_NEAR(r.hit.distance, c.distance, 1e-3f);
    }
    auto masked = PhysicsUtils::AttachBox({0, 3, 0}, cube, Quat::Identity(), kDown, 6, 1 << 9);
    EXPECT_FALSE(masked.found);
}

}  // namespace
