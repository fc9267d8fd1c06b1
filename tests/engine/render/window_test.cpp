#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "tests/support/engine_fixture.hpp"

// The software GL driver is unloaded at exit with allocations of its own still held, which the
// leak checker cannot attribute; this program only checks the window path.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

using namespace eng;
using namespace eng::render;

namespace {

class WindowRenderTest : public EngineTest {};

TEST_F(WindowRenderTest, TheNullRendererRefusesScreenshotsAndAWindowWritesThem) {
    LogCapture log;
    if (Renderer::IsNull()) {
        EXPECT_FALSE(Renderer::RequestScreenshot((DataDir() / "x.png").string()));
        EXPECT_TRUE(log.Contains("Screenshot needs a window", LogType::Warning));
    }
    if (!Renderer::OpenWindow({320, 240, "Brambleton"})) GTEST_SKIP() << "no display";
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
    char sig[8] = {};
    f.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

}  // namespace
