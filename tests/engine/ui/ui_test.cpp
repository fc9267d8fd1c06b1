/*
 * Drives the UI through engine frames: layouts are built from JSON under a canvas, mouse changes
 * or a script are fed in, frames are stepped, and the tests read click counts, rectangles and the
 * log. Input, clock, screen size and script are static state, so the fixture sets a screen of 1280
 * by 720 and resets input and time scale afterwards, while tests that load a script clear it
 * themselves. Canvas scaling is checked apart, without the fixture or any frames.
 */
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/register.hpp"
#include "engine/ui/tween.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using namespace eng::ui;

namespace {

class UiTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterUiComponents();
        // The expected rectangles and click points rest on this size; its centre is (640, 360).
        UiSystem::SetScreenSize({1280, 720});
    }
    // Runs even when a test stops at a failed ASSERT, so a held button or a stopped clock does not
    // reach the next test.
    void TearDown() override {
        Input::ResetState();
        Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
    // The trailing underscore keeps the name Canvas free for the component type used in the body.
    // The object's name, Root, is the first step of paths such as Root/Menu/Play.
    GameObject* Canvas_() {
        GameObject* c = GameObject::Create("Root");
        c->AddComponent<Canvas>();
        return c;
    }
    GameObject* Build(const char* json) {
        return UiLayout::BuildNode(Json::parse(json), Canvas_(), "test");
    }
};

TEST_F(UiTest, RectTransformsPlaceByAnchorsPivotAndSize) {
    // The size is the anchor span plus the size delta, and the pivot lands on the anchor point
    // plus the position. First row: 640 - 0.5 * 100 = 590 and 360 - 0.5 * 50 = 335. Second: 1280 -
    // 20 = 1260 wide and centred, so it starts at 10. Third: 1280 - 10 - 200 = 1070.
    struct Case {
        Vec2 aMin, aMax, pivot, pos, size;
        Rect expect;
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 60}, {1070, 650, 200, 60}},
    };
    for (const Case& c : cases) {
        RectTransform rt;
        rt.anchorMin = c.aMin, rt.anchorMax = c.aMax, rt.pivot = c.pivot;
        rt.anchoredPosition = c.pos, rt.sizeDelta = c.size;
        Rect r = rt.Compute({0, 0, 1280, 720});
        EXPECT_FLOAT_EQ(r.x, c.expect.x);
        EXPECT_FLOAT_EQ(r.y, c.expect.y);
        EXPECT_FLOAT_EQ(r.width, c.expect.width);
        EXPECT_FLOAT_EQ(r.height, c.expect.height);
    }
}

TEST_F(UiTest, TheMouseClicksTheTopmostButtonAndBlockedGroupsTakeNoHits) {
    // Both buttons are centred and span (540, 310) to (740, 410), so one point lies on both and
    // the later sibling must win.
    GameObject* root = Build(R"({"name":"Panel","type":"Group","stretch":true,"children":[
        {"name":"Below","type":"Button","size":[200,100]},
        {"name":"Above","type":"Button","size":[200,100]}]})");
    int below = 0, above = 0;
    Connection a =
        root->transform()->Find("Below")->gameObject()->GetComponent<Button>()->onClick.Connect(
            [&] { ++below; });
    Connection b =
        root->transform()->Find("Above")->gameObject()->GetComponent<Button>()->onClick.Connect(
            [&] { ++above; });
    auto click = [&] {
        Input::SetMousePosition({640, 360});
        Input::SetMouseButton(0, true);
        Frames(1);
        Input::SetMouseButton(0, false);
        Frames(1);
    };
    Frames(1);
    click();
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    auto* g = root->transform()->Find("Above")->gameObject()->AddComponent<CanvasGroup>();
    g->blocksRaycasts = false;
    click();
    EXPECT_EQ(below, 1) << "a group that does not block raycasts lets the pointer through";
    g->blocksRaycasts = true;
    g->interactable = false;
    // The pointer is blocked again but the button no longer reacts, so the count of 1 is still
    // that of the first click.
    click();
    EXPECT_EQ(above, 1) << "a non-interactable group swallows the click";
}

TEST_F(UiTest, APressAndReleaseBetweenTwoFramesIsStillAClick) {
    GameObject* root = Build(R"({"name":"Panel","type":"Group","stretch":true,"children":[
        {"name":"Play","type":"Button","size":[200,100]}]})");
    int clicks = 0;
    Connection c =
        root->transform()->Find("Play")->gameObject()->GetComponent<Button>()->onClick.Connect(
            [&] { ++clicks; });
    // Each step is the button changes that arrive before one frame.
    struct Case {
        const char* what;
        // The step {true, false} ends with the button up, just as it began, so comparing the state
        // at two frames would miss the click; the changes themselves must be seen. In the fourth
        // row the middle step ends one click and starts another, which gives 2. An empty step
        // still runs a frame.
        std::vector<std::vector<bool>> steps;
        int clicks;
    } cases[] = {
        {"down, then up a frame later", {{true}, {false}}, 1},
        {"down and up before one frame", {{true, false}}, 1},
        {"two fast clicks in two frames", {{true, false}, {true, false}}, 2},
        {"held, then up and down again before one frame, then up",
         {{true}, {false, true}, {false}},
         2},
        {"held without release", {{true}, {}, {}}, 0},
    };
    Input::SetMousePosition({640, 360});
    Frames(1);
    for (const Case& k : cases) {
        clicks = 0;
        for (const auto& step : k.steps) {
            for (bool down : step)
                Input::SetMouseButton(0, down);
            Frames(1);
        }
        EXPECT_EQ(clicks, k.clicks) << k.what;
        // Lets go of the button for the next case. After the held case this completes a click,
        // which the reset at the top of the loop discards.
        Input::SetMouseButton(0, false);
        Frames(1);
    }
}

TEST_F(UiTest, WidgetsAreFoundByPathAndClickedFromScript) {
    GameObject* root = Build(R"({"name":"Menu","type":"Group","children":[
        {"name":"Play","type":"Button","label":"Play"},
        {"name":"Sound","type":"Toggle"}]})");
    (void)root;
    int clicks = 0;
    Connection c = UiSystem::Find("Root/Menu/Play")->GetComponent<Button>()->onClick.Connect([&] {
        ++clicks;
    });
    ASSERT_TRUE(ScriptedInput::Load(Json::parse(R"([{"frame": 2, "click": "Root/Menu/Play"},
                                                    {"frame": 2, "click": "Root/Menu/Sound"}])")));
    Frames(4);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(UiSystem::Find("Root/Menu/Sound")->GetComponent<Toggle>()->isOn);
    LogCapture log;
    EXPECT_FALSE(UiSystem::Click("Root/Menu/Nothing"));
    EXPECT_TRUE(log.Contains("UI: no widget at 'Root/Menu/Nothing'.", LogType::Error));
    ScriptedInput::Clear();
}

TEST_F(UiTest, AVisibleTapReachesOnlyAWidgetThePointerCouldReach) {
    // Open spans x 240 to 440 under Glass, 190 to 490, and Covered spans 540 to 740 under Card,
    // 490 to 790. Framed is centred on y 110, clear of both images.
    Build(R"({"name":"Hud","type":"Group","stretch":true,"children":[
        {"name":"Open","type":"Button","position":[-300,0],"size":[200,100]},
        {"name":"Covered","type":"Button","size":[200,100]},
        {"name":"Hidden","type":"Button","position":[300,0],"size":[200,100],"active":false},
        {"name":"Card","type":"Image","size":[300,150],"raycast":true},
        {"name":"Glass","type":"Image","position":[-300,0],"size":[300,150],"raycast":false},
        {"name":"Framed","type":"Button","position":[0,-250],"size":[200,100],
         "children":[{"name":"Caption","type":"Text","text":"Go","stretch":true}]}]})");
    struct Case {
        const char* path;
        bool clicked;
    } cases[] = {
        {"Root/Hud/Open", true},      // under an image that takes no hits
        {"Root/Hud/Covered", false},  // a card lies over it
        {"Root/Hud/Hidden", false},
        {"Root/Hud/Framed", true},  // its own caption takes the hit for it
        {"Root/Hud/Card", false},   // no pointer handler
    };
    Frames(1);
    LogCapture log;
    for (const Case& c : cases) {
        int clicks = 0;
        // Find must return inactive objects too, since Hidden is looked up and dereferenced here.
        // Card has no Button, so b is null and an empty connection stands in.
        Button* b = UiSystem::Find(c.path)->GetComponent<Button>();
        Connection conn = b ? b->onClick.Connect([&] { ++clicks; }) : Connection();
        EXPECT_EQ(UiSystem::ClickIfVisible(c.path), c.clicked) << c.path;
        EXPECT_EQ(clicks, c.clicked ? 1 : 0) << c.path;
    }
    // Has to come before the bad script below, which does log errors.
    EXPECT_EQ(log.CountOfType(LogType::Error) + log.CountOfType(LogType::Warning), 0)
        << "a tap on what cannot be seen is not a fault";
    EXPECT_EQ(log.Count("UI: tapped '"), 2);
    // One path names nothing and the other is not a string. Load still returns true, and both
    // errors are in the log once the frames have run.
    ASSERT_TRUE(ScriptedInput::Load(Json::parse(R"([{"frame": 2, "clickVisible": "Root/Hud/Gone"},
                                                    {"frame": 2, "clickVisible": 7}])")));
    Frames(4);
    EXPECT_TRUE(log.Contains("UI: no widget at 'Root/Hud/Gone'.", LogType::Error));
    EXPECT_TRUE(log.Contains("'clickVisible' must be a widget path", LogType::Error));
    ScriptedInput::Clear();
}

TEST_F(UiTest, BadLayoutContentIsLoggedAndShownAsAPlaceholder) {
    LogCapture log;
    GameObject* go =
        Build(R"({"name":"W","type":"Wobbler","components":[{"type":"NoSuchThing"}]})");
    EXPECT_TRUE(log.Contains("unknown widget type 'Wobbler'", LogType::Error));
    EXPECT_TRUE(log.Contains("unknown component type 'NoSuchThing'", LogType::Error));
    ASSERT_NE(go->GetComponent<Image>(), nullptr);
    auto* holder = GameObject::Create("Holder");
    auto* l = holder->AddComponent<UiLayout>();
    l->layout = "no_such_layout.json";
    l->Build();
    EXPECT_TRUE(log.Contains("UI layout 'no_such_layout.json'", LogType::Error));
    EXPECT_EQ(log.CountOfType(LogType::Exception), 0);
}

TEST_F(UiTest, TweensRunOnTheGameClock) {
    float v = 0;
    bool done = false;
    Tweens::Float(0, 1, 0.5f, [&](float x) { v = x; });
    Tweens::DelayedCall(0.25f, [&] { done = true; });
    // Both are scheduled before the clock stops, so a scale of 0 must hold back tweens and delayed
    // calls already under way.
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_FLOAT_EQ(v, 0);
    EXPECT_FALSE(done);
    Time::SetTimeScale(1);
    // 16 frames must cover 0.25 s and 32 must cover 0.5 s, which needs steps of at least 1/64 s;
    // steps of 1/60 s would cover about 0.267 and 0.533.
    Frames(16);
    EXPECT_TRUE(done);
    Frames(16);
    EXPECT_FLOAT_EQ(v, 1);
    auto* t = GameObject::Create("Punch")->transform();
    Tweens::PunchScale(t, {0.5f, 0.5f, 0.5f}, 0.3f);
    // Five frames must land inside the 0.3 s punch, and the next 30 must run past its end, where
    // the scale is back at 1.
    Frames(5);
    EXPECT_NE(t->localScale().x, 1.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.0f);
}

}  // namespace

namespace {

// A panel scaled about its pivot shrinks with everything under it, draws its texts at the same
// share, and at scale 0 takes no clicks.
TEST_F(UiTest, ATransformScaleShrinksAnElementAndItsChildrenAboutItsPivot) {
    GameObject* root = Build(R"({"name":"Panel","type":"Group","size":[200,100],"pivot":[0,0],
        "anchorMin":[0,0],"anchorMax":[0,0],"position":[100,100],"children":[
        {"name":"Label","type":"Button","size":[100,50],"anchorMin":[1,1],"anchorMax":[1,1],
         "pivot":[1,1]}]})");
    RectTransform* panel = root->GetComponent<RectTransform>();
    RectTransform* label =
        root->transform()->Find("Label")->gameObject()->GetComponent<RectTransform>();
    int clicks = 0;
    Connection c = label->gameObject()->GetComponent<Button>()->onClick.Connect([&] { ++clicks; });
    const auto clickAt = [&](Vec2 p) {
        Input::SetMousePosition(p);
        Input::SetMouseButton(0, true);
        Frames(1);
        Input::SetMouseButton(0, false);
        Frames(1);
    };
    // The panel's pivot is its (100, 100) corner, which stays put. The label starts (100, 50) away
    // from it at full size; at 0.5 that becomes (50, 25), so it starts at (150, 125) and measures
    // 50 by 25. At 2 it starts at (300, 200).
    struct Case {
        float scale;
        Rect panel, label;
    } cases[] = {
        {1, {100, 100, 200, 100}, {200, 150, 100, 50}},
        {0.5f, {100, 100, 100, 50}, {150, 125, 50, 25}},
        {2, {100, 100, 400, 200}, {300, 200, 200, 100}},
    };
    for (const Case& k : cases) {
        root->transform()->SetLocalScale({k.scale, k.scale, 1});
        // Lays out without running a frame, so the rect() calls below see the scale just set.
        const auto& items = UiSystem::Layout();
        for (const auto& [rect, want] :
             {std::pair{panel->rect(), k.panel}, {label->rect(), k.label}}) {
            EXPECT_FLOAT_EQ(rect.x, want.x) << k.scale;
            EXPECT_FLOAT_EQ(rect.y, want.y) << k.scale;
            EXPECT_FLOAT_EQ(rect.width, want.width) << k.scale;
            EXPECT_FLOAT_EQ(rect.height, want.height) << k.scale;
        }
        for (const DrawItem& it : items)
            if (it.object == label->gameObject()) EXPECT_FLOAT_EQ(it.scale, k.scale);
    }
    root->transform()->SetLocalScale({0.5f, 0.5f, 1});
    clickAt({280, 210});  // inside the label at full size, outside it at half size
    EXPECT_EQ(clicks, 0);
    // Inside the halved label, x 150 to 200 and y 125 to 150, but left of the full-size one, which
    // starts at x 200, so the hit test must use the scaled rectangle.
    clickAt({190, 140});
    EXPECT_EQ(clicks, 1);
    root->transform()->SetLocalScale({0, 0, 1});
    // At scale 0 the panel collapses onto its pivot, exactly where this click lands.
    clickAt({100, 100});
    EXPECT_EQ(clicks, 1) << "a panel shrunk to nothing takes no clicks";
}

}  // namespace

// Expand keeps the whole reference area on any screen; the blend can push it past the narrow side.
TEST(CanvasScaler, ExpandFitsTheReferenceAreaOnEveryScreen) {
    struct Case {
        Vec2 screen;
        ScreenMatchMode mode;
        float scale;
    };
    // The Expand rows are the smaller of width / 1280 and height / 720: 1024x768 gives min(0.8,
    // 1.067) = 0.8. The other mode's rows fit the geometric mean of the two ratios: for 720x1280,
    // sqrt(0.5625 * 1.778) = 1, where a plain average would give 1.17.
    const Case cases[] = {
        {{1280, 720}, ScreenMatchMode::Expand, 1.0f},
        {{1920, 1080}, ScreenMatchMode::Expand, 1.5f},
        {{720, 1280}, ScreenMatchMode::Expand, 0.5625f},
        {{2560, 1080}, ScreenMatchMode::Expand, 1.5f},
        {{1024, 768}, ScreenMatchMode::Expand, 0.8f},
        {{1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 1.5f},
        {{720, 1280}, ScreenMatchMode::MatchWidthOrHeight, 1.0f},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.screenMatchMode = c.mode;
        const float s = canvas.ScaleFactor(c.screen);
        EXPECT_NEAR(s, c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
        if (c.mode == ScreenMatchMode::Expand) {
            EXPECT_LE(1280 * s, c.screen.x + 1e-3f);
            EXPECT_LE(720 * s, c.screen.y + 1e-3f);
        }
    }
}
