/*
 * Works out an element's rectangle from its parent's, in canvas units with y up. Compute only
 * returns the result; storing it is left to SetRect.
 */
#include "engine/ui/rect_transform.hpp"

namespace eng::ui {

// The pivot is left alone: with full anchors and no size delta, its terms cancel in Compute.
void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

Rect RectTransform::Compute(const Rect& p) const {
    const float ax0 = p.x + p.width * anchorMin.x, ax1 = p.x + p.width * anchorMax.x;
    const float ay0 = p.y + p.height * anchorMin.y, ay1 = p.y + p.height * anchorMax.y;
    Rect r;
    r.width = (ax1 - ax0) + sizeDelta.x;
    r.height = (ay1 - ay0) + sizeDelta.y;
    // The pivot sits at the anchor region's pivot point plus the anchored position.
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    r.x = px - r.width * pivot.x;
    r.y = py - r.height * pivot.y;
    return r;
}

}  // namespace eng::ui
