#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/render/camera.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "tests/engine/render/window_fixture.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace eng;
using namespace eng::render;

namespace {

// A camera at the origin looking along +z (pitched by `pitch` degrees, down positive), white
// cubes whose near face is `distance` in front of it, the sun off, and the scene's render
// settings. Pixels are read back from a drawn frame.
class EnvironmentRenderTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_TRUE(OpenTestWindow(320, 240));
        camera = GameObject::Create("Cam")->AddComponent<Camera>();
        camera->fieldOfView = 60;
        camera->backgroundColor = {1, 0, 1, 1};
        GameObject::Create("Sun")->AddComponent<DirectionalLight>()->intensity = 0;
        settings = GameObject::Create("Look")->AddComponent<RenderSettings>();
        settings->ambientSkyColor = settings->ambientEquatorColor = settings->ambientGroundColor =
            Color::White();
    }
    PrimitiveRenderer* Cube(float distance, float side) {
        auto* cube = GameObject::Create("Cube")->AddComponent<PrimitiveRenderer>();
        cube->transform()->SetPosition({0, 0, distance + side / 2});
        cube->transform()->SetLocalScale(Vec3::One() * side);
        return cube;
    }
    void Look(float pitch) { camera->transform()->SetEulerAngles({pitch, 0, 0}); }
    // The colour at the centre of the next drawn frame.
    Color Centre() {
        std::filesystem::create_directories(DataDir());
        const std::string path = (DataDir() / "centre.png").string();
        EXPECT_TRUE(Renderer::RequestScreenshot(path));
        Frames(1);
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!px) {
            ADD_FAILURE() << "the frame could not be read back";
            return {};
        }
        const unsigned char* c = px + (static_cast<size_t>(h / 2) * w + w / 2) * 4;
        const Color out{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
        stbi_image_free(px);
        return out;
    }
    static void ExpectNear(Color got, Color want, const std::string& what) {
        constexpr float kTolerance = 3.0f / 255.0f;
        EXPECT_NEAR(got.r, want.r, kTolerance) << what;
        EXPECT_NEAR(got.g, want.g, kTolerance) << what;
        EXPECT_NEAR(got.b, want.b, kTolerance) << what;
    }
    Camera* camera = nullptr;
    RenderSettings* settings = nullptr;
};

// Straight up, level and straight down the sky shows its three colours; without a sky (and
// under the fog, which does not cover the sky) the camera's background and the sky stay as
// they are.
TEST_F(EnvironmentRenderTest, TheSkyFillsWhatNoGeometryCovers) {
    SkyMaterial sky;
    sky.zenithColor = {0, 0, 1, 1};
    sky.horizonColor = {0, 1, 0, 1};
    sky.groundColor = {1, 0, 0, 1};
    settings->fog = true;
    settings->fogColor = {1, 1, 0, 1};
    settings->fogEndDistance = 1;
    const struct {
        bool withSky;
        float pitch;
        Color want;
        const char* what;
    } cases[] = {
        {true, -90, sky.zenithColor, "up: the zenith"},
        {true, 0, sky.horizonColor, "level: the horizon"},
        {true, 90, sky.groundColor, "down: the ground"},
        {false, 0, {1, 0, 1, 1}, "no sky: the background"},
    };
    for (const auto& c : cases) {
        if (c.withSky)
            settings->skybox = sky;
        else
            settings->skybox.reset();
        Look(c.pitch);
        ExpectNear(Centre(), c.want, c.what);
    }
}

// The fog blends the lit colour (white) into the fog colour (blue) by the distance to the
// surface; the sky drawn behind does not cover the cube. The cube is small, so that the corners
// of its near face, where the fog is found, are as far as its centre.
TEST_F(EnvironmentRenderTest, FogThickensWithDistanceByItsMode) {
    settings->skybox = SkyMaterial{};
    settings->fogColor = {0, 0, 1, 1};
    settings->fogStartDistance = 10;
    settings->fogEndDistance = 30;
    settings->fogDensity = 0.1f;
    const float e1 = std::exp(-1.0f);
    const struct {
        bool fog;
        FogMode mode;
        float distance;
        float white;  // the share of the cube's own colour left
    } cases[] = {
        {false, FogMode::Linear, 40, 1},
        {true, FogMode::Linear, 5, 1},
        {true, FogMode::Linear, 20, 0.5f},
        {true, FogMode::Linear, 40, 0},
        {true, FogMode::Exponential, 10, e1},
        {true, FogMode::ExponentialSquared, 10, e1},
        {true, FogMode::ExponentialSquared, 5, std::exp(-0.25f)},
    };
    for (const auto& c : cases) {
        settings->fog = c.fog;
        settings->fogMode = c.mode;
        PrimitiveRenderer* cube = Cube(c.distance, 0.5f);
        ExpectNear(Centre(), {c.white, c.white, 1, 1},
                   "mode " + std::to_string(static_cast<int>(c.mode)) + " at " +
                       std::to_string(c.distance) + (c.fog ? "" : " without fog"));
        Object::DestroyImmediate(cube->gameObject());
    }
}

// Seen from above, from below and from the side, a white cube's face shows the ambient sky,
// ground and equator colour.
TEST_F(EnvironmentRenderTest, TheAmbientLightFollowsTheSurfaceNormal) {
    settings->ambientSkyColor = {1, 0, 0, 1};
    settings->ambientEquatorColor = {0, 1, 0, 1};
    settings->ambientGroundColor = {0, 0, 1, 1};
    Cube(-1, 2);
    const struct {
        float pitch;
        Color want;
        const char* what;
    } cases[] = {
        {90, settings->ambientSkyColor, "the top face"},
        {-90, settings->ambientGroundColor, "the bottom face"},
        {0, settings->ambientEquatorColor, "a side face"},
    };
    for (const auto& c : cases) {
        Look(c.pitch);
        camera->transform()->SetPosition(camera->transform()->forward() * -5);
        ExpectNear(Centre(), c.want, c.what);
    }
}

}  // namespace
