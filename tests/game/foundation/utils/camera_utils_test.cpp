/*
 * Checks camera lookup, screen geometry, bounded projection and scroll centring against
 * hand-computed pixel values on a real scene. The fixture fixes a 1000 x 500 screen, so the middle
 * is (500, 250) and border results can be worked out by eye. Tests build their own cameras,
 * canvases and scroll views, call the helpers, and compare positions. Screen size is shared static
 * state that the helpers read, so a test that changes it affects later calls in the same test.
 * Interface tests must run a layout pass after moving or resizing something, before they read
 * rectangles.
 */
#include "game/foundation/utils/camera_utils.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/utils/rect_transform_ext.hpp"
#include "tests/support/engine_fixture.hpp"

using eng::GameObject;
using eng::Quat;
using eng::Vec2;
using eng::Vec3;
using eng::render::Camera;
using Tolmek::CameraUtils;

namespace {

// A 1000 x 500 screen and cameras made on demand; the interface's screen size is put back after.
class CameraUtilsTest : public EngineTest {
  protected:
    // The base fixture is set up first and the size is changed afterwards, so the 1000 x 500
    // screen is what each test starts with. The numbers expected below depend on it.
    void SetUp() override {
        EngineTest::SetUp();
        eng::ui::UiSystem::SetScreenSize({1000, 500});
    }
    void TearDown() override {
        // The size is set through a static call and would outlive this fixture, so it is restored
        // here before the engine is torn down.
        eng::ui::UiSystem::SetScreenSize({1280, 720});
        EngineTest::TearDown();
    }
    // An empty tag leaves the new object untagged, which lets the lookup test tell a tagged main
    // camera from an ordinary one.
    static Camera* MakeCamera(const std::string& name, Vec3 position = {},
                              Quat rotation = Quat::Identity(), const std::string& tag = {}) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPositionAndRotation(position, rotation);
        if (!tag.empty()) go->SetTag(tag);
        return go->AddComponent<Camera>();
    }
    // Depth is compared exactly, unlike x and y: bounded projection must return a true zero there,
    // not a small remainder.
    static void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_EQ(actual.z, expected.z);
    }
};

// Follows one cache through its states: empty, filled by tag, invalidated by a disabled component,
// by an inactive object and by destruction. The steps build on each other, so their order matters.
TEST_F(CameraUtilsTest, MainCameraIsCachedAndReplacedWhenItCannotBeUsed) {
    // The miss must not be remembered, since the cameras made next have to be found.
    EXPECT_EQ(CameraUtils::MainCamera(), nullptr);
    Camera* tagged = MakeCamera("Tagged", {}, Quat::Identity(), "MainCamera");
    Camera* other = MakeCamera("Other");
    EXPECT_EQ(CameraUtils::MainCamera(), tagged);
    EXPECT_EQ(CameraUtils::PlayerCamera(), tagged);

    // Disabling the component makes the cached camera unusable and forces a new search, which
    // falls back to the untagged one.
    tagged->SetEnabled(false);
    EXPECT_EQ(CameraUtils::MainCamera(), other);
    // The tag does not win back the role: the cache is tested for usability first, and a search
    // happens when that test fails.
    tagged->SetEnabled(true);
    EXPECT_EQ(CameraUtils::MainCamera(), other) << "a usable cached camera is kept";

    other->gameObject()->SetActive(false);
    EXPECT_EQ(CameraUtils::MainCamera(), tagged);

    eng::Object::Destroy(tagged->gameObject());
    // A frame is run after the destroy request so that the camera is gone before the next lookup.
    Frames(1);
    EXPECT_EQ(CameraUtils::MainCamera(), nullptr) << "only an inactive camera is left";
    other->gameObject()->SetActive(true);
    EXPECT_EQ(CameraUtils::MainCamera(), other);
}

// The nested canvas is added before the root one, so being created first is not enough to be
// chosen; the canvas has to be a root. Its parent is inactive, which must not hide it.
TEST_F(CameraUtilsTest, CanvasIsTheFirstRootCanvasInactiveIncluded) {
    EXPECT_EQ(CameraUtils::Canvas(), nullptr);
    GameObject* outer = GameObject::Create("Outer");
    outer->SetActive(false);
    GameObject::Create("Nested", outer->transform())->AddComponent<eng::ui::Canvas>();
    auto* root = outer->AddComponent<eng::ui::Canvas>();
    EXPECT_EQ(CameraUtils::Canvas(), root) << "the search is repeated after a miss";
    auto* later = GameObject::Create("Later")->AddComponent<eng::ui::Canvas>();
    EXPECT_EQ(CameraUtils::Canvas(), root) << "cached";
    eng::Object::Destroy(outer);
    Frames(1);
    EXPECT_EQ(CameraUtils::Canvas(), later);
}

TEST_F(CameraUtilsTest, ScreenBordersAndBoundsFollowTheScreenSize) {
    // The reference is kept across the later resize on purpose, to show that callers may hold on
    // to the list.
    const auto& segments = CameraUtils::ScreenBoundSegment();
    ASSERT_EQ(segments.size(), 4u);
    // The borders run bottom, right, top, left, each starting where the previous one ends, so
    // together they form a closed loop around the screen.
    const Vec3 expected[4][2] = {{{0, 0, 0}, {1000, 0, 0}},
                                 {{1000, 0, 0}, {1000, 500, 0}},
                                 {{1000, 500, 0}, {0, 500, 0}},
                                 {{0, 500, 0}, {0, 0, 0}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(segments[i].startPoint, expected[i][0]) << "border " << i;
        EXPECT_EQ(segments[i].endPoint, expected[i][1]) << "border " << i;
    }
    EXPECT_EQ(CameraUtils::ScreenBounds().bounds().center, Vec3(500, 250, 0));
    // The far corner itself counts as inside.
    EXPECT_TRUE(CameraUtils::ScreenBounds().Contains({1000, 500, 0}));

    eng::ui::UiSystem::SetScreenSize({800, 600});
    // This call comes before the old reference is read again, so the corners checked next are
    // those after a request made at the new size.
    EXPECT_EQ(&CameraUtils::ScreenBoundSegment(), &segments) << "the same list object";
    EXPECT_EQ(segments[1].endPoint, Vec3(800, 600, 0));
    EXPECT_EQ(CameraUtils::ScreenBounds().bounds().size(), Vec3(800, 600, 0));
    EXPECT_EQ(CameraUtils::ScreenWidth(), 800.0f);
    EXPECT_EQ(CameraUtils::ScreenHeight(), 600.0f);
}

// Points in front of a camera at the origin looking along +z, on a 1000 x 500 screen.
TEST_F(CameraUtilsTest, BoundedProjectionKeepsOnScreenPointsAndClampsTheRest) {
    // Off-screen results lie where a ray from the screen middle, in the point's camera-space
    // right/up direction, meets the border. For (100, 100, 1) the ray climbs 250 pixels to the top
    // and moves 250 sideways, giving (750, 500). For (2, 1, -5) the 2:1 slope meets the corner
    // (1000, 500). With no sideways or upward part there is no direction, and the expected answer
    // is the middle of the left border, (0, 250).
    Camera* camera = MakeCamera("Camera");
    struct Case {
        const char* what;
        Vec3 world;
        Vec3 expected;
    } cases[] = {
        {"straight ahead", {0, 0, 10}, {500, 250, 0}},
        {"behind, to the right", {10, 0, -5}, {1000, 250, 0}},
        {"behind, above", {0, 10, -5}, {500, 500, 0}},
        {"exactly behind", {0, 0, -5}, {0, 250, 0}},
        {"behind, to the left and below", {-3, -3, -1}, {250, 0, 0}},
        {"behind, towards the top right corner", {2, 1, -5}, {1000, 500, 0}},
        {"at 90 degrees to the right", {10, 0, 0}, {1000, 250, 0}},
        {"in front, far off to the right", {100, 0, 1}, {1000, 250, 0}},
        {"in front, far off up and right", {100, 100, 1}, {750, 500, 0}},
        {"the camera's own position", {0, 0, 0}, {0, 250, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both entry points are held to the same table, so they cannot drift apart.
        ExpectNear(CameraUtils::WorldToScreenBounded(camera, c.world), c.expected);
        ExpectNear(CameraExt::WorldToScreenBounded(camera, c.world), c.expected);
    }
    // An on-screen point in front is the projection itself, depth dropped.
    const Vec3 world{1.5f, -0.7f, 6};
    const Vec3 p = camera->WorldToScreenPoint(world, {1000, 500});
    // These two guards prove that the sample is off centre on both axes; otherwise a mirrored
    // result could pass unnoticed.
    ASSERT_GT(p.x, 500);
    ASSERT_LT(p.y, 250);
    EXPECT_EQ(CameraUtils::WorldToScreenBounded(camera, world), Vec3(p.x, p.y, 0));
    EXPECT_EQ(CameraUtils::WorldToScreenBounded(nullptr, world), Vec3::Zero());
}

// The directions are the camera's own: a turned and moved camera gives the same screen points.
TEST_F(CameraUtilsTest, BoundedProjectionUsesTheCameraFrame) {
    // All three axes are turned, so mixing up world and camera directions would change the result.
    // Points are built from the rotated axes, for example ten to the right and five behind, and
    // must match the unrotated cases.
    const Quat rotation = Quat::Euler({20, 75, 10});
    const Vec3 position{4, 2, -3};
    Camera* camera = MakeCamera("Camera", position, rotation);
    const Vec3 right = rotation * Vec3::Right(), up = rotation * Vec3::Up(),
               forward = rotation * Vec3::Forward();
    ExpectNear(CameraUtils::WorldToScreenBounded(camera, position + right * 10 - forward * 5),
               {1000, 250, 0});
    ExpectNear(CameraUtils::WorldToScreenBounded(camera, position + up * 2 - forward * 9),
               {500, 500, 0});
    ExpectNear(CameraUtils::WorldToScreenBounded(camera, position - forward * 3), {0, 250, 0});
    ExpectNear(CameraUtils::WorldToScreenBounded(camera, position + forward * 8), {500, 250, 0});
}

// A projection exactly on a border counts as on screen and comes back unchanged.
TEST_F(CameraUtilsTest, ProjectionOnTheBorderCountsAsOnScreen) {
    Camera* camera = MakeCamera("Camera");
    const Vec2 screen{1000, 500};
    // Walks x (bisection, then neighbouring floats) to a point whose projection is x = 1000.
    auto projectedX = [&](float x) { return camera->WorldToScreenPoint({x, 1, 10}, screen).x; };
    // Invariant of the search: lo projects left of the border, hi on it or beyond. Each step
    // halves the gap until the two are neighbouring floats.
    float lo = 0, hi = 100;
    for (int i = 0; i < 200 && std::nextafter(lo, hi) < hi; ++i) {
        const float mid = lo + (hi - lo) / 2;
        (projectedX(mid) < 1000 ? lo : hi) = mid;
    }
    float onBorder = NAN;
    // Rounding may make the projection jump over 1000 or hit it a few floats later, so up to 64
    // neighbours starting from lo are tried for an exact match.
    for (float x = lo, n = 0; n < 64; x = std::nextafter(x, 1e9f), ++n)
        if (projectedX(x) == 1000.0f) {
            onBorder = x;
            break;
        }
    // NaN still standing means no usable sample was found, and the comparison below would have no
    // meaning.
    ASSERT_FALSE(std::isnan(onBorder)) << "no float lands exactly on the border";
    const Vec3 p = camera->WorldToScreenPoint({onBorder, 1, 10}, screen);
    EXPECT_EQ(CameraUtils::WorldToScreenBounded(camera, {onBorder, 1, 10}), Vec3(1000, p.y, 0));
}

TEST_F(CameraUtilsTest, ElementCentreVisibilityUsesScreenPixels) {
    eng::ui::UiSystem::SetScreenSize({1280, 720});
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<eng::ui::Canvas>();
    GameObject* element = GameObject::Create("Element", canvas->transform());
    auto* rt = element->AddComponent<eng::ui::RectTransform>();
    // Anchoring to the corner at (0, 0) makes the anchored position count from the screen's
    // origin.
    rt->anchorMin = rt->anchorMax = {0, 0};
    // The lower edges are inside and the upper ones outside: 0 is visible, 1280 on a 1280 wide
    // screen is not. On the 2560 wide screen a canvas unit spans more than one pixel; at two
    // pixels per unit, 700 lands at 1400, inside, and 1280 at 2560, just outside.
    struct Case {
        Vec2 screen, position;
        bool visible;
    } cases[] = {
        {{1280, 720}, {0, 0}, true},       {{1280, 720}, {1279.5f, 719.5f}, true},
        {{1280, 720}, {1280, 10}, false},  {{1280, 720}, {10, 720}, false},
        {{1280, 720}, {-0.5f, 10}, false}, {{2560, 1440}, {700, 10}, true},
        {{2560, 1440}, {1280, 10}, false},
    };
    for (const Case& c : cases) {
        eng::ui::UiSystem::SetScreenSize(c.screen);
        rt->anchoredPosition = c.position;
        // The position and the new screen size reach the element's rectangle through layout, so
        // this must come before the check.
        eng::ui::UiSystem::Layout();
        EXPECT_EQ(RectTransformExt::IsCenterVisibleOnScreen(rt), c.visible)
            << c.position.x << "," << c.position.y << " on " << c.screen.x;
    }
    EXPECT_FALSE(RectTransformExt::IsCenterVisibleOnScreen(nullptr));
}

}  // namespace

namespace {

// A 200 x 100 view over an 800 x 400 content anchored at its top left.
TEST_F(CameraUtilsTest, CenteringAPositionScrollsItToTheViewsMiddle) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<eng::ui::Canvas>();
    GameObject* viewObject = GameObject::Create("View", canvas->transform());
    viewObject->AddComponent<eng::ui::RectTransform>()->sizeDelta = {200, 100};
    auto* view = viewObject->AddComponent<eng::ui::ScrollView>();
    view->horizontal = true;
    GameObject* contentObject = GameObject::Create("Content", viewObject->transform());
    auto* content = contentObject->AddComponent<eng::ui::RectTransform>();
    // With anchor and pivot at the top left, positions inside the content grow to the right and
    // downwards, hence the negative y values below.
    content->anchorMin = content->anchorMax = content->pivot = {0, 1};
    content->sizeDelta = {800, 400};
    eng::ui::UiSystem::Layout();
    // Taken once: scrolling moves the content, while the view stays where it is.
    const eng::ui::Rect viewRect = viewObject->GetComponent<eng::ui::RectTransform>()->rect();

    // The scrollable range is 800 - 200 = 600 by 400 - 100 = 300. For (250, 125) the offset is
    // (250 - 100) / 600 = 0.25 across and (125 - 50) / 300 = 0.25 down; vertical values count from
    // the bottom, so y becomes 0.75.
    struct Case {
        Vec2 position, normalized;
    } cases[] = {
        {{400, -200}, {0.5f, 0.5f}},  // the middle of the content
        {{100, -50}, {0, 1}},         // within half a view of the top left: the start
        {{0, 0}, {0, 1}},
        {{700, -350}, {1, 0}},  // within half a view of the far corner: the end
        {{5000, -5000}, {1, 0}},
        {{250, 125}, {0.25f, 0.75f}},  // either sign counts from the start
    };
    for (const Case& c : cases) {
        ScrollRectExt::CenterPosition(view, c.position);
        const Vec2 n = view->NormalizedPosition();
        EXPECT_NEAR(n.x, c.normalized.x, 1e-5f) << c.position.x;
        EXPECT_NEAR(n.y, c.normalized.y, 1e-5f) << c.position.y;
        eng::ui::UiSystem::Layout();
        const eng::ui::Rect shown = content->rect();
        // Where the content's point now stands, clamped to what the content can show.
        const float middleX = viewRect.x + viewRect.width / 2 - shown.x;
        // Measured down from the content's top edge, to match how the positions are given. The
        // limits 50 and 350 are half a view away from either end.
        const float middleY = shown.y + shown.height - (viewRect.y + viewRect.height / 2);
        EXPECT_NEAR(middleX, std::clamp(std::fabs(c.position.x), 100.0f, 700.0f), 1e-3f);
        EXPECT_NEAR(middleY, std::clamp(std::fabs(c.position.y), 50.0f, 350.0f), 1e-3f);
    }

    // By an element of the content: its anchored position.
    GameObject* item = GameObject::Create("Item", contentObject->transform());
    auto* itemRect = item->AddComponent<eng::ui::RectTransform>();
    itemRect->anchoredPosition = {400, -200};
    ScrollRectExt::CenterPosition(view, itemRect);
    EXPECT_NEAR(view->NormalizedPosition().x, 0.5f, 1e-5f);

    // An axis whose content has no authored size keeps its position; nulls change nothing.
    content->sizeDelta.x = 0;
    ScrollRectExt::CenterPosition(view, Vec2{700, -350});
    EXPECT_NEAR(view->NormalizedPosition().y, 0, 1e-5f);
    ScrollRectExt::CenterPosition(nullptr, Vec2{1, 1});
    // The cast gives the null a type, which selects the overload taking an element.
    ScrollRectExt::CenterPosition(view, static_cast<const eng::ui::RectTransform*>(nullptr));
}

// Content exactly as large as the view shows its start, and nothing divides by zero.
TEST_F(CameraUtilsTest, CenteringInContentAsLargeAsTheViewShowsItsStart) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<eng::ui::Canvas>();
    GameObject* viewObject = GameObject::Create("View", canvas->transform());
    viewObject->AddComponent<eng::ui::RectTransform>()->sizeDelta = {200, 100};
    auto* view = viewObject->AddComponent<eng::ui::ScrollView>();
    view->horizontal = true;
    GameObject* contentObject = GameObject::Create("Content", viewObject->transform());
    contentObject->AddComponent<eng::ui::RectTransform>()->sizeDelta = {200, 100};
    eng::ui::UiSystem::Layout();
    // The scrollable range is 200 - 200 and 100 - 100, zero on both axes, so a plain division for
    // the normalized position would produce NaN or infinity.
    ScrollRectExt::CenterPosition(view, Vec2{150, -80});
    const Vec2 n = view->NormalizedPosition();
    EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y));
    EXPECT_EQ(view->scrollOffset, Vec2(0, 0));
}

}  // namespace
