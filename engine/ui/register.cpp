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

void RegisterUiComponents() {
    using namespace ui;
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
                                     UiSystem::SetScreenSize(render::Renderer::ScreenSize());
                                     UiDraw::Draw();
                                     DebugOverlay::Draw();
                                 });
    ScriptedInput::RegisterAction("click", [](const Json& a) {
        if (auto it = a.find("click"); it != a.end() && it->is_string())
            UiSystem::Click(it->get<std::string>());
        else
            Log::Error("Input script: 'click' must be a widget path; skipped");
    });
}

}  // namespace eng
