#pragma once

#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/utils/bounding_rect.hpp"
#include "game/foundation/utils/geometry_utils.hpp"

namespace eng::render {
class Camera;
}
namespace eng::ui {
class Canvas;
}

namespace Tolmek {

// The scene's main camera and overlay canvas, cached for per-frame callers, and projections of
// world points that stay on the screen. The caches live for the process and are refreshed on
// read: a destroyed, disabled or inactive camera and a destroyed canvas are replaced. Main
// thread only.
class CameraUtils {
  public:
    // The cached camera, or the engine's current main camera (cached) when the cached one is
    // gone, disabled or not active in the hierarchy. Null when the scene has no camera.
    static eng::render::Camera* MainCamera();
    static eng::render::Camera* PlayerCamera() { return MainCamera(); }
    // The cached canvas, or the first root canvas of the loaded scenes (inactive included);
    // every canvas of the interface layer is drawn as a screen overlay. Null when none exists.
    static eng::ui::Canvas* Canvas();

    static float ScreenWidth();
    static float ScreenHeight();
    // The four screen borders in pixels: bottom, right, top, left. The same list object every
    // time; rebuilt when the screen size changes.
    static const std::vector<Math::Segment>& ScreenBoundSegment();
    // The screen as a rectangle: centre (w/2, h/2, 0), size (w, h).
    static const BoundingRect& ScreenBounds();

    // The projection of a world point in front of the camera that lands on the screen (borders
    // included); otherwise the point where the direction towards it, seen from the camera,
    // leaves the screen. z is always 0. A null camera gives the zero vector.
    static eng::Vec3 WorldToScreenBounded(const eng::render::Camera* camera,
                                          eng::Vec3 worldPosition);

    static constexpr float undefinedScreenValue = 0.0f;

  private:
    static eng::Ref<eng::render::Camera> _mainCamera;
    static eng::Ref<eng::ui::Canvas> _canvas;
    static float screenBoundsWidth;
    static float screenBoundsHeight;
    static std::vector<Math::Segment> _screenBoundSegments;
    static BoundingRect _screenBounds;
};

}  // namespace Tolmek

class CameraExt {
  public:
    static eng::Vec3 WorldToScreenBounded(const eng::render::Camera* camera,
                                          eng::Vec3 worldPosition) {
        return Tolmek::CameraUtils::WorldToScreenBounded(camera, worldPosition);
    }
};
