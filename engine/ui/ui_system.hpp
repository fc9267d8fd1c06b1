#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/loop/engine_system.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng::ui {

class Graphic;
class IPointerHandler;

// One visible element of the current frame, in draw order.
struct DrawItem {
    GameObject* object = nullptr;
    Rect rect;        // canvas units
    float alpha = 1;  // product of the canvas groups above
    bool hittable = true;
    Rect clip;        // the nearest scroll view's rectangle (or the canvas)
    float scale = 1;  // the product of the transform scales above and of its own (x)
};

// The interface layer's frame work: lays out every canvas, turns mouse and touch input into
// pointer events on the topmost element under the pointer, and finds widgets by path.
class UiSystem : public EngineSystem {
  public:
    // Registers the system with the frame loop (once per process).
    static void Install();

    // Screen size in pixels (the window sets it; headless 1280x720).
    static void SetScreenSize(Vec2 pixels);
    static Vec2 ScreenSize();
    // Pixels per canvas unit of the first canvas.
    static float ScaleFactor();
    static Vec2 ScreenToCanvas(Vec2 pixels);
    static Vec2 CanvasToScreen(Vec2 canvas);
    // A world point through the main camera, in canvas units (z: distance in front of it; a
    // point behind the camera has z < 0).
    static Vec3 WorldToCanvas(Vec3 world);

    // Lays out every canvas now (normally once per frame) and returns the draw list.
    static const std::vector<DrawItem>& Layout();
    static const std::vector<DrawItem>& Items();
    // The topmost element that takes a hit at a screen position, or null.
    static GameObject* HitTest(Vec2 screenPixels);

    // "Root/Child/Widget": the first segment names a root object of a loaded scene.
    static GameObject* Find(const std::string& path);
    // Clicks the widget at `path` as the pointer would; false (logged) when it cannot be.
    static bool Click(const std::string& path);
    // Clicks the widget at `path` only when a pointer at its centre would reach it (it is shown,
    // and nothing that takes hits lies over it), and logs the tap; false, unlogged, when it would
    // not. A path that names no widget is logged as Click logs it.
    static bool ClickIfVisible(const std::string& path);

    SystemId id() const override { return SystemId::Ui; }
    void FrameBegin(float unscaledDelta) override;
    void PreLateUpdate(float delta) override;
    void SceneChanged() override;
    void Shutdown() override;
};

}  // namespace eng::ui
