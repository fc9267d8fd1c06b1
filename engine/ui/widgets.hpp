#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng::ui {

// A pointer event: the pointer's screen position (pixels, origin bottom-left) and its movement
// since the previous event.
struct PointerEventData {
    Vec2 position;
    Vec2 delta;
    int pointerId = 0;
};

// Components that take pointer input over their object's rectangle.
class IPointerHandler {
  public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

// The root of a widget tree. The scaler maps the reference resolution onto the screen,
// blending the width and height ratios by matchWidthOrHeight (0 width, 1 height).
class Canvas : public Component {
  public:
    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // Every canvas that exists, in creation order (the interface lays out from these instead of
    // searching the whole world each frame).
    static const std::vector<Canvas*>& All();

    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    float ScaleFactor(Vec2 screen) const;
};

// Alpha, interactivity and pointer blocking for an object and everything below it.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Anything drawn: a colour and whether it takes pointer hits.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplies with the canvas groups above; 1 unless changed by a fade.
    float alpha = 1;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A rectangle drawn with a sprite tinted by its colour, or with the flat colour when it has no
// usable sprite. Sliced keeps the sprite's borders (sliceBorder, in sprite pixels: left, bottom,
// right, top) at their size and stretches the middle; Filled shows the fillAmount part of the
// rectangle, cut straight from one side or swept round its centre.
class Image : public Graphic {
  public:
    std::string sprite;  // content path of a PNG, e.g. "ui/sprites/need_health.png"
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Straight fills: 0 from left/bottom, 1 from right/top. Radial: the sweep starts at the
    // bottom (0), right (1), top (2) or left (3).
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    Vec4 sliceBorder;
    float cornerRadius = 0;
};

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 24;
    TextAlign alignment = TextAlign::Center;
    bool wrap = true;
};

// Draws nothing and takes pointer input over its rectangle.
class InvisibleGraphic : public Graphic {};

class Selectable : public Component {
  public:
    bool interactable = true;
    // Interactable itself and under interactable canvas groups, and active.
    bool IsInteractable() const;
};

class Button : public Selectable, public IPointerHandler {
  public:
    Signal<> onClick;
    void OnPointerClick(const PointerEventData&) override;
    // Clicks the button as a pointer would (ignored when not interactable).
    void Click();
};

class Toggle : public Selectable, public IPointerHandler {
  public:
    bool isOn = false;
    Signal<bool> onValueChanged;
    void SetIsOn(bool v);
    void OnPointerClick(const PointerEventData&) override;
};

class Slider : public Selectable, public IPointerHandler {
  public:
    float minValue = 0, maxValue = 1, value = 0;
    Signal<float> onValueChanged;
    void SetValue(float v);
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    float NormalizedValue() const;

  private:
    void SetFromScreen(Vec2 p);
};

// A clipped area whose first child ("Content") is moved by dragging.
class ScrollView : public Selectable, public IPointerHandler {
  public:
    bool horizontal = false, vertical = true;
    Vec2 scrollOffset{0, 0};
    void OnDrag(const PointerEventData& e) override;

    // The first child's rectangle transform, or none.
    RectTransform* Content() const;
    // The scroll position on each axis as a fraction of the content's overhang past the view
    // (content anchored at the view's top left): x 0 shows the left edge and 1 the right, y 1
    // shows the top and 0 the bottom. An axis whose content fits in the view reads 0 (x) or 1
    // (y), and setting it changes nothing.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);

  private:
    Vec2 Overhang() const;
};

}  // namespace eng::ui
