/*
 * Opens a real window, checks that a requested screenshot is on disk after one more frame, and
 * measures how fast a larger scene is drawn. Both tests build their scene from game objects and
 * then step frames, since drawing happens inside the frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "tests/engine/render/window_fixture.hpp"

// The software GL driver is unloaded at exit with allocations of its own still held, which the
// leak checker cannot attribute; this program only checks the window path.
extern "C" const char* __lsan_default_options() {
    // LeakSanitizer finds this hook by its unmangled C name and reads the options at startup,
    // before any test runs.
    return "detect_leaks=0";
}

using namespace eng;
using namespace eng::render;

namespace {

class WindowRenderTest : public DisplayTest {};

TEST_F(WindowRenderTest, TheNullRendererRefusesScreenshotsAndAWindowWritesThem) {
    LogCapture log;
    // The refusal can only be observed before OpenTestWindow, so this part has to stay first.
    if (Renderer::IsNull()) {
        EXPECT_FALSE(Renderer::RequestScreenshot((DataDir() / "x.png").string()));
        EXPECT_TRUE(log.Contains("Screenshot needs a window", LogType::Warning));
    }
    ASSERT_TRUE(OpenTestWindow(320, 240));
    GameObject* c = GameObject::Create("Cam");
    c->AddComponent<Camera>()->backgroundColor = {1, 0, 0, 1};
    c->transform()->SetPosition({0, 0, -5});
    GameObject::Create("Cube")->AddComponent<PrimitiveRenderer>()->material.color = {0, 1, 0, 1};
    std::filesystem::create_directories(DataDir());
    const std::string path = (DataDir() / "frame.png").string();
    ASSERT_TRUE(Renderer::RequestScreenshot(path));
    Frames(1);
    EXPECT_FALSE(Renderer::ScreenshotPending());
    std::ifstream f(path, std::ios::binary);
    // Zeroed so that a missing or short file fails the comparison below. The letters PNG are bytes
    // 1 to 3 of the signature, hence sig + 1.
    char sig[8] = {};
    f.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

}  // namespace

namespace {

// Draw-rate figure of a 500-object scene at 1280x720 (printed; not a pass condition).
TEST_F(WindowRenderTest, FiveHundredObjectsFrameRate) {
    ASSERT_TRUE(OpenTestWindow(1280, 720));
    GameObject* c = GameObject::Create("Cam");
    c->AddComponent<Camera>();
    c->transform()->SetPosition({0, 12, -30});
    c->transform()->LookAt({0, 0, 10});
    GameObject::Create("Sun")->AddComponent<DirectionalLight>()->transform()->SetEulerAngles(
        {50, 30, 0});
    auto* terrain = GameObject::Create("Ground")->AddComponent<Terrain>();
    terrain->transform()->SetPosition({-50, 0, -20});
    terrain->grassDensity = 2;
    // The objects form a grid of 25 columns and 20 rows, two units apart. For i = 260 that gives
    // shape 2 at x = -5, z = 20, with alpha 0.5 because every tenth object is translucent.
    for (int i = 0; i < 500; ++i) {
        auto* r = GameObject::Create("Obj")->AddComponent<PrimitiveRenderer>();
        r->shape = static_cast<PrimitiveType>(i % 3);
        r->material.color = {0.3f + (i % 7) * 0.1f, 0.5f, 0.4f, i % 10 == 0 ? 0.5f : 1.0f};
        r->transform()->SetPosition({(i % 25) * 2.0f - 25, 0.5f, (i / 25) * 2.0f});
    }
    // These five frames keep first-use costs out of the sum.
    Frames(5);
    double total = 0;
    const int n = 60;
    for (int i = 0; i < n; ++i) {
        Frames(1);
        total += Renderer::LastFrameSeconds();
    }
    // Sixty frames that took 0.5 seconds in total give 120.
    const double fps = n / total;
    std::printf("500 objects at 1280x720: %.1f frames per second (draw and present)\n", fps);
    RecordProperty("fps", std::to_string(fps));
    EXPECT_GT(fps, 0);
}

}  // namespace
