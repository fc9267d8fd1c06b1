/*
 * Caches the main camera, the root canvas and the screen's outline, and maps world points to
 * screen positions. Each getter checks its cache on access and refreshes it when stale.
 * WorldToScreenBounded projects a point that is in front and visible; for others it takes a
 * direction in the camera plane and follows it from the screen centre to one of the cached border
 * segments. The caches are plain statics without locking.
 */
#include "game/foundation/utils/camera_utils.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/utils/math_utils.hpp"

namespace Tolmek {

using eng::Vec2;
using eng::Vec3;

eng::Ref<eng::render::Camera> CameraUtils::_mainCamera;
eng::Ref<eng::ui::Canvas> CameraUtils::_canvas;
float CameraUtils::screenBoundsWidth = CameraUtils::undefinedScreenValue;
float CameraUtils::screenBoundsHeight = CameraUtils::undefinedScreenValue;
std::vector<Math::Segment> CameraUtils::_screenBoundSegments;
BoundingRect CameraUtils::_screenBounds;

namespace {

bool IsRootCanvas(const eng::ui::Canvas* canvas) {
    // A canvas nested under another canvas is not a root, so every ancestor is checked, not just
    // the direct parent.
    for (eng::Transform* t = canvas->transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<eng::ui::Canvas>()) return false;
    return true;
}

// The direction (in the camera's screen plane, unit length or zero) towards a point that cannot
// be shown as projected.
Vec2 OffScreenDirection(const eng::render::Camera& camera, Vec3 toPoint, Vec3 forward) {
    // Removing the part of toPoint along forward leaves the offset parallel to the screen; the
    // inverse rotation then expresses it in the camera's own right and up axes. With no rotation
    // and forward (0, 0, 1), (3, 4, -10) becomes (3, 4, 0) and the result is (0.6, 0.8).
    const float ff = forward.SqrLength();
    // True only when the squared length is 0, where the projection would divide by zero.
    Vec3 v = ff < std::numeric_limits<float>::denorm_min()
                 ? toPoint
                 : toPoint - forward * (eng::Dot(toPoint, forward) / ff);
    v = camera.transform()->rotation().Inverse() * v;
    // A point straight ahead or behind, or at the camera itself, leaves no sideways offset; a
    // fixed direction still gives it a place on the border.
    if (MathUtils::VectorsEqual(v, Vec3::Zero())) v = Vec3::Left();
    const float length = v.Length();
    // Written as a negated comparison so that a NaN length also returns zero.
    if (!(length > 1e-5f)) return {0, 0};
    return {v.x / length, v.y / length};
}

}  // namespace

eng::render::Camera* CameraUtils::MainCamera() {
    eng::render::Camera* cached = _mainCamera.Get();
    if (!cached || !cached->enabled() || !cached->gameObject()->activeInHierarchy())
        _mainCamera = eng::render::Camera::main();
    // Read again from the reference, because the line above may have replaced the camera that
    // cached points to.
    return _mainCamera.Get();
}

eng::ui::Canvas* CameraUtils::Canvas() {
    if (_canvas) return _canvas.Get();
    for (eng::ui::Canvas* c : eng::FindObjectsOfType<eng::ui::Canvas>(true)) {
        if (IsRootCanvas(c)) {
            _canvas = c;
            break;
        }
    }
    return _canvas.Get();
}

float CameraUtils::ScreenWidth() {
    return eng::ui::UiSystem::ScreenSize().x;
}
float CameraUtils::ScreenHeight() {
    return eng::ui::UiSystem::ScreenSize().y;
}

const std::vector<Math::Segment>& CameraUtils::ScreenBoundSegment() {
    const float w = ScreenWidth(), h = ScreenHeight();
    // The empty test forces the first build even if the screen size equals the initial stored
    // size. A rebuild replaces the elements, so callers must not hold iterators into the list
    // across a size change.
    if (_screenBoundSegments.empty() || !MathUtils::Approximately(w, screenBoundsWidth) ||
        !MathUtils::Approximately(h, screenBoundsHeight)) {
        screenBoundsWidth = w;
        screenBoundsHeight = h;
        _screenBoundSegments.clear();
        _screenBoundSegments.emplace_back(Vec3{0, 0, 0}, Vec3{w, 0, 0});
        _screenBoundSegments.emplace_back(Vec3{w, 0, 0}, Vec3{w, h, 0});
        _screenBoundSegments.emplace_back(Vec3{w, h, 0}, Vec3{0, h, 0});
        _screenBoundSegments.emplace_back(Vec3{0, h, 0}, Vec3{0, 0, 0});
    }
    return _screenBoundSegments;
}

const BoundingRect& CameraUtils::ScreenBounds() {
    const float w = ScreenWidth(), h = ScreenHeight();
    const Vec3 size = _screenBounds.bounds().size();
    // Exact comparison works because halving and doubling a float lose nothing here: 1919 is
    // stored as 959.5 and read back as 1919.
    if (size.x != w || size.y != h) _screenBounds = BoundingRect(Vec2{w / 2, h / 2}, Vec2{w, h});
    return _screenBounds;
}

Vec3 CameraUtils::WorldToScreenBounded(const eng::render::Camera* camera, Vec3 worldPosition) {
    if (!camera) return Vec3::Zero();
    const float w = ScreenWidth(), h = ScreenHeight();
    const Vec3 r = worldPosition - camera->transform()->position();
    const Vec3 f = camera->transform()->forward();
    // Points at 90 degrees or more from forward are beside or behind the camera, where a
    // projection gives no usable screen position.
    if (eng::Angle(f, r) < 90.0f) {
        const Vec3 p = camera->WorldToScreenPoint(worldPosition, Vec2{w, h});
        // The camera's own position has no direction to show: it takes the off-screen rule.
        if (p.z > 0.0f && ScreenBounds().Contains({p.x, p.y, 0})) return {p.x, p.y, 0};
    }
    const Vec2 d = OffScreenDirection(*camera, r, f);
    const Vec2 center{w / 2, h / 2};
    // The longer side always exceeds half the diagonal, so a unit direction from the centre ends
    // outside the screen. For 1920 x 1080 the half diagonal is about 1101 and the reach 1920.
    const float reach = std::max(w, h);
    const Vec2 end{center.x + d.x * reach, center.y + d.y * reach};
    for (const Math::Segment& border : ScreenBoundSegment()) {
        Vec2 hit;
        if (VectorUtils::GetSegmentsIntersection(center, end,
                                                 {border.startPoint.x, border.startPoint.y},
                                                 {border.endPoint.x, border.endPoint.y}, hit))
            return {hit.x, hit.y, 0};
    }
    // No border was crossed, for example because the direction was zero.
    return Vec3::Zero();
}

}  // namespace Tolmek
