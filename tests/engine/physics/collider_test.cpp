/*
 * Checks how colliders get from authored values into the physics world and back out as triangles
 * and bounds. Objects are made either from JSON through the scene loader or directly with the
 * fixture's helpers, and are then judged by rays, by isInWorld and by the captured log. A collider
 * with unusable data or a non-finite transform stays out of the world and reports it once, and
 * joins when the data is repaired. Tests that move an object call SyncTransforms before reading
 * the world, because the stored shape follows the transform at a sync.
 */
#include <string>
#include <vector>

#include "engine/physics/register.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/scene_loader.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace eng::test {
namespace {

class PhysicsColliderTest : public PhysicsTest {
  protected:
    // The loader finds components by their type name, so the types are registered before a test
    // loads anything.
    void SetUp() override { RegisterPhysicsComponents(); }
    // Puts a single component on an object without a parent at z 5, so a ray from the origin along
    // +z meets an uncentred shape's middle at distance 5.
    static GameObject* Load(const std::string& name, const Json& component) {
        Json obj = {
            {"name", name}, {"position", {0, 0, 5}}, {"components", Json::array({component})}};
        return SceneLoader::CreateObject(obj, nullptr, nullptr, "test.json");
    }
};

TEST_F(PhysicsColliderTest, AuthoredCollidersLoadFromSceneJson) {
    struct Case {
        Json component;
        float distance;  // of a ray from the origin along +z
    };
    // The distances are 5 less what the shape extends towards the origin. The box centre moves to
    // z 4 and its half size is 1, giving 3; the sphere gives 5 - 1.5 = 3.5; the capsule of height
    // 4 lies along z, giving 5 - 2 = 3; the flat triangle gives 5. A distance of -1 means that no
    // hit is expected, for the trigger and the disabled box.
    const Case cases[] = {
        {{{"type", "BoxCollider"}, {"fields", {{"size", {2, 2, 2}}, {"center", {0, 0, -1}}}}},
         3.0f},
        {{{"type", "SphereCollider"}, {"fields", {{"radius", 1.5}}}}, 3.5f},
        {{{"type", "CapsuleCollider"},
          {"fields", {{"radius", 0.5}, {"height", 4}, {"direction", 2}}}},
         3.0f},
        {{{"type", "MeshCollider"},
          {"fields",
           {{"vertices", {{-1, -1, 0}, {1, -1, 0}, {0, 2, 0}}}, {"triangles", {0, 1, 2}}}}},
         5.0f},
        {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}, -1.0f},
        {{{"type", "BoxCollider"}, {"enabled", false}}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component.dump());
        LogCapture log;
        GameObject* go = Load("Thing", c.component);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(log.CountOfType(LogType::Error), 0);
        RaycastHit hit;
        const bool any =
            Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~0, QueryTriggerInteraction::Ignore);
        EXPECT_EQ(any, c.distance >= 0);
        if (any) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
        // All cases share one position, so a collider left behind would answer the next case's
        // ray.
        Object::DestroyImmediate(go);
    }

    GameObject* player = Load("Player", {{"type", "CharacterController"},
                                         {"fields",
                                          {{"radius", 0.2},
                                           {"height", 1},
                                           {"stepOffset", 0.1},
                                           {"slopeLimit", 30},
                                           {"skinWidth", 0.01}}}});
    auto* cc = player->GetComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_FLOAT_EQ(cc->slopeLimit, 30.0f);
    EXPECT_FLOAT_EQ(cc->skinWidth, 0.01f);
}

TEST_F(PhysicsColliderTest, BadShapeValuesAreErrorsNamingTheObject) {
    struct Case {
        Json component;
        const char* problem;
        // Bad dimensions or a bad direction are reported but the collider still takes part; mesh
        // or terrain data that gives no usable surface keeps it out.
        bool staysInWorld;
    };
    // Each case breaks one rule so that exactly one error is due. In "index 5 at 2", the 2 is the
    // position in the triangle list. Resolution 46341 is the smallest whose square exceeds a
    // 32-bit int, so the range has to be checked before the number of heights is computed.
    const Case cases[] = {
        {{{"type", "BoxCollider"}, {"fields", {{"size", {-1, 2, 2}}}}},
         "size (-1, 2, 2) is negative",
         true},
        {{{"type", "SphereCollider"}, {"fields", {{"radius", -3}}}}, "radius -3 is negative", true},
        {{{"type", "CapsuleCollider"}, {"fields", {{"height", -1}}}},
         "height -1 is negative",
         true},
        {{{"type", "CapsuleCollider"}, {"fields", {{"direction", 5}}}},
         "direction 5 is not 0, 1 or 2",
         true},
        {{{"type", "CharacterController"}, {"fields", {{"radius", -0.5}}}},
         "radius -0.5 is negative",
         true},
        {{{"type", "MeshCollider"},
          {"fields", {{"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {"triangles", {0, 1, 5}}}}},
         "triangle index 5 at 2 is outside the 3 vertices",
         false},
        {{{"type", "MeshCollider"},
          {"fields", {{"vertices", {{0, 0, 0}}}, {"triangles", {0, 0, 0, 0}}}}},
         "not a multiple of 3",
         false},
        {{{"type", "MeshCollider"}}, "the mesh has no triangles", false},
        {{{"type", "TerrainCollider"}, {"fields", {{"resolution", 3}, {"heights", {0, 1}}}}},
         "2 heights given for a resolution of 3",
         false},
        {{{"type", "TerrainCollider"}, {"fields", {{"resolution", 1}}}},
         "resolution 1 is outside 2 .. 4097",
         false},
        {{{"type", "TerrainCollider"}, {"fields", {{"resolution", 46341}}}},
         "resolution 46341 is outside 2 .. 4097",
         false},
        {{{"type", "TerrainCollider"}, {"fields", {{"size", {-5, 1, 5}}}}},
         "needs a positive width and length",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component.dump());
        LogCapture log;
        // The parent is there so that the message has to give the full path 'Level/Crate' and not
        // just the object's name.
        GameObject* parent = GameObject::Create("Level");
        Json obj = {{"name", "Crate"}, {"components", Json::array({c.component})}};
        GameObject* go = SceneLoader::CreateObject(obj, parent->transform(), nullptr, "test.json");
        ASSERT_NE(go, nullptr);
        auto* col = go->GetComponent<Collider>();
        ASSERT_NE(col, nullptr);
        EXPECT_TRUE(log.Contains("test.json: Collider 'Level/Crate' (", LogType::Error));
        EXPECT_TRUE(log.Contains(c.problem, LogType::Error));
        EXPECT_EQ(log.CountOfType(LogType::Error), 1);
        EXPECT_EQ(col->isInWorld(), c.staysInWorld);
        FixedSteps(2);  // re-syncing does not repeat the error
        // A query must not bring the error back either, so the count is taken after both steps and
        // a ray.
        Physics::Raycast({0, 0, -5}, {0, 0, 1});
        EXPECT_EQ(log.CountOfType(LogType::Error), 1);
        Object::DestroyImmediate(parent);
    }
}

TEST_F(PhysicsColliderTest, AFixedMeshJoinsTheWorld) {
    LogCapture log;
    auto* mesh = Make<MeshCollider>("Mesh", {0, 0, 5});
    // A mesh collider without triangles is created but kept out of the world.
    EXPECT_FALSE(mesh->isInWorld());
    mesh->SetMesh({{-1, -1, 0}, {1, -1, 0}, {0, 2, 0}}, {0, 1, 2});
    // SetMesh puts the collider in at once, with no step or sync in between.
    EXPECT_TRUE(mesh->isInWorld());
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(PhysicsColliderTest, ANonFiniteTransformKeepsTheColliderOutUntilFixed) {
    LogCapture log;
    auto* box = Box("Lost", {0, 0, 5}, {1, 1, 1});
    box->transform()->SetPosition({std::nanf(""), 0, 5});
    // The sync is what notices the NaN and takes out the box that had already joined.
    Physics::SyncTransforms();
    EXPECT_FALSE(box->isInWorld());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    FixedSteps(2);
    // One sync, a ray and two steps have passed by now, yet the error is logged a single time.
    EXPECT_EQ(log.Count("Collider 'Lost' (BoxCollider): its position, rotation or scale is not a "
                        "finite number"),
              1);
    box->transform()->SetPosition({0, 0, 5});
    Physics::SyncTransforms();
    // A finite position and a sync are enough; the collider need not be enabled again or
    // recreated.
    EXPECT_TRUE(box->isInWorld());
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

// Every triangle faces away from `inside`.
void ExpectOutward(const std::vector<Vec3>& v, const std::vector<int>& idx, Vec3 inside) {
    // Guards the reads of idx[i + 1] and idx[i + 2] below. A failure leaves only this helper, and
    // the calling test goes on.
    ASSERT_EQ(idx.size() % 3, 0u);
    for (size_t i = 0; i < idx.size(); i += 3) {
        Vec3 a = v[static_cast<size_t>(idx[i])], b = v[static_cast<size_t>(idx[i + 1])],
             c = v[static_cast<size_t>(idx[i + 2])];
        // The cross product gives the normal by winding order, and its dot product with the
        // direction from `inside` to the triangle's middle is positive when it faces away. This
        // suits shapes whose whole surface can be seen from `inside`; a triangle with no area
        // gives 0 and fails.
        EXPECT_GT(Dot(Cross(b - a, c - a), (a + b + c) / 3.0f - inside), 0.0f)
            << "triangle " << i / 3;
    }
}

TEST_F(PhysicsColliderTest, WorldTrianglesFollowTheTransformAndFaceOutwards) {
    auto* box = Box("Box", {10, 0, 0}, {2, 4, 2});
    box->transform()->SetRotation(Quat::Euler(0, 0, 90));  // tall box lying along x
    std::vector<Vec3> v;
    std::vector<int> idx;
    box->AppendWorldTriangles(v, idx);
    // Six faces of two triangles with three indices each make 36.
    EXPECT_EQ(idx.size(), 36u);
    ExpectOutward(v, idx, {10, 0, 0});
    // After the quarter turn the 4 m height lies along x and the 2 m width along y, so each corner
    // is 2 m from x 10 and 1 m from y 0.
    for (Vec3 p : v) {
        EXPECT_NEAR(std::fabs(p.x - 10), 2.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(p.y), 1.0f, 1e-4f);
    }

    for (Collider* c : std::initializer_list<Collider*>{Sphere("S", {0, 5, 0}, 1.0f),
                                                        Make<CapsuleCollider>("C", {0, -5, 0})}) {
        // AppendWorldTriangles adds to the lists, so they are emptied or the previous shape would
        // be checked against the wrong centre.
        v.clear();
        idx.clear();
        c->AppendWorldTriangles(v, idx);
        EXPECT_GT(idx.size(), 30u);
        ExpectOutward(v, idx, c->transform()->position());
    }

    auto* terrain = Make<TerrainCollider>("T", {0, 0, 0});
    terrain->resolution = 4;
    terrain->size = {3, 1, 3};
    v.clear();
    idx.clear();
    terrain->AppendWorldTriangles(v, idx);
    EXPECT_EQ(v.size(), 16u);
    // Four samples a side make 16 vertices and 3 x 3 cells, each with two triangles, so 54
    // indices.
    EXPECT_EQ(idx.size(), 3u * 2 * 9);
    // The reference point lies below the terrain, so facing outwards here means facing up.
    ExpectOutward(v, idx, {1.5f, -1, 1.5f});

    v.clear();
    idx.clear();
    Box("Trigger", {}, {1, 1, 1}, 0, true)->AppendWorldTriangles(v, idx);
    // A trigger adds nothing, as it is not solid.
    EXPECT_TRUE(idx.empty());
}

TEST_F(PhysicsColliderTest, StaticGeometryLeavesOutTriggersAndMovingColliders) {
    Floor(0.0f, 0);
    Box("OtherLayer", {0, 3, 0}, {1, 1, 1}, 5);
    Box("Trigger", {0, 6, 0}, {1, 1, 1}, 0, true);
    Make<CharacterController>("Player", {5, 1, 0});
    Box("Crate", {-5, 1, 0}, {1, 1, 1})->gameObject()->AddComponent<Rigidbody>();
    std::vector<Vec3> v;
    std::vector<int> idx;
    Physics::AppendStaticGeometry(v, idx);
    // Only the floor and the box on layer 5 count, at 36 indices each. The trigger, the character
    // controller and the crate with a Rigidbody are left out.
    EXPECT_EQ(idx.size(), 2u * 36);
    v.clear();
    idx.clear();
    // The mask has one bit per layer, so 1 << 5 drops the floor on layer 0.
    Physics::AppendStaticGeometry(v, idx, 1 << 5);
    EXPECT_EQ(idx.size(), 36u);
}

TEST_F(PhysicsColliderTest, BoundsEncloseTheWorldShape) {
    auto* box = Box("Box", {1, 2, 3}, {2, 4, 6});
    Bounds b = box->bounds();
    // Extents are half sizes, so a box of 2 x 4 x 6 gives 1, 2 and 3.
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 3.0f, 1e-4f);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-4f);
    Vec3 p = box->ClosestPointOnBounds({10, 2, 3});
    // The box spans x 0 to 2, so the point at x 10 is brought back to the face at 2.
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);
    box->transform()->SetRotation(Quat::Euler(0, 90, 0));
    Physics::SyncTransforms();
    // A quarter turn about y swaps the x and z extents, so x becomes 3.
    EXPECT_NEAR(box->bounds().extents.x, 3.0f, 1e-3f);
    box->SetEnabled(false);
    // A disabled collider reports empty bounds at its object's position, so callers must not read
    // them as its size.
    EXPECT_EQ(box->bounds().extents, Vec3{});
    EXPECT_EQ(box->bounds().center, (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace eng::test
