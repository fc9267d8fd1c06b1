/*
 * Shows frames in an SDL window with an OpenGL context and feeds that window's events to Input.
 * The state sits in `s`, and a null `s.window` means headless, where drawing and Shutdown return
 * at once. OpenWindow builds the window, context and ImGui and installs PollEvents; each Present
 * then draws the scene, the overlay on top, saves a requested screenshot and swaps. Shutdown takes
 * this apart in an order that keeps the context alive until its objects are freed, after which
 * OpenWindow can run again.
 */
#include "engine/render/renderer.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <backends/imgui_impl_opengl3.h>
#include <chrono>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/gl_scene.hpp"
#include "engine/render/ui_textures.hpp"
#include "engine/scene/application.hpp"

namespace eng::render {
namespace {

constexpr const char* kNoWindow = "Renderer: no window could be opened (";
constexpr const char* kScreenshotSaved = "Screenshot written to ";
constexpr const char* kScreenshotFailed = "Screenshot could not be written to ";

// The initial size is what ScreenSize reports as long as no window has been opened.
struct State {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool imgui = false;
    bool fontsReady = false;
    Vec2 size{1280, 720};
    std::function<void(ImGuiIO&)> setupFonts;
    std::function<void()> drawOverlay;
    // The file waiting for the next Present; empty when no screenshot is requested.
    std::string screenshot;
    // A duration in seconds, not a point in time.
    double lastFrame = 0;
    bool registered = false;
} s;

// The engine loop calls virtual methods on an object, while the data lives in `s`; this one
// instance only carries those calls.
class Instance : public Renderer {};
Instance g_renderer;

// The ranges count on letters, digits and function keys being consecutive in both enums: SDLK_c is
// SDLK_a + 2, so it becomes KeyCode::A + 2. A key without a counterpart gives None, which
// PollEvents still passes on to Input.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

// OpenWindow and UseNull may both be called, or a window reopened after Shutdown, so the flag
// stays set to keep the system from being registered twice.
void EnsureRegistered() {
    if (s.registered) return;
    s.registered = true;
    RegisterSystem(&g_renderer);
}

// The window's event pump, run by Input at the start of each frame.
void PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Closing the window is leaving the game: the pause (save point) comes first.
                Application::SetPaused(true);
                Application::Quit();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat events are dropped, so a held key reports one press and one release.
                if (!e.key.repeat) Input::SetKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION:
                // SDL counts y down from the top edge; this turns it to count up from the bottom,
                // so y = 20 in a window 720 high becomes 700.
                Input::SetMousePosition({static_cast<float>(e.motion.x), s.size.y - e.motion.y});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Every button other than left and right, the side buttons included, reports as 2.
                const int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                              : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                    : 2;
                // The position goes first, so the click is seen where it happened even if no
                // motion event came before it.
                Input::SetMousePosition({static_cast<float>(e.button.x), s.size.y - e.button.y});
                Input::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::SetFocused(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::SetFocused(true);
                break;
            default:
                break;
        }
    }
}

void Present() {
    const auto start = std::chrono::steady_clock::now();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    s.size = {static_cast<float>(w), static_cast<float>(h)};
    GlScene::Draw(w, h);
    if (s.imgui) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
        // ImGui advances by a fixed step per drawn frame, so its own timing follows the number of
        // frames and not the clock.
        io.DeltaTime = 1.0f / 60.0f;
        if (!s.fontsReady) {
            // The overlay may be installed after the window opened: fonts are built at the
            // first drawn frame.
            s.fontsReady = true;
            io.Fonts->Clear();
            if (s.setupFonts) s.setupFonts(io);
            // Without an overlay callback, or with one that adds no font, ImGui still gets one to
            // draw with.
            if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
        }
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        if (s.drawOverlay) s.drawOverlay();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    // The pixels are read before the swap, because the back buffer's contents are undefined after
    // it.
    if (!s.screenshot.empty()) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4), flipped(px.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const size_t row = static_cast<size_t>(w) * 4;
        // OpenGL returns the bottom row first and the PNG wants the top one first: with h = 3,
        // output row 0 comes from row 2.
        for (int y = 0; y < h; ++y)
            std::copy_n(&px[static_cast<size_t>(h - 1 - y) * row], row,
                        &flipped[static_cast<size_t>(y) * row]);
        // Blending can leave any alpha in the frame; forcing it to 255 keeps the picture from
        // being see-through.
        for (size_t i = 3; i < flipped.size(); i += 4)
            flipped[i] = 255;
        if (WritePng(s.screenshot, w, h, flipped.data()))
            Log::Info(kScreenshotSaved + s.screenshot);
        else
            Log::Error(kScreenshotFailed + s.screenshot);
        // Cleared after a failed write too, so the request is not repeated each frame and
        // ScreenshotPending turns false.
        s.screenshot.clear();
    }
    SDL_GL_SwapWindow(s.window);
    // Covers the scene, the overlay, any screenshot and the swap.
    s.lastFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The system is registered even if no window can be opened. With a window already open the call
// succeeds and ignores the new config.
bool Renderer::OpenWindow(const WindowConfig& c) {
    EnsureRegistered();
    if (s.window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string(kNoWindow) + SDL_GetError() + ").");
        return false;
    }
    // These attributes apply to windows and contexts created afterwards, so they must come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    s.window = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                c.width, c.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (s.window) s.gl = SDL_GL_CreateContext(s.window);
    if (!s.window || !s.gl) {
        // The error text is read before the cleanup, whose SDL calls could replace it. Afterwards
        // `s.window` is null again, which leaves the null renderer.
        Log::Warning(std::string(kNoWindow) + SDL_GetError() + ").");
        if (s.window) SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(s.window, s.gl);
    // Interval 0 swaps without waiting for the vertical blank, so that wait does not enter
    // LastFrameSeconds.
    SDL_GL_SetSwapInterval(0);
    Input::SetEventSource(PollEvents);
    s.size = {static_cast<float>(c.width), static_cast<float>(c.height)};
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from storing its window layout in a file.
    io.IniFilename = nullptr;
    // A failure here does not fail OpenWindow: Present then leaves out the overlay and Shutdown
    // skips the backend, while the ImGui context is still destroyed.
    s.imgui = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!s.imgui) Log::Error("Renderer: the interface renderer could not start.");
    Log::Info(std::string("Renderer: OpenGL ") +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// Being null is just having no window, so registering is enough; a window that is already open
// stays in use.
void Renderer::UseNull() {
    EnsureRegistered();
}
bool Renderer::IsNull() {
    return s.window == nullptr;
}
Vec2 Renderer::ScreenSize() {
    return s.size;
}

void Renderer::SetOverlay(std::function<void(ImGuiIO&)> setupFonts, std::function<void()> draw) {
    s.setupFonts = std::move(setupFonts);
    s.drawOverlay = std::move(draw);
    // Makes the next Present empty the font atlas and fill it through the new callback.
    s.fontsReady = false;
}

bool Renderer::RequestScreenshot(const std::string& path) {
    if (IsNull()) {
        Log::Warning("Screenshot needs a window; nothing is drawn headless.");
        return false;
    }
    // There is one slot: a second request before the next drawn frame replaces the first path.
    s.screenshot = path;
    return true;
}
bool Renderer::ScreenshotPending() {
    return !s.screenshot.empty();
}
double Renderer::LastFrameSeconds() {
    return s.lastFrame;
}
void Renderer::DrawFrame() {
    if (s.window) Present();
}

// Reads the size before the frame is drawn, so ScreenSize already reflects a resize during this
// frame. A drawable with a zero side leaves the last size in place.
void Renderer::FrameBegin(float) {
    if (!s.window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    if (w > 0 && h > 0) s.size = {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::Render() {
    if (s.window) Present();
}

void Renderer::SceneChanged() {
    if (s.window) GlScene::Forget();
}

// The releases need the context, and UiTextures::ReleaseAll deletes only while IsNull is false, so
// both come before the window is destroyed and cleared. The overlay callbacks stay in `s` and
// serve a window opened later.
void Renderer::Shutdown() {
    if (!s.window) return;
    Input::SetEventSource(nullptr);
    GlScene::Release();
    UiTextures::ReleaseAll();
    if (s.imgui) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(s.gl);
    SDL_DestroyWindow(s.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.window = nullptr;
    s.gl = nullptr;
    s.imgui = false;
    s.fontsReady = false;
}

}  // namespace eng::render
