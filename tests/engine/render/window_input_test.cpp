/*
 * Checks that SDL events put in the queue reach the input and interface layers in the very next
 * stepped frame. The tests push events, step frames and then compare what a component or a button
 * handler recorded. The last test pushes nothing: it points the content root at a folder whose
 * default font is damaged and expects frames to go on with an error in the log.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/register.hpp"
#include "engine/ui/ui_draw.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/engine/render/window_fixture.hpp"

using namespace eng;

namespace {

// Real window events, queued with SDL_PushEvent as the window system would deliver them between
// two frames, then one frame stepped.
class WindowInputTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        RegisterUiComponents();
        ASSERT_TRUE(OpenTestWindow(kWidth, kHeight));
        ui::UiSystem::SetScreenSize({kWidth, kHeight});
    }
    // SDL copies the event into its queue, so passing the address of the parameter is enough. It
    // returns 1 when queued, 0 when an event filter drops the event and a negative number on
    // error, so only 1 passes.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void PushKey(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        Push(e);
    }
    static void PushButton(int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    static constexpr int kWidth = 320, kHeight = 240;
};

struct KeyProbe : Component {
    // Frame numbers are kept instead of flags, so comparing the whole list shows both that an edge
    // came in the right frame and that it came once.
    std::vector<int64_t> downFrames, upFrames;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::W)) downFrames.push_back(Time::frameCount());
        if (Input::GetKeyUp(KeyCode::W)) upFrames.push_back(Time::frameCount());
    }
};

TEST_F(WindowInputTest, AKeyPressIsSeenInTheFrameThatFollowsIt) {
    auto* probe = GameObject::Create("Probe")->AddComponent<KeyProbe>();
    Frames(2);
    PushKey(SDLK_w, true);
    Frames(1);
    const int64_t pressed = Time::frameCount();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    // Holding the key for two more frames would add entries to downFrames if the press were
    // reported again.
    Frames(2);
    PushKey(SDLK_w, false);
    Frames(1);
    EXPECT_EQ(probe->downFrames, std::vector<int64_t>{pressed});
    EXPECT_EQ(probe->upFrames, std::vector<int64_t>{Time::frameCount()});
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(WindowInputTest, TheInterfaceHitTestsThePointerOfThisFrame) {
    GameObject* canvas = GameObject::Create("Root");
    canvas->AddComponent<ui::Canvas>();
    // Two buttons side by side: a press and release on the right one must click it, whatever
    // the pointer did the frame before.
    GameObject* panel =
        ui::UiLayout::BuildNode(Json::parse(R"({"name": "Panel", "stretch": true, "children": [
            {"name": "Left", "type": "Button", "anchorMin": [0, 0], "anchorMax": [0.5, 1]},
            {"name": "Right", "type": "Button", "anchorMin": [0.5, 0], "anchorMax": [1, 1]}]})"),
                                canvas, "test");
    int left = 0, right = 0;
    Connection l =
        panel->transform()->Find("Left")->gameObject()->GetComponent<ui::Button>()->onClick.Connect(
            [&] { ++left; });
    Connection r = panel->transform()
                       ->Find("Right")
                       ->gameObject()
                       ->GetComponent<ui::Button>()
                       ->onClick.Connect([&] { ++right; });
    Frames(2);
    // The point is (240, 120), inside Right, which covers x from 160 to 320. No motion event comes
    // first, so the hit test has to use the position carried by the button event.
    PushButton(kWidth * 3 / 4, kHeight / 2, true);
    Frames(1);
    PushButton(kWidth * 3 / 4, kHeight / 2, false);
    Frames(1);
    EXPECT_EQ(right, 1) << "the release of this frame completes the click";
    EXPECT_EQ(left, 0);
}

TEST_F(WindowInputTest, ADamagedFontDrawsTheFirstFrameWithTheBuiltInFont) {
    std::filesystem::create_directories(DataDir());
    const auto font = DataDir() / "broken.ttf";
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once. The temporary stream closes the file at the end of the statement, before a
    // frame can read it.
    std::ofstream(font, std::ios::binary) << std::string("\0\1\0\0\0\x14garbage", 14);
    const auto content = DataDir() / "content";
    std::filesystem::create_directories(content / "ui");
    std::ofstream(content / "ui" / "fonts.json") << R"({"default": ")" << font.string() << R"("})";
    Content::SetRoot(content.string());
    LogCapture log;
    Frames(2);
    EXPECT_TRUE(log.Contains("is damaged (", LogType::Error));
    EXPECT_FALSE(ui::UiDraw::FontLoaded());
}

}  // namespace
