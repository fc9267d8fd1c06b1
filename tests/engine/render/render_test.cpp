#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/color_palette.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/world.hpp"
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

TEST_F(RenderTest, APaletteRecoloursOnlyTheColoursItListsUnderItsRoots) {
    GameObject* layout = GameObject::Create("Layout");
    GameObject* other = GameObject::Create("Other");
    auto paint = [](GameObject* parent, const char* name, Color c, bool active = true) {
        GameObject* go = GameObject::Create(name, parent->transform());
        go->SetActive(active);
        go->AddComponent<PrimitiveRenderer>()->material.color = c;
        return go->GetComponent<PrimitiveRenderer>();
    };
    const Color green{0.2f, 0.5f, 0.22f, 1}, snow{0.75f, 0.84f, 0.79f, 1};
    PrimitiveRenderer* bush = paint(layout, "Bush", {0.2003f, 0.5f, 0.22f, 1});
    PrimitiveRenderer* hidden = paint(layout, "Hidden", green, false);
    PrimitiveRenderer* red = paint(layout, "Red", {1, 0, 0, 1});
    PrimitiveRenderer* glass = paint(layout, "Glass", {0.2f, 0.5f, 0.22f, 0.5f});
    PrimitiveRenderer* outside = paint(other, "Outside", green);
    auto* terrain = GameObject::Create("Ground", layout->transform())->AddComponent<Terrain>();
    terrain->color = green;

    LogCapture log;
    GameObject* look = GameObject::Create("Look");
    auto* palette = look->AddComponent<ColorPalette>();
    palette->roots = {layout};
    palette->from = {green, {1, 0, 0, 1}};
    palette->to = {snow};
    Frames(1);
    EXPECT_EQ(bush->material.color, snow) << "within half a thousandth";
    EXPECT_EQ(hidden->material.color, snow) << "inactive scenery too";
    EXPECT_EQ(terrain->color, snow);
    EXPECT_EQ(glass->material.color, (Color{0.2f, 0.5f, 0.22f, 0.5f})) << "alpha is matched too";
    EXPECT_EQ(red->material.color, (Color{1, 0, 0, 1})) << "a pair without its other half";
    EXPECT_EQ(outside->material.color, green) << "outside the roots";
    EXPECT_TRUE(
        log.Contains("Look: ColorPalette has 2 'from' colours and 1 'to' colours", LogType::Error));
}

}  // namespace
