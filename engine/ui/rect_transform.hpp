#pragma once

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace eng::ui {

// A rectangle in canvas units, origin bottom-left, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// Places an interface element inside its parent's rectangle: the anchors pick a region of the
// parent (0..1 on each axis), sizeDelta is added to that region's size and the pivot (0..1 of
// the element) is put at the anchor point moved by anchoredPosition. Objects without a
// RectTransform fill their parent.
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Sets anchors to the whole parent with no offset.
    void Stretch();
    // The rectangle inside `parent` (canvas units).
    Rect Compute(const Rect& parent) const;
    // The last rectangle computed by the layout pass.
    const Rect& rect() const { return rect_; }
    void SetRect(const Rect& r) { rect_ = r; }

  private:
    Rect rect_;
};

}  // namespace eng::ui
