#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using namespace eng::render;

namespace {

class RenderTest : public EngineTest {};

TEST_F(RenderTest, ACameraProjectsWorldPointsToScreenPixels) {
    GameObject* c = GameObject::Create("Cam");
    auto* cam = c->AddComponent<Camera>();
    c->transform()->SetPosition({0, 0, -10});
    const Vec2 screen{1280, 720};
    Vec3 centre = cam->WorldToScreenPoint({0, 0, 0}, screen);
    EXPECT_NEAR(centre.x, 640, 0.01);
    EXPECT_NEAR(centre.y, 360, 0.01);
    EXPECT_NEAR(centre.z, 10, 0.001);
    Vec3 right = cam->WorldToScreenPoint({1, 1, 0}, screen);
    EXPECT_GT(right.x, 640) << "world +x shows on the right";
    EXPECT_GT(right.y, 360) << "world +y shows above";
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}, screen).z, 0) << "behind the camera";
}

TEST_F(RenderTest, TerrainHeightsAreInterpolated) {
    Terrain t;
    t.resolution = 2;
    t.size = {10, 4, 10};
    t.heights = {0, 1, 0, 1};
    EXPECT_FLOAT_EQ(t.SampleHeight(5, 5), 2);
    EXPECT_FLOAT_EQ(t.SampleHeight(10, 0), 4);
    EXPECT_FLOAT_EQ(t.SampleHeight(-3, 0), 0);
}

}  // namespace
