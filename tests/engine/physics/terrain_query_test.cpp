// Ray, sphere-cast and sphere-overlap queries against a terrain, checked against the answers of
// Bullet's own heightfield path on the same world.
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <random>

#include "engine/physics/detail/queries.hpp"
#include "engine/physics/physics_system.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace eng::test {
namespace {

constexpr float kDistanceTolerance = 2e-3f;
constexpr float kPointTolerance = 1e-2f;
// Bullet's sweeps stop up to a millimetre short of contact (its conservative advancement), which
// stretches along a cast that meets the surface at a glancing angle.
constexpr float kSweepGap = 1e-3f;

btVector3 Bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Bullet's answers through its stock callbacks, which run its generic heightfield path.
struct Reference {
    static bool Ray(Vec3 from, Vec3 dir, float length, RaycastHit& hit) {
        const btVector3 a = Bt(from), b = Bt(from + dir * length);
        btCollisionWorld::ClosestRayResultCallback cb(a, b);
        PhysicsSystem::Get().world().rayTest(a, b, cb);
        if (!cb.hasHit()) return false;
        hit.distance = cb.m_closestHitFraction * length;
        hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
        hit.point = FromBt(cb.m_hitPointWorld);
        return true;
    }
    // The smallest signed gap between the shape and the terrain, when it is at most 0.
    static bool Contact(btConvexShape& shape, Vec3 center, float& gap) {
        struct Deepest : btCollisionWorld::ContactResultCallback {
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                if (cp.getDistance() < gap) gap = cp.getDistance();
                return 0;
            }
            float gap = 1e30f;
        } cb;
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
        PhysicsSystem::Get().world().contactTest(&probe, cb);
        gap = cb.gap;
        return cb.gap <= 0;
    }
    static bool Contact(Vec3 center, float radius, float& gap) {
        btSphereShape shape(radius);
        return Contact(shape, center, gap);
    }
    static bool Sweep(const btConvexShape& shape, Vec3 from, Vec3 dir, float length,
                      RaycastHit& hit) {
        const btVector3 a = Bt(from), b = Bt(from + dir * length);
        btCollisionWorld::ClosestConvexResultCallback cb(a, b);
        PhysicsSystem::Get().world().convexSweepTest(
            &shape, btTransform(btQuaternion::getIdentity(), a),
            btTransform(btQuaternion::getIdentity(), b), cb);
        if (!cb.hasHit()) return false;
        hit.distance = cb.m_closestHitFraction * length;
        hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
        hit.point = FromBt(cb.m_hitPointWorld);
        return true;
    }
    static bool Sweep(Vec3 from, float radius, Vec3 dir, float length, RaycastHit& hit) {
        btSphereShape shape(radius);
        return Sweep(shape, from, dir, length, hit);
    }
};

class TerrainQueryTest : public PhysicsTest {
  protected:
    // Hills of a few metres over a 32 x 32 metre grid of 33 samples a side.
    TerrainCollider* Hills(Vec3 position = {}, Vec3 euler = {}, Vec3 scale = {1, 1, 1},
                           int layer = 0) {
        auto* t = Make<TerrainCollider>("Hills", position, layer);
        t->transform()->SetEulerAngles(euler);
        t->transform()->SetLocalScale(scale);
        t->resolution = 33;
        t->size = {32, 4, 32};
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> bump(-0.1f, 0.1f);
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x)
                t->heights.push_back(0.5f + 0.3f * std::sin(x * 0.4f) * std::cos(z * 0.3f) +
                                     bump(rng));
        t->Refresh();
        Frames(1);
        return t;
    }

    // Rays match closely. A sweep that stops short by kSweepGap lands farther back along a
    // glancing cast, and near an edge or corner sees its contact turned by up to
    // sqrt(2 kSweepGap / radius).
    static void ExpectSameHit(const RaycastHit& ours, const RaycastHit& ref, Vec3 dir,
                              float sweepRadius, const char* what, int i) {
        float along = 0, turn = 0;
        if (sweepRadius > 0) {
            along = kSweepGap / std::max(0.05f, -Dot(ref.normal, dir));
            turn = std::sqrt(2.0f * kSweepGap / sweepRadius);
        }
        EXPECT_NEAR(ours.distance, ref.distance, kDistanceTolerance + along)
            << what << " query " << i;
        // In a valley touched on two faces at once either contact is right: the points then lie
        // as far apart as the normals turn the sphere's radius.
        const float apart = (ours.normal - ref.normal).Length();
        EXPECT_LT((ours.point - ref.point).Length(),
                  kPointTolerance + along + sweepRadius * (turn + apart))
            << what << " query " << i;
        EXPECT_GT(Dot(ours.normal, ref.normal), std::cos(0.1f + turn)) << what << " query " << i;
    }

    // A character controller's upright capsule (the sweep the controller makes), as far as it
    // starts clear of the terrain; true when it hit.
    static bool CompareCapsuleSweep(Vec3 origin, float radius, Vec3 dir, float length, int i) {
        btCapsuleShape shape(radius, 3.0f * radius);
        float gap = 0;
        if (Reference::Contact(shape, origin, gap) || gap < 1e-3f) return false;
        std::vector<detail::ShapeHit> hits;
        const btVector3 a = Bt(origin), b = Bt(origin + dir * length);
        detail::SweepQuery(
            PhysicsSystem::Get().world(), shape, btTransform(btQuaternion::getIdentity(), a),
            btTransform(btQuaternion::getIdentity(), b), detail::QueryFilter{}, false, hits);
        RaycastHit ref;
        const bool refHit = Reference::Sweep(shape, origin, dir, length, ref);
        if (hits.empty() != !refHit) {
            EXPECT_GT(hits.empty() ? ref.distance : hits[0].fraction * length,
                      length - kDistanceTolerance - kSweepGap / 0.05f)
                << "capsule query " << i;
            return false;
        }
        if (!refHit) return false;
        RaycastHit ours;
        ours.distance = hits[0].fraction * length;
        ours.point = FromBt(hits[0].point);
        ours.normal = FromBt(hits[0].normal);
        ExpectSameHit(ours, ref, dir, radius, "capsule", i);
        return true;
    }
};

struct Pose {
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
};

TEST_F(TerrainQueryTest, RandomQueriesMatchBullet) {
    for (const Pose& pose :
         {Pose{{0, 0, 0}, {}, {1, 1, 1}}, Pose{{-10, 2, 5}, {0, 37, 0}, {1, 1, 1}},
          Pose{{3, -1, -4}, {25, -120, 10}, {0.5f, 2, 1.5f}}}) {
        TerrainCollider* hills = Hills(pose.position, pose.euler, pose.scale);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> across(-4.0f, 36.0f), up(-1.0f, 6.0f),
            unit(-1.0f, 1.0f), reach(0.0f, 10.0f), size(0.02f, 2.5f);
        int sweeps = 0, overlaps = 0, rays = 0, capsules = 0;
        for (int i = 0; i < 600; ++i) {
            const Vec3 origin =
                hills->transform()->TransformPoint({across(rng), up(rng), across(rng)});
            Vec3 dir{unit(rng), unit(rng) - 0.4f, unit(rng)};
            dir = dir.Normalized();
            const float length = reach(rng), radius = size(rng);

            RaycastHit ours, ref;
            const bool rayHit = Physics::Raycast(origin, dir, ours, length);
            ASSERT_EQ(rayHit, Reference::Ray(origin, dir, length, ref)) << "ray query " << i;
            if (rayHit) ExpectSameHit(ours, ref, dir, 0, "ray", i), ++rays;

            float gap = 0;
            const bool touching = Reference::Contact(origin, radius, gap);
            if (std::fabs(gap) > 1e-3f) {  // clear of the touching threshold
                EXPECT_EQ(Physics::CheckSphere(origin, radius), touching) << "check " << i;
                EXPECT_EQ(Physics::OverlapSphere(origin, radius).size(), touching ? 1u : 0u);
                overlaps += touching;
            }
            if (touching || gap < 1e-3f) continue;  // casts leave out what they start in
            const bool sweepHit = Physics::SphereCast(origin, radius, dir, ours, length);
            const bool refHit = Reference::Sweep(origin, radius, dir, length, ref);
            if (sweepHit != refHit) {  // only a graze at the very end of the cast may differ
                const RaycastHit& h = sweepHit ? ours : ref;
                EXPECT_GT(h.distance, length - kDistanceTolerance -
                                          kSweepGap / std::max(0.05f, -Dot(h.normal, dir)))
                    << "sweep query " << i;
                continue;
            }
            if (sweepHit) ExpectSameHit(ours, ref, dir, radius, "sweep", i), ++sweeps;
            capsules += CompareCapsuleSweep(origin, radius, dir, length, i);
        }
        EXPECT_GT(capsules, 50);
        // The sample is hilly enough to exercise every kind of answer.
        EXPECT_GT(rays, 50);
        EXPECT_GT(sweeps, 50);
        EXPECT_GT(overlaps, 50);
        Object::DestroyImmediate(hills->gameObject());
        Frames(1);
    }
}

struct EdgeCase {
    const char* name;
    Vec3 origin;
    Vec3 dir;
    float length;
    float radius;
    bool rayOnFeature = false;  // the ray meets an edge or corner: either face's normal is right
};

// Hand-placed casts over a flat-topped ridge: starts under the surface, grazing cell edges and
// corners, leaving or missing the grid, a zero-length cast and a radius wider than the terrain.
TEST_F(TerrainQueryTest, EdgeCasesMatchBullet) {
    auto* t = Make<TerrainCollider>("Ridge", {0, 0, 0});
    t->resolution = 5;
    t->size = {8, 2, 8};  // cells of 2 x 2 metres
    t->heights = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    t->Refresh();
    Frames(1);
    const EdgeCase cases[] = {
        {"under the surface, cast up", {3, -1, 3}, {0, 1, 0}, 5, 0.3f},
        {"under the surface, cast sideways", {3, -0.8f, 3}, {1, 0, 0}, 6, 0.3f},
        {"along a cell edge", {4, 2.5f, -1}, {0, 0, 1}, 10, 0.5f},
        {"grazing the ridge's top", {-1, 2.5f, 4}, {1, 0, 0}, 10, 0.5f},
        {"down onto a shared corner", {2, 5, 2}, {0, -1, 0}, 10, 0.4f, true},
        {"down onto a cell diagonal", {3, 5, 3}, {0, -1, 0}, 10, 0.4f, true},
        {"slanting across corners", {-1, 3, -1}, Vec3{1, -0.4f, 1}.Normalized(), 12, 0.2f},
        {"beside the grid", {-3, 1, 4}, {0, -1, 0}, 5, 0.5f},
        {"from beside the grid inwards", {-3, 0.5f, 4}, {1, 0, 0}, 6, 0.2f},
        {"above, leaving the grid", {7.5f, 1.5f, 4}, {1, 0, 0}, 5, 0.2f},
        {"a radius wider than the terrain", {4, 30, 4}, {0, -1, 0}, 25, 20.0f},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit ours, ref;
        const bool ray = Physics::Raycast(c.origin, c.dir, ours, c.length);
        ASSERT_EQ(ray, Reference::Ray(c.origin, c.dir, c.length, ref));
        if (ray && c.rayOnFeature)
            EXPECT_NEAR(ours.distance, ref.distance, kDistanceTolerance);
        else if (ray)
            ExpectSameHit(ours, ref, c.dir, 0, c.name, 0);
        float gap = 0;
        const bool touching = Reference::Contact(c.origin, c.radius, gap);
        EXPECT_EQ(Physics::CheckSphere(c.origin, c.radius), touching);
        const bool sweep = Physics::SphereCast(c.origin, c.radius, c.dir, ours, c.length);
        ASSERT_EQ(sweep, !touching && Reference::Sweep(c.origin, c.radius, c.dir, c.length, ref));
        if (sweep) ExpectSameHit(ours, ref, c.dir, c.radius, c.name, 0);
        CompareCapsuleSweep(c.origin, c.radius, c.dir, c.length, 0);
    }
    // A controller's capsule walking into the ridge: onto its slope, over its top edge and past
    // its corner.
    for (Vec3 start : {Vec3{-0.5f, 1.0f, 4}, Vec3{0.5f, 2.6f, 4}, Vec3{0.5f, 2.6f, 6.2f}}) {
        SCOPED_TRACE(start.y + start.z);
        EXPECT_TRUE(CompareCapsuleSweep(start, 0.3f, {1, 0, 0}, 4, 0));
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::SphereCast({4, 3, 4}, 0.5f, {0, -1, 0}, hit, 0.0f));
    EXPECT_FALSE(Physics::SphereCast({4, 3, 4}, 0.5f, {0, 0, 0}, hit, 5.0f));
    EXPECT_FALSE(Physics::Raycast({4, 3, 4}, {0, -1, 0}, hit, 0.0f));
    // A cast started inside leaves the terrain out; the All form reports it at distance 0.
    EXPECT_FALSE(Physics::SphereCast({4, 2.2f, 4}, 0.5f, {0, -1, 0}, hit, 5.0f));
    const auto all = Physics::SphereCastAll({4, 2.2f, 4}, 0.5f, {0, -1, 0}, 5.0f);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].distance, 0.0f);
}

struct FilterCase {
    int layerMask;
    bool trigger;
    QueryTriggerInteraction interaction;
    bool hits;
};

TEST_F(TerrainQueryTest, MasksAndTriggerOptionsApply) {
    auto* t = Hills({}, {}, {1, 1, 1}, 8);
    const FilterCase cases[] = {
        {1 << 8, false, QueryTriggerInteraction::UseGlobal, true},
        {~(1 << 8), false, QueryTriggerInteraction::UseGlobal, false},
        {1 << 8, true, QueryTriggerInteraction::Collide, true},
        {1 << 8, true, QueryTriggerInteraction::Ignore, false},
        {1 << 8, true, QueryTriggerInteraction::UseGlobal, true},
    };
    for (const FilterCase& c : cases) {
        t->isTrigger = c.trigger;
        t->Refresh();
        RaycastHit hit;
        const Vec3 above{16, 6, 16}, down{0, -1, 0};
        EXPECT_EQ(Physics::Raycast(above, down, hit, 10, c.layerMask, c.interaction), c.hits);
        EXPECT_EQ(Physics::SphereCast(above, 0.5f, down, hit, 10, c.layerMask, c.interaction),
                  c.hits);
        float ground = 0;
        ASSERT_TRUE(t->SampleHeight(above, ground));
        EXPECT_EQ(Physics::CheckSphere({16, ground + 0.5f, 16}, 1.0f, c.layerMask, c.interaction),
                  c.hits);
        EXPECT_EQ(Physics::SphereCastAll(above, 0.5f, down, 10, c.layerMask, c.interaction).size(),
                  c.hits ? 1u : 0u);
    }
}

}  // namespace
}  // namespace eng::test
