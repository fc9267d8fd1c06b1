/*
 * Turns pointer events into widget state and signals. An event reaches a widget through its
 * IPointerHandler methods, passes the IsInteractable check, and then changes a value or fires a
 * signal. SetIsOn and SetValue can also be called directly: they skip that check and emit only
 * when the value really changes. Canvases keep themselves in one shared list, while sliders and
 * scroll views work in canvas units converted through UiSystem.
 */
#include "engine/ui/widgets.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng::ui {

namespace {
// Never destroyed: a canvas that outlives the statics at exit still leaves the list safely.
std::vector<Canvas*>& Canvases() {
    static auto* all = new std::vector<Canvas*>();
    return *all;
}
}  // namespace

Canvas::Canvas() {
    Canvases().push_back(this);
}
Canvas::~Canvas() {
    std::erase(Canvases(), this);
}
const std::vector<Canvas*>& Canvas::All() {
    return Canvases();
}

// Blends the two ratios as powers of two, so doubling one axis and halving the other cancel out at
// an even match. With a 1280x720 reference, a 2560x720 screen and match 0.5, the logs are 1 and 0,
// the blend is 0.5 and the factor about 1.41.
float Canvas::ScaleFactor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the widget's own object, so a group beside it counts too. A disabled
    // group is passed over.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}
void Button::Click() {
    if (IsInteractable()) onClick.Emit();
}

void Toggle::SetIsOn(bool v) {
    // A handler that writes the same state back stops here instead of emitting again.
    if (v == isOn) return;
    isOn = v;
    onValueChanged.Emit(v);
}
void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Slider::SetValue(float v) {
    // The ends are sorted because std::clamp needs low before high, and a slider may run
    // backwards.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (v == value) return;
    value = v;
    onValueChanged.Emit(v);
}
float Slider::NormalizedValue() const {
    // Equal ends would divide by zero. A reversed range works: from 10 to 0, value 7 gives -3 /
    // -10 = 0.3.
    return maxValue == minValue ? 0 : (value - minValue) / (maxValue - minValue);
}
void Slider::SetFromScreen(Vec2 p) {
    if (!IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt || rt->rect().width <= 0) return;
    const Vec2 c = UiSystem::ScreenToCanvas(p);
    // With the rectangle at x 100 and 200 wide, a pointer at 150 gives 0.25; dragging past an end
    // holds that end.
    const float t = std::clamp((c.x - rt->rect().x) / rt->rect().width, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}
void Slider::OnPointerDown(const PointerEventData& e) {
    SetFromScreen(e.position);
}
void Slider::OnDrag(const PointerEventData& e) {
    SetFromScreen(e.position);
}

void ScrollView::OnDrag(const PointerEventData& e) {
    if (!IsInteractable()) return;
    // The movement is in pixels and the offset in canvas units: 30 pixels at scale 1.5 scroll by
    // 20.
    const float s = UiSystem::ScaleFactor();
    if (horizontal) scrollOffset.x += e.delta.x / s;
    if (vertical) scrollOffset.y += e.delta.y / s;
}

RectTransform* ScrollView::Content() const {
    const auto& children = gameObject()->transform()->children();
    return children.empty() ? nullptr
                            : children.front()->gameObject()->GetComponent<RectTransform>();
}

Vec2 ScrollView::Overhang() const {
    const RectTransform* content = Content();
    const RectTransform* view = gameObject()->GetComponent<RectTransform>();
    if (!content || !view) return {0, 0};
    return {std::max(content->rect().width - view->rect().width, 0.0f),
            std::max(content->rect().height - view->rect().height, 0.0f)};
}

Vec2 ScrollView::NormalizedPosition() const {
    const Vec2 range = Overhang();
    // Scrolling right makes the x offset negative, hence the sign: -50 over a range of 200 reads
    // 0.25. On y, 100 over 400 reads 0.75.
    return {range.x > 0 ? -scrollOffset.x / range.x : 0.0f,
            range.y > 0 ? 1.0f - scrollOffset.y / range.y : 1.0f};
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    const Vec2 range = Overhang();
    if (range.x > 0) scrollOffset.x = -position.x * range.x;
    if (range.y > 0) scrollOffset.y = (1.0f - position.y) * range.y;
}

}  // namespace eng::ui
