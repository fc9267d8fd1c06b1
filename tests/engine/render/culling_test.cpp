#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/camera.hpp"
#include "engine/render/culling.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using namespace eng::render;

namespace {

class CullingTest : public EngineTest {
  protected:
    // A camera at the origin looking along +z, 60 degrees high, 16:9, 0.1..100 m.
    Frustum View() {
        if (!camera_) camera_ = GameObject::Create("Eye")->AddComponent<Camera>();
        camera_->farClipPlane = 100;
        return Frustum(camera_->ProjectionMatrix(16.0f / 9.0f) * camera_->ViewMatrix());
    }
    static bool Drawn(const Frustum& view, const PrimitiveRenderer* r) {
        VisibleSet visible;
        CollectVisible(view, visible);
        return std::count(visible.primitives.begin(), visible.primitives.end(), r) == 1;
    }
    static PrimitiveRenderer* Shape(const char* name, Vec3 at, PrimitiveType shape,
                                    Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetLocalPosition(at);
        auto* r = go->AddComponent<PrimitiveRenderer>();
        r->shape = shape;
        return r;
    }
    Camera* camera_ = nullptr;
};

template <class T>
bool Listed(const T* c) {
    const auto& all = EnabledList<T>::All();
    return std::count(all.begin(), all.end(), c) == 1;
}

// A renderer is drawn while its bounding sphere meets the view volume: in front, just over an
// edge with part of it still inside, but not behind, beside, or past the far plane.
TEST_F(CullingTest, OnlyRenderersWhoseBoundsMeetTheViewAreDrawn) {
    const struct {
        const char* name;
        Vec3 at;
        PrimitiveType shape;
        bool drawn;
    } cases[] = {
        {"InFront", {0, 0, 10}, PrimitiveType::Cube, true},
        {"Behind", {0, 0, -10}, PrimitiveType::Cube, false},
        {"FarBeside", {40, 0, 10}, PrimitiveType::Sphere, false},
        // The left edge at 10 m is about 10.3 m out: a sphere of 0.5 whose middle is 0.3 m past
        // it still shows its rim, a capsule (reaching 1 m) a little further out too.
        {"RimOverTheEdge", {-10.6f, 0, 10}, PrimitiveType::Sphere, true},
        {"CapsuleOverTheEdge", {11.1f, 0, 10}, PrimitiveType::Capsule, true},
        {"PastTheEdge", {-11.5f, 0, 10}, PrimitiveType::Sphere, false},
        {"PastTheFarPlane", {0, 0, 101}, PrimitiveType::Sphere, false},
        {"AtTheFarPlane", {0, 0, 100.3f}, PrimitiveType::Sphere, true},
        {"PlaneBelow", {0, -6, 3}, PrimitiveType::Plane, true},  // 10 m wide
    };
    const Frustum view = View();
    for (const auto& c : cases)
        EXPECT_EQ(Drawn(view, Shape(c.name, c.at, c.shape)), c.drawn) << c.name;
}

// The cached bounds follow the transform: moving the renderer, its parent or its scale, or
// changing its shape, is seen by the next frame's culling.
TEST_F(CullingTest, CachedBoundsFollowTheTransformAndTheShape) {
    const Frustum view = View();
    GameObject* group = GameObject::Create("Group");
    PrimitiveRenderer* r = Shape("Stone", {0, 0, 10}, PrimitiveType::Sphere, group->transform());
    EXPECT_TRUE(Drawn(view, r));
    r->transform()->SetLocalPosition({0, 0, -10});
    EXPECT_FALSE(Drawn(view, r)) << "moved behind the eye";
    group->transform()->SetPosition({0, 0, 20});
    EXPECT_TRUE(Drawn(view, r)) << "its parent carried it back in front";
    EXPECT_NEAR(r->worldBounds().center.z, 10, 1e-4);
    r->transform()->SetLocalPosition({-11.5f, 0, -10});
    EXPECT_FALSE(Drawn(view, r));
    group->transform()->SetLocalScale({3, 3, 3});
    // The group's scale moves the child out to x = -34.5 m at 10 m: further outside.
    EXPECT_FALSE(Drawn(view, r));
    group->transform()->SetLocalScale({1, 1, 1});
    r->transform()->SetLocalScale({4, 4, 4});
    EXPECT_NEAR(r->worldBounds().radius, 2, 1e-4);
    EXPECT_TRUE(Drawn(view, r)) << "grown back over the edge";
    r->transform()->SetLocalScale({1, 1, 1});
    EXPECT_FALSE(Drawn(view, r));
    r->shape = PrimitiveType::Plane;  // a 10 m square reaches back in
    EXPECT_TRUE(Drawn(view, r));
}

// A mesh renderer's bounds come from its vertices and are read again when its version changes.
TEST_F(CullingTest, MeshBoundsFollowTheMeshVersion) {
    const Frustum view = View();
    auto* mesh = GameObject::Create("Mesh")->AddComponent<MeshRenderer>();
    mesh->vertices = {{20, 0, -5}, {21, 0, -5}, {20, 1, -5}};
    mesh->indices = {0, 1, 2};
    VisibleSet visible;
    CollectVisible(view, visible);
    EXPECT_TRUE(visible.meshes.empty());
    mesh->vertices = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    ++mesh->version;
    CollectVisible(view, visible);
    ASSERT_EQ(visible.meshes.size(), 1u);
    EXPECT_NEAR(mesh->worldBounds().center.z, 5, 1e-4);
}

// The lists hold exactly the enabled components on active objects, through enabling, disabling,
// deactivating a parent, destroying one in the middle and destroying a whole tree; a destroyed
// renderer is never handed out again (the sanitizer build reads every pointer below).
TEST_F(CullingTest, EnabledListsFollowEnablingDisablingAndDestruction) {
    GameObject* root = GameObject::Create("Root");
    std::vector<PrimitiveRenderer*> shapes;
    for (int i = 0; i < 5; ++i)
        shapes.push_back(Shape("Shape", {0, 0, 10}, PrimitiveType::Cube, root->transform()));
    auto* light = GameObject::Create("Sun", root->transform())->AddComponent<DirectionalLight>();
    auto* terrain = GameObject::Create("Ground")->AddComponent<Terrain>();
    auto* cam = GameObject::Create("Eye")->AddComponent<Camera>();
    EXPECT_EQ(EnabledList<PrimitiveRenderer>::All().size(), 5u);
    EXPECT_TRUE(Listed(light) && Listed(terrain) && Listed(cam));
    EXPECT_EQ(Camera::main(), cam);

    shapes[1]->SetEnabled(false);
    EXPECT_FALSE(Listed(shapes[1]));
    shapes[1]->SetEnabled(true);
    EXPECT_TRUE(Listed(shapes[1]));
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->SetEnabled(true);

    root->SetActive(false);
    EXPECT_TRUE(EnabledList<PrimitiveRenderer>::All().empty()) << "a deactivated parent";
    EXPECT_EQ(EnabledList<DirectionalLight>::First(), nullptr);
    root->SetActive(true);
    EXPECT_EQ(EnabledList<PrimitiveRenderer>::All().size(), 5u);

    Object::DestroyImmediate(shapes[2]->gameObject());  // from the middle: the last moves in
    Object::Destroy(shapes[0]);                         // at the end of the frame
    Frames(1);
    const auto& left = EnabledList<PrimitiveRenderer>::All();
    EXPECT_EQ(left.size(), 3u);
    for (int i : {1, 3, 4})
        EXPECT_TRUE(Listed(shapes[i])) << i;
    for (PrimitiveRenderer* r : left)
        EXPECT_EQ(r->gameObject()->transform()->parent(), root->transform());
    shapes[4]->SetEnabled(false);
    shapes[3]->SetEnabled(false);
    shapes[4]->SetEnabled(true);
    EXPECT_TRUE(Listed(shapes[1]) && Listed(shapes[4]) && !Listed(shapes[3]));

    Object::DestroyImmediate(root);
    EXPECT_TRUE(EnabledList<PrimitiveRenderer>::All().empty());
    EXPECT_TRUE(EnabledList<DirectionalLight>::All().empty());
    VisibleSet visible;
    CollectVisible(View(), visible);
    EXPECT_TRUE(visible.primitives.empty());
    {
        Terrain loose;  // never on an object: never listed, and leaves nothing behind
        EXPECT_EQ(EnabledList<Terrain>::All().size(), 1u);
    }
    EXPECT_TRUE(Listed(terrain));
}

}  // namespace
