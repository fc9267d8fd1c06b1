/*
 * Checks the physics queries (rays, shape casts, overlaps) against scenes whose distances can be
 * worked out by hand, and checks when edits to colliders become visible to them. Many cases hinge
 * on synchronisation: a query sees a moved or edited collider only after it has been re-read,
 * through a new frame phase, SyncTransforms or Refresh, while new colliders and those with a
 * Rigidbody are picked up by the next query. The last test compares the engine's ray results with
 * Bullet's for the same shapes.
 */
#include <array>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.hpp"
#include "engine/scene/layers.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace eng::test {
namespace {

using QTI = QueryTriggerInteraction;
using Names = std::vector<std::string>;

// Keeps the order of the hits, so comparing the names also checks the nearest-first sorting.
Names NamesOf(const std::vector<RaycastHit>& hits) {
    Names n;
    for (auto& h : hits)
        n.push_back(h.collider->GetName());
    return n;
}
// Takes a span so that only the filled part of a fixed buffer is read; an unfilled slot holds no
// collider to ask for a name.
Names NamesOf(std::span<Collider* const> cols) {
    Names n;
    for (Collider* c : cols)
        n.push_back(c->GetName());
    return n;
}

class PhysicsQueryTest : public PhysicsTest {};

TEST_F(PhysicsQueryTest, RaycastReportsTheNearestHit) {
    // The farther box is created first, so returning the first collider created would fail the
    // test.
    Box("Far", {0, 0, 10}, {2, 2, 2});
    auto* nearBox = Box("Near", {0, 0, 5}, {2, 2, 2});
    RaycastHit hit;
    // The direction has length 2, yet the distance must still be 4, from the origin to the face at
    // 5 - 1: distances are in world units, not multiples of the direction.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider, nearBox);
    EXPECT_EQ(hit.transform(), nearBox->transform());
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 3.9f));   // too short
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));         // no direction
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));        // wrong way
    EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {0, 0, -1}, hit, 2.0f));  // starts inside
}

TEST_F(PhysicsQueryTest, LayerMasksAndTriggerOptionsChooseWhatIsHit) {
    Box("Default", {0, 0, 6}, {2, 2, 2}, 0);
    Box("Ignored", {0, 0, 2}, {2, 2, 2}, 2);  // the "Ignore Raycast" layer
    Box("Layer8", {0, 0, 4}, {2, 2, 2}, 8);
    Box("Trigger", {0, 0, 3}, {1, 1, 0.2f}, 0, true);
    struct Case {
        int mask;
        QTI trigger;
        bool globalHitsTriggers;
        Names expected;
    };
    // Along the ray the near faces are Ignored at 1, Trigger at 2.9, Layer8 at 3 and Default at 5,
    // which gives the expected order. The global flag counts only with UseGlobal: Ignore leaves
    // the trigger out even when the flag is true, and Collide brings it in even when it is false.
    const Case cases[] = {
        {Physics::kDefaultRaycastLayers, QTI::UseGlobal, true, {"Trigger", "Layer8", "Default"}},
        {Physics::kDefaultRaycastLayers, QTI::UseGlobal, false, {"Layer8", "Default"}},
        {Physics::kDefaultRaycastLayers, QTI::Ignore, true, {"Layer8", "Default"}},
        {Physics::kDefaultRaycastLayers, QTI::Collide, false, {"Trigger", "Layer8", "Default"}},
        {Physics::kAllLayers, QTI::Ignore, true, {"Ignored", "Layer8", "Default"}},
        {1 << 8, QTI::Collide, true, {"Layer8"}},
        {1 << 0, QTI::Ignore, true, {"Default"}},
        {0, QTI::Collide, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mask " << c.mask << " trigger " << static_cast<int>(c.trigger)
                     << " global " << c.globalHitsTriggers);
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        EXPECT_EQ(NamesOf(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, c.mask, c.trigger)),
                  c.expected);
        RaycastHit hit;
        // The single ray must agree with the full list: a hit exactly when the list has entries,
        // and then its first one.
        const bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.trigger);
        ASSERT_EQ(any, !c.expected.empty());
        if (any) {
            EXPECT_EQ(hit.collider->GetName(), c.expected.front());
        }
        std::array<Collider*, 8> buf{};
        // The half extent of 3.5 about z = 4 spans 0.5 to 7.5 and touches all four boxes, so only
        // the mask and the trigger option decide what is found.
        int n = Physics::OverlapBoxNonAlloc({0, 0, 4}, {1.5f, 1.5f, 3.5f}, buf, Quat::Identity(),
                                            c.mask, c.trigger);
        Names overlapped = NamesOf(std::span<Collider* const>(buf.data(), static_cast<size_t>(n)));
        // Overlaps carry no distance order, so both lists are sorted before they are compared.
        std::sort(overlapped.begin(), overlapped.end());
        Names expectedSorted = c.expected;
        std::sort(expectedSorted.begin(), expectedSorted.end());
        EXPECT_EQ(overlapped, expectedSorted);
    }
}

TEST_F(PhysicsQueryTest, NonAllocQueriesNeverWritePastTheBuffer) {
    for (int i = 0; i < 5; ++i)
        Box("B" + std::to_string(i), {0, 0, 2.0f + 2.0f * i}, {1, 1, 1});
    // A distance of -7 cannot come from a real hit, so a slot that still holds it was not written.
    const RaycastHit sentinel{nullptr, {}, {}, -7.0f, -7};
    std::array<RaycastHit, 5> hits;
    hits.fill(sentinel);
    // Room for three: the three nearest, nearest first.
    const int n = Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, std::span(hits).first(3), 100);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(NamesOf({hits.begin(), hits.begin() + 3}), (Names{"B0", "B1", "B2"}));
    EXPECT_EQ(hits[3].distance, -7.0f);
    EXPECT_EQ(hits[4].collider, nullptr);
    // With no room at all the count is 0, although the same ray crosses five boxes, as the next
    // line shows.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, std::span<RaycastHit>(), 100), 0);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100).size(), 5u);

    hits.fill(sentinel);
    EXPECT_EQ(
        Physics::SphereCastNonAlloc({0, 0, 0}, 0.3f, {0, 0, 1}, std::span(hits).first(2), 100), 2);
    // The first slot past the span keeps the sentinel, though more boxes lie on the path than fit.
    EXPECT_EQ(hits[2].distance, -7.0f);
    hits.fill(sentinel);
    EXPECT_EQ(Physics::BoxCastNonAlloc({0, 0, 0}, {0.3f, 0.3f, 0.3f}, {0, 0, 1},
                                       std::span(hits).first(4), Quat::Identity(), 100),
              4);
    EXPECT_EQ(hits[4].distance, -7.0f);

    std::array<Collider*, 4> cols{};
    // The array's own address serves as a non-null value that no collider can have. It is only
    // compared and must not be dereferenced.
    Collider* marker = reinterpret_cast<Collider*>(&cols);
    cols.fill(marker);
    // Overlaps come in creation order.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 6}, 10.0f, std::span(cols).first(3)), 3);
    EXPECT_EQ(NamesOf(std::span<Collider* const>(cols.data(), 3)), (Names{"B0", "B1", "B2"}));
    EXPECT_EQ(cols[3], marker);
    // This box spans z = 5 to 7 and meets only B2, at 5.5 to 6.5; B1 ends at 4.5 and B3 begins at
    // 7.5.
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 6}, {1, 1, 1}, std::span(cols).first(3)), 1);
}

TEST_F(PhysicsQueryTest, ShapeCastsHitAtTheirSurfaceAndSkipStartingOverlapsOnlyWhenSingle) {
    auto* wall = Box("Wall", {0, 0, 5}, {4, 4, 1});  // near face at z = 4.5
    auto* around = Sphere("Around", {0, 0, 0}, 1.0f);
    RaycastHit hit;
    // The cast starts inside the sphere around the origin and must pass over it. The wall is
    // reached after 4.5 - 0.5 = 4 units of travel, so the distance is that of the sphere's centre,
    // while the point lies on the wall.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    auto all = Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 10);
    ASSERT_EQ(NamesOf(all), (Names{"Around", "Wall"}));
    // A collider overlapped at the start has no real contact, so it is reported at distance 0,
    // with the normal against the cast direction and a zero point.
    EXPECT_EQ(all[0].distance, 0.0f);
    EXPECT_NEAR(all[0].normal.z, -1.0f, 1e-6f);
    EXPECT_EQ(all[0].point, (Vec3{0, 0, 0}));

    // A box turned 45 degrees about y reaches the wall with its corner first.
    ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 1}, hit, Quat::Identity(),
                                 10, ~0, QTI::Ignore));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    ASSERT_TRUE(
        Physics::BoxCast({0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 1}, hit, Quat::Euler(0, 45, 0), 10));
    // Bullet rounds box edges by its collision margin (up to 0.04).
    EXPECT_NEAR(hit.distance, 4.5f - std::sqrt(0.5f), 0.02f);
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 3.9f));
    (void)around;
}

TEST_F(PhysicsQueryTest, OverlapsAndChecksFindTouchedColliders) {
    Sphere("Ball", {0, 0, 0}, 1.0f);
    Box("Turned", {20, 0, 0}, {2, 2, 2})->transform()->SetRotation(Quat::Euler(0, 45, 0));
    auto* capsule = Make<CapsuleCollider>("Capsule", {40, 0, 0});  // along x, from 38.5 to 41.5
    capsule->radius = 0.5f;
    capsule->height = 3.0f;
    capsule->direction = 0;
    // The rotation and the capsule's fields were set after the colliders were made and without a
    // Refresh, so this sync makes sure the queries see them.
    Physics::SyncTransforms();
    struct Case {
        Vec3 at;
        float radius;
        const char* touches;  // nullptr: nothing
    };
    // The cases come in pairs just inside and just outside a surface: at y = 1.4 a radius of 0.5
    // reaches down to 0.9 and touches the ball of radius 1, at 1.6 it stops at 1.1. Two spheres
    // lie wholly inside a solid, which also counts as touching.
    const Case cases[] = {
        {{0, 1.4f, 0}, 0.5f, "Ball"},     {{0, 1.6f, 0}, 0.5f, nullptr},
        {{3, 0, 0}, 2.1f, "Ball"},        {{3, 0, 0}, 1.9f, nullptr},
        {{21.45f, 0, 0}, 0.1f, "Turned"}, {{21.6f, 0, 0}, 0.1f, nullptr},  // corner at 21.414
        {{20, 0, 0}, 0.1f, "Turned"},     {{41.6f, 0, 0}, 0.2f, "Capsule"},
        {{42.1f, 0, 0}, 0.2f, nullptr},   {{40, 0.6f, 0}, 0.2f, "Capsule"},
        {{40, 0.8f, 0}, 0.2f, nullptr},   {{40, 0, 0}, 0.1f, "Capsule"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << " " << c.at.y << " r " << c.radius);
        EXPECT_EQ(Physics::CheckSphere(c.at, c.radius), c.touches != nullptr);
        auto found = Physics::OverlapSphere(c.at, c.radius);
        ASSERT_EQ(found.size(), c.touches ? 1u : 0u);
        if (c.touches) {
            EXPECT_EQ(found[0]->GetName(), c.touches);
        }
    }
    // The arguments are half extents: the box's underside is at 0.9 here and at 1.1 on the next
    // line, with the ball's top at 1.
    EXPECT_TRUE(Physics::CheckBox({0, 1.9f, 0}, {1, 1, 1}));
    EXPECT_FALSE(Physics::CheckBox({0, 2.1f, 0}, {1, 1, 1}));
}

TEST_F(PhysicsQueryTest, MovedAndEditedCollidersAreSeenAfterTheNextSync) {
    auto* box = Box("Box", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box->transform()->SetPosition({0, 0, 8});
    Frames(1);  // a new frame phase re-reads every collider
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    box->transform()->SetPosition({0, 0, 6});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);

    // Fields set right after adding a collider count for the next query.
    auto* fresh = Make<BoxCollider>("Fresh", {0, 0, 3});
    fresh->size = {1, 1, 3};
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, fresh);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);

    // Disabling a component and deactivating an object both take effect on the very next query,
    // with no sync in between.
    fresh->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, box);
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// Moves reach the colliders below the moved transform, however deep; colliders that did not move
// are not re-read, so a shape edited in place waits for Refresh (or a full sync).
TEST_F(PhysicsQueryTest, ASyncReReadsTheCollidersBelowMovedTransformsOnly) {
    // Three levels deep, so that moving the root has to reach a collider that is not its direct
    // child.
    GameObject* root = GameObject::Create("Root");
    GameObject* middle = GameObject::Create("Middle", root->transform());
    auto* deep = Make<BoxCollider>("Deep", {});
    deep->transform()->SetParent(middle->transform(), false);
    auto* first = Box("First", {0, 10, 5}, {1, 1, 1});
    // A second collider on the same object; its radius of 0.5 puts its front at the same distance
    // as the box's, so the box has to be disabled below for the hit to be the sphere's.
    auto* second = first->gameObject()->AddComponent<SphereCollider>();
    second->radius = 0.5f;
    auto* still = Box("Still", {0, 20, 5}, {1, 1, 1});
    // Without this the colliders would still count as new and be read in full at the next query,
    // which would hide the difference the test looks for.
    FixedSteps(1);            // a sync: none of them is new any more
    still->size = {1, 1, 3};  // edited in place, not moved

    struct Case {
        const char* name;
        Vec3 origin;
        float distance;  // -1: no hit
    };
    auto expectHits = [](std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            RaycastHit hit;
            const bool found = Physics::Raycast(c.origin, {0, 0, 1}, hit, 50.0f);
            // ASSERT_EQ leaves only the lambda, so a failure here skips the remaining cases of
            // this call and the test itself goes on.
            ASSERT_EQ(found, c.distance >= 0) << c.name;
            if (found) EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        }
    };
    root->transform()->SetPosition({30, 0, 10});  // the grandchild follows
    first->SetEnabled(false);                     // leaves the sphere alone on the object
    first->transform()->SetPosition({0, 10, 8});
    Frames(1);
    expectHits({{"deep under the moved root", {30, 0, 0}, 9.5f},
                {"the old place of the root", {0, 0, 0}, -1},
                {"the other collider of a moved object", {0, 10, 0}, 7.5f},
                {"an unmoved collider keeps its built shape", {0, 20, 0}, 4.5f}});
    // The edited size of 3 moves the near face from 4.5 to 5 - 1.5 = 3.5, but only now, as the
    // object never moved.
    still->Refresh();
    expectHits({{"a refreshed shape", {0, 20, 0}, 3.5f}});

    // A transform destroyed after it moved leaves the change list with it.
    middle->transform()->SetLocalPosition({0, 0, 5});
    // The destroy comes between the move and the next sync, so that sync must not meet the dead
    // transform. The deep collider goes with its parent, and the ray at x = 30 finds nothing.
    Object::DestroyImmediate(middle);
    Frames(1);
    expectHits({{"a destroyed subtree", {30, 0, 0}, -1}});
}

TEST_F(PhysicsQueryTest, ScaleAndRotationShapeTheCollider) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalScale({2, 2, 2});
    parent->transform()->SetPosition({0, 0, 10});
    auto* child = Make<SphereCollider>("Child", {});
    child->transform()->SetParent(parent->transform(), false);
    // In world space the centre is at 10 - 1 * 2 = 8, so the front of the sphere is at 8 - 1 = 7.
    // After the half turn the centre is at 12 and the front at 11.
    child->center = {0, 0, -1};  // 2 units towards the origin once scaled
    child->radius = 0.5f;        // radius 1 once scaled
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
    parent->transform()->SetRotation(Quat::Euler(0, 180, 0));  // the centre swings behind
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 11.0f, 1e-3f);
}

TEST_F(PhysicsQueryTest, MeshAndTerrainCollidersAreHit) {
    auto* mesh = Make<MeshCollider>("Mesh", {0, 0, 0});
    // Two parallel triangles, at z = 4 and z = 6, wound the same way. The rays below reach them
    // from opposite sides, so both faces of a triangle have to be hit.
    mesh->SetMesh({{-1, 0, 4}, {1, 0, 4}, {0, 2, 4}, {-1, 0, 6}, {1, 0, 6}, {0, 2, 6}},
                  {0, 1, 2, 3, 4, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_EQ(hit.triangleIndex, 0);
    EXPECT_EQ(Physics::RaycastAll({0, 0.5f, 0}, {0, 0, 1}).size(), 1u);  // one hit per collider
    // Coming from behind, the ray meets the triangle at z = 6 first, hence index 1.
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.triangleIndex, 1);

    // A 3 x 3 terrain 10 wide at x 20..30, its middle sample raised to 4.
    auto* terrain = Make<TerrainCollider>("Terrain", {20, 0, 0});
    terrain->resolution = 3;
    terrain->size = {10, 8, 10};
    // Heights are fractions of size.y: 0.5 * 8 = 4 at the middle sample. A resolution of 3 needs 3
    // * 3 = 9 of them.
    terrain->heights = {0, 0, 0, 0, 0.5f, 0, 0, 0, 0};
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({25, 10, 5}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, terrain);
    EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f);
    EXPECT_GT(hit.normal.y, 0.5f);
    // These points lie between the samples, where the height depends on how a cell is
    // interpolated, so SampleHeight and the collision shape must do it in the same way.
    for (Vec3 p : {Vec3{21, 10, 1}, Vec3{24, 10, 3}, Vec3{28, 10, 7.5f}, Vec3{26, 10, 2}}) {
        float h = 0;
        ASSERT_TRUE(terrain->SampleHeight(p, h));
        ASSERT_TRUE(Physics::Raycast(p, {0, -1, 0}, hit));
        EXPECT_NEAR(hit.point.y, h, 1e-3f) << p.x << " " << p.z;
    }
    float h = 0;
    // x = 19 is outside the terrain's 20 to 30, so no height can be given.
    EXPECT_FALSE(terrain->SampleHeight({19, 0, 5}, h));
}

TEST_F(PhysicsQueryTest, RigidbodyCollidersAreReadBeforeEveryQuery) {
    auto* moving = Sphere("Moving", {0, 0, 5}, 0.5f);
    moving->gameObject()->AddComponent<Rigidbody>();
    auto* still = Sphere("Still", {5, 0, 5}, 0.5f);
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit));  // syncs everything for this phase
    // Both spheres move by the same amount in the same phase, so the Rigidbody is the only
    // difference between them.
    moving->transform()->SetPosition({0, 0, 8});
    still->transform()->SetPosition({5, 0, 8});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);  // static: re-read in the next frame phase
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
}

TEST_F(PhysicsQueryTest, AuthoredSettingsLastUntilTheEngineResets) {
    Layers::SetName(8, "Item");
    Layers::SetName(9, "Player");
    LogCapture log;
    // The first pair is valid; the second names an unknown layer and the third entry is not a
    // pair. The two bad entries log one error each and do not stop the valid one from being
    // applied, in both directions.
    Physics::ApplySettings({{"queriesHitTriggers", false},
                            {"ignoreLayerCollisions", {{"Item", "Player"}, {"Item", "Nope"}, 3}}});
    EXPECT_FALSE(Physics::queriesHitTriggers());
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_EQ(log.CountOfType(LogType::Error), 2);
    FrameLoop::Reset();
    EXPECT_TRUE(Physics::queriesHitTriggers());
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    // Layer names are put back separately, so that the two set above do not reach later tests.
    Layers::ResetToDefaults();
}

// The closed-form ray tests agree with Bullet's own narrowphase (Collider::Raycast).
TEST_F(PhysicsQueryTest, PrimitiveRaysAgreeWithBullet) {
    auto* box = Box("Box", {0, 0, 0}, {1, 2, 3});
    auto* sphere = Sphere("Sphere", {0, 0, 0}, 1.2f);
    auto* capsule = Make<CapsuleCollider>("Capsule", {0, 0, 0});
    capsule->radius = 0.6f;
    capsule->height = 3.0f;
    capsule->direction = 0;
    const Quat turn = Quat::Euler(20, 35, 50);
    // A fixed seed gives the same rays on every run, so the counts checked below do not vary.
    Random rnd(7);
    for (Collider* c : std::initializer_list<Collider*>{box, sphere, capsule}) {
        SCOPED_TRACE(c->GetName());
        // All three shapes sit at the same place and Physics::Raycast sees every enabled collider,
        // whereas Collider::Raycast asks just one. The others are switched off so that both answer
        // for the same shape.
        for (Collider* other : std::initializer_list<Collider*>{box, sphere, capsule})
            other->SetEnabled(other == c);
        c->transform()->SetPositionAndRotation({1, 2, 3}, turn);
        Physics::SyncTransforms();
        int agree = 0, both = 0;
        for (int i = 0; i < 300; ++i) {
            // Origins lie 5 units from the centre, outside every shape (the box's corners reach
            // about 1.87). Targets fall within 1.5 units, so some rays miss and the misses are
            // compared too.
            Vec3 origin = Vec3{1, 2, 3} + rnd.InsideUnitSphere().Normalized() * 5.0f;
            Vec3 target = Vec3{1, 2, 3} + rnd.InsideUnitSphere() * 1.5f;
            Vec3 dir = (target - origin).Normalized();
            RaycastHit mine, bullet;
            bool a = Physics::Raycast(origin, dir, mine, 20.0f);
            bool b = c->Raycast(origin, dir, bullet, 20.0f);
            agree += a == b;
            if (a && b) {
                ++both;
                // Bullet's convex cast stops within about 0.01 of the surface, farther along
                // grazing rays, and rounds box edges by its margin.
                const float facing = -Dot(mine.normal, dir);
                EXPECT_NEAR(mine.distance, bullet.distance, 0.012f / std::max(facing, 0.2f))
                    << facing;
                EXPECT_GT(facing, 0.0f);
                EXPECT_NEAR(mine.normal.Length(), 1.0f, 1e-4f);
                if (c != box) {  // Bullet's box normals turn round its rounded edges
                    // A dot product of 0.95 allows the normals to differ by about 18 degrees.
                    EXPECT_GT(Dot(mine.normal, bullet.normal), 0.95f);
                }
            }
        }
        // At most 6 of the 300 rays may disagree on whether they hit.
        EXPECT_GE(agree, 294);  // only grazing rays past Bullet's rounded edges may differ
        // Two misses also count as agreement, so enough real hits are required for the comparison
        // to mean something.
        EXPECT_GT(both, 100);
        // Rays that start inside hit nothing.
        EXPECT_FALSE(Physics::Raycast({1, 2, 3}, {0, 1, 0}));
    }
}

}  // namespace
}  // namespace eng::test
