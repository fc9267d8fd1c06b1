#pragma once

#include <functional>
#include <string>

#include "engine/core/math.hpp"
#include "engine/loop/engine_system.hpp"

struct ImGuiIO;

namespace eng::render {

struct WindowConfig {
    int width = 1280;
    int height = 720;
    std::string title = "Brambleton";
};

// The frame's presenter: an SDL window with an OpenGL 3.3 core context, or the null renderer
// that draws nothing (headless). The window is eng::Input's event source: its keyboard and mouse
// events are drained at the start of the frame, before any system or component reads them; closing
// it pauses the application, then quits. An interface overlay is drawn with Dear ImGui.
class Renderer : public EngineSystem {
  public:
    // Opens the window; false (logged) when no display can be used, leaving the null renderer.
    static bool OpenWindow(const WindowConfig& config);
    static void UseNull();
    static bool IsNull();
    static Vec2 ScreenSize();

    // The interface: fonts are added before the font atlas is built, then drawn each frame.
    static void SetOverlay(std::function<void(ImGuiIO&)> setupFonts, std::function<void()> draw);

    // Writes the next drawn frame to a PNG file (false when null).
    static bool RequestScreenshot(const std::string& path);
    static bool ScreenshotPending();
    // Seconds the last frame took to draw and present.
    static double LastFrameSeconds();
    // Draws now (outside the frame loop: benchmarks).
    static void DrawFrame();

    SystemId id() const override { return SystemId::Render; }
    void FrameBegin(float) override;
    void Render() override;
    void SceneChanged() override;
    void Shutdown() override;
};

// Writes RGBA pixels (top row first) to a PNG file.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba);

}  // namespace eng::render
