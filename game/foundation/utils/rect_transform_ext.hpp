#pragma once

namespace eng::ui {
class RectTransform;
}

class RectTransformExt {
  public:
    // Whether the element's pivot, as placed by the last interface layout, lies on the screen:
    // 0 <= x < screen width and 0 <= y < screen height, in pixels. False for a null element.
    static bool IsCenterVisibleOnScreen(const eng::ui::RectTransform* rectTransform);
};
