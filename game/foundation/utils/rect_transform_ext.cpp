#include "game/foundation/utils/rect_transform_ext.hpp"

#include <cmath>

#include "engine/scene/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"

bool RectTransformExt::IsCenterVisibleOnScreen(const eng::ui::RectTransform* rectTransform) {
    if (!rectTransform) return false;
    const eng::ui::Rect& r = rectTransform->rect();
    const eng::Vec2 p = eng::ui::UiSystem::CanvasToScreen(
        {r.x + r.width * rectTransform->pivot.x, r.y + r.height * rectTransform->pivot.y});
    const eng::Vec2 screen = eng::ui::UiSystem::ScreenSize();
    return p.x >= 0 && p.x < screen.x && p.y >= 0 && p.y < screen.y;
}

namespace {

// How far along the content's overhang `position` must be for it to sit in the view's middle:
// (|p| − half) / (C − 2·half), clamped to 0..1, measured from the content's start (the left edge
// horizontally, the top vertically). Content exactly as large as the view stays at its start.
float FromStart(float position, float halfView, float content) {
    const float span = content - 2 * halfView;
    if (span == 0) return 0;
    return eng::mathf::Clamp01((std::fabs(position) - halfView) / span);
}

}  // namespace

void ScrollRectExt::CenterPosition(eng::ui::ScrollView* scrollRect,
                                   eng::Vec2 relativeToContentPosition) {
    if (!scrollRect) return;
    const eng::ui::RectTransform* content = scrollRect->Content();
    const auto* view = scrollRect->gameObject()->GetComponent<eng::ui::RectTransform>();
    if (!content || !view) return;
    eng::Vec2 n = scrollRect->NormalizedPosition();
    if (content->sizeDelta.x > 0)
        n.x = FromStart(relativeToContentPosition.x, view->rect().width / 2, content->rect().width);
    if (content->sizeDelta.y > 0)
        n.y = 1 - FromStart(relativeToContentPosition.y, view->rect().height / 2,
                            content->rect().height);
    scrollRect->SetNormalizedPosition(n);
}

void ScrollRectExt::CenterPosition(eng::ui::ScrollView* scrollRect,
                                   const eng::ui::RectTransform* element) {
    if (!element) return;
    CenterPosition(scrollRect, element->anchoredPosition);
}
