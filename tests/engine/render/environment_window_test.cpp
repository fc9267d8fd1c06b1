#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A content folder of its own with a cube sky of six flat colours, one per face
// (sky/flat/<face>.png), and the faces that cannot be used in their own folders.
class CubeSkyRenderTest : public EnvironmentRenderTest {
  protected:
    static constexpr const char* kFaces[6] = {"px", "nx", "py", "ny", "pz", "nz"};
    static constexpr Color kColours[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                          {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}};
    std::string ContentRoot() const override {
        const auto root = std::filesystem::temp_directory_path() /
                          ("bram-sky-content-" + std::to_string(::getpid()));
        for (int i = 0; i < 6; ++i)
            Face(root / "sky/flat", kFaces[i], kColours[i], 8);
        return root.string();
    }
    void TearDown() override {
        std::filesystem::remove_all(ContentRoot());
        EnvironmentRenderTest::TearDown();
    }
    static void Face(const std::filesystem::path& folder, const char* face, Color c, int size,
                     int height = 0) {
        std::filesystem::create_directories(folder);
        const int h = height > 0 ? height : size;
        std::vector<unsigned char> px(static_cast<size_t>(size) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<unsigned char>(c.r * 255);
            px[i + 1] = static_cast<unsigned char>(c.g * 255);
            px[i + 2] = static_cast<unsigned char>(c.b * 255);
            px[i + 3] = 255;
        }
        ASSERT_TRUE(WritePng((folder / (std::string(face) + ".png")).string(), size, h, px.data()));
    }
    static SkyFacePaths Paths(const std::string& folder) {
        SkyFacePaths paths;
        for (int i = 0; i < 6; ++i)
            paths[i] = folder + "/" + kFaces[i] + ".png";
        return paths;
    }
};

// Each way the camera looks, the sky shows that face's picture.
TEST_F(CubeSkyRenderTest, TheCubeSkyShowsTheFaceTheCameraLooksAt) {
    SkyMaterial sky;
    sky.cubeFaces = Paths("sky/flat");
    settings->skybox = sky;
    const struct {
        Vec3 euler;
        int face;
    } cases[] = {{{0, 0, 0}, 4},  {{0, 180, 0}, 5}, {{-90, 0, 0}, 2},
                 {{90, 0, 0}, 3}, {{0, 90, 0}, 0},  {{0, -90, 0}, 1}};
    LogCapture log;
    for (const auto& c : cases) {
        camera->transform()->SetEulerAngles(c.euler);
        ExpectNear(Centre(), kColours[c.face], std::string("the face ") + kFaces[c.face]);
    }
    EXPECT_EQ(log.CountOfType(LogType::Error), 0);
}

// A face that cannot be used leaves the gradient in its place, with one error naming the file
// however many frames are drawn.
TEST_F(CubeSkyRenderTest, ASkyWithABadFaceIsDrawnAsItsGradient) {
    const auto root = std::filesystem::path(ContentRoot());
    auto copyFlat = [&](const char* folder) {
        std::filesystem::create_directories(root / folder);
        for (const char* f : kFaces)
            std::filesystem::copy_file(root / "sky/flat" / (std::string(f) + ".png"),
                                       root / folder / (std::string(f) + ".png"));
    };
    copyFlat("sky/missing");
    std::filesystem::remove(root / "sky/missing/py.png");
    copyFlat("sky/broken");
    std::ofstream(root / "sky/broken/nz.png") << "not a picture";
    copyFlat("sky/sizes");
    Face(root / "sky/sizes", "nx", kColours[1], 16);
    copyFlat("sky/oblong");
    Face(root / "sky/oblong", "px", kColours[0], 8, 4);
    const struct {
        SkyFacePaths paths;
        std::string named;
    } cases[] = {
        {Paths("sky/missing"), "sky/missing/py.png"}, {Paths("sky/broken"), "sky/broken/nz.png"},
        {Paths("sky/sizes"), "sky/sizes/nx.png"},     {Paths("sky/oblong"), "sky/oblong/px.png"},
        {Paths("../outside"), "../outside/px.png"},
    };
    SkyMaterial sky;
    sky.horizonColor = {0.5f, 0.25f, 0, 1};
    Look(0);
    for (const auto& c : cases) {
        sky.cubeFaces = c.paths;
        settings->skybox = sky;
        LogCapture log;
        ExpectNear(Centre(), sky.horizonColor, c.named);
        ExpectNear(Centre(), sky.horizonColor, c.named);
        EXPECT_EQ(log.CountOfType(LogType::Error), 1) << c.named;
        EXPECT_EQ(log.Count("'" + c.named + "'"), 1) << c.named;
    }
}

// The camera's colour adjustment, step by step: exposure and filter, contrast about mid-grey,
// saturation about the luminance, then the clamp.
Color Adjusted(Color c, const ColorAdjustments& a) {
    const float gain = std::exp2(a.postExposure);
    float rgb[3] = {c.r * gain * a.colorFilter.r, c.g * gain * a.colorFilter.g,
                    c.b * gain * a.colorFilter.b};
    for (float& v : rgb)
        v = (v - 0.5f) * (1 + a.contrast / 100) + 0.5f;
    const float l = rgb[0] * 0.2126f + rgb[1] * 0.7152f + rgb[2] * 0.0722f;
    for (float& v : rgb)
        v = std::clamp(l + (v - l) * (1 + a.saturation / 100), 0.0f, 1.0f);
    return {rgb[0], rgb[1], rgb[2], 1};
}

// Geometry, the sky and the background that nothing covers come out of one adjustment alike,
// whichever of its parts are set.
TEST_F(EnvironmentRenderTest, TheColourAdjustmentShowsAlikeOnGeometrySkyAndBackground) {
    const Color cubeColour{0.6f, 0.3f, 0.2f, 1}, background{0.2f, 0.5f, 0.4f, 1};
    const Color horizon{0.3f, 0.45f, 0.7f, 1};
    camera->backgroundColor = background;
    auto* adjustment = camera->gameObject()->AddComponent<ColorAdjustments>();
    PrimitiveRenderer* cube = Cube(3, 1);
    cube->material.color = cubeColour;
    Look(0);
    const struct {
        float exposure, contrast, saturation;
        Color filter;
        const char* what;
    } cases[] = {
        {0, 0, 0, Color::White(), "nothing set"},
        {0.5f, 0, 0, {1, 0.8f, 0.9f, 1}, "exposure and filter"},
        {0, 40, 0, Color::White(), "contrast"},
        {0, 0, -100, Color::White(), "no saturation: grey"},
        {-0.3f, -30, 60, {0.9f, 1, 0.7f, 1}, "all at once"},
        {2, 80, 0, Color::White(), "past white: clamped"},
    };
    for (const auto& c : cases) {
        adjustment->postExposure = c.exposure;
        adjustment->contrast = c.contrast;
        adjustment->saturation = c.saturation;
        adjustment->colorFilter = c.filter;
        cube->gameObject()->SetActive(true);
        settings->skybox.reset();
        ExpectNear(Centre(), Adjusted(cubeColour, *adjustment), std::string(c.what) + ": cube");
        cube->gameObject()->SetActive(false);
        ExpectNear(Centre(), Adjusted(background, *adjustment),
                   std::string(c.what) + ": background");
        SkyMaterial sky;
        sky.zenithColor = sky.horizonColor = sky.groundColor = horizon;
        settings->skybox = sky;
        ExpectNear(Centre(), Adjusted(horizon, *adjustment), std::string(c.what) + ": sky");
    }
}

}  // namespace
