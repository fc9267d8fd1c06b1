/*
 * Connects the interface to the rest of the engine in one call. It names the component types and
 * their fields in the registry, installs the interface system, hands the renderer its overlay
 * callbacks and adds two scripted actions. The callbacks and action handlers are only handed over
 * here and run later, so whatever they capture must outlast this call.
 */
#include "engine/ui/register.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/debug_overlay.hpp"
#include "engine/ui/ui_draw.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"

namespace eng {
namespace {

// A scripted action whose value is a widget path.
ScriptedInput::ActionHandler PathAction(const char* name, bool (*act)(const std::string&)) {
    // The handler keeps the name pointer, not a copy of the text, so the name must live as long as
    // the handler; the callers below pass string literals. The result of act is dropped.
    return [name, act](const Json& a) {
        if (auto it = a.find(name); it != a.end() && it->is_string())
            act(it->get<std::string>());
        else
            Log::Error(std::string("Input script: '") + name + "' must be a widget path; skipped");
    };
}

}  // namespace

void RegisterUiComponents() {
    using namespace ui;
    // The strings are separate from the members they stand beside: renaming a member does not
    // change the name given to the registry.
    auto& r = ComponentRegistry::Get();
    r.Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("sortingOrder", &Canvas::sortingOrder);
    r.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    r.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    r.Register<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise);
    r.Register<Text>("Text").Field("text", &Text::text).Field("fontSize", &Text::fontSize);
    r.Register<Button>("Button");
    r.Register<UiLayout>("UiLayout").Field("layout", &UiLayout::layout);

    UiSystem::Install();
    render::Renderer::SetOverlay([](ImGuiIO& io) { UiDraw::SetupFonts(io); },
                                 [] {
                                     // The size is set before Draw, so that anything reading it
                                     // while drawing sees the current screen. The debug overlay is
                                     // drawn after the interface.
                                     UiSystem::SetScreenSize(render::Renderer::ScreenSize());
                                     UiDraw::Draw();
                                     DebugOverlay::Draw();
                                 });
    ScriptedInput::RegisterAction("click", PathAction("click", UiSystem::Click));
    // A player's tap: it reaches the widget only where the widget is on screen and uncovered.
    ScriptedInput::RegisterAction("clickVisible",
                                  PathAction("clickVisible", UiSystem::ClickIfVisible));
}

}  // namespace eng
