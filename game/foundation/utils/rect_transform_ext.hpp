#pragma once

#include "engine/core/math.hpp"

namespace eng::ui {
class RectTransform;
class ScrollView;
}  // namespace eng::ui

class RectTransformExt {
  public:
    // Whether the element's pivot, as placed by the last interface layout, lies on the screen:
    // 0 <= x < screen width and 0 <= y < screen height, in pixels. False for a null element.
    static bool IsCenterVisibleOnScreen(const eng::ui::RectTransform* rectTransform);
};

class ScrollRectExt {
  public:
    // Scrolls so that `relativeToContentPosition` (canvas units from the content's top left,
    // either sign) comes to the middle of the view, axis by axis, horizontal first; an axis is
    // left alone while its content's authored size is not positive, and shows the content's start
    // (left edge, top) when the content is exactly as large as the view. A scroll view without
    // content or rectangle is left alone.
    static void CenterPosition(eng::ui::ScrollView* scrollRect,
                               eng::Vec2 relativeToContentPosition);
    // The same for an element of the content, by its anchored position. Null arguments do nothing.
    static void CenterPosition(eng::ui::ScrollView* scrollRect,
                               const eng::ui::RectTransform* element);
};
