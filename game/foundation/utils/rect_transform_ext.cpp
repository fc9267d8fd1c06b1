#include "game/foundation/utils/rect_transform_ext.hpp"

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

bool RectTransformExt::IsCenterVisibleOnScreen(const eng::ui::RectTransform* rectTransform) {
    if (!rectTransform) return false;
    const eng::ui::Rect& r = rectTransform->rect();
    const eng::Vec2 p = eng::ui::UiSystem::CanvasToScreen(
        {r.x + r.width * rectTransform->pivot.x, r.y + r.height * rectTransform->pivot.y});
    const eng::Vec2 screen = eng::ui::UiSystem::ScreenSize();
    return p.x >= 0 && p.x < screen.x && p.y >= 0 && p.y < screen.y;
}
