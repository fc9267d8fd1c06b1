#pragma once

#include <string>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/bar_curve.hpp"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace Tolmek::UI {

// A layered value bar: the main fill shows the smaller of the shown and target values, the rise
// or fall layer shows the band between them while the shown value moves toward the target. It
// can wait before it grows, blink below a threshold and writes the value as text.
class Bar : public eng::Component {
  public:
    enum class ValueDisplay {
        None = 0,
        Value = 1,
        ValueAndIcon = 2,
        Percent = 3,
        Ratio = 4,
        PercentAndIcon = 5
    };
    enum class UpdateType { Default = 0, UnscaledTime = 1 };

    ValueDisplay valueDisplay = ValueDisplay::Value;
    float rounding = 1;
    UpdateType updateType = UpdateType::Default;
    float _increaseSpeed = 1;
    bool _useIncreaseCurve = false;
    BarCurve _increaseCurve;
    float increaseDelay = 0.5f;
    float _decreaseSpeed = 1;
    bool _useDecreaseCurve = false;
    BarCurve _decreaseCurve;
    bool useBlink = true;
    float blinkThreshold = 5;
    float blinkTime = 1;
    eng::Color blinkColor{1, 0, 0, 1};
    bool synchronizeBlink = true;
    bool blinkPeriods = true;
    eng::Ref<eng::ui::Image> mainMask;
    eng::Ref<eng::GameObject> valueIcon;
    eng::Ref<eng::ui::Text> valueText;
    eng::Ref<eng::ui::Image> increaseMask;
    eng::Ref<eng::ui::Image> decreaseMask;
    eng::Ref<eng::ui::Image> blinkImage;
    // When not set, the first image directly below mainMask (inactive included), found once.
    eng::Ref<eng::ui::Image> mainFill;

    float CurValue = 100, TargetValue = 100, MaxValue = 100, PotentialValue = 100;
    bool IsPotentialValueActive = false;

    void Initialize();
    void SetValueInstantly(float target, float maximum);
    void SetValue(float target, float maximum, bool withoutDelay = false);
    void SetPotentialValue(float v);
    void RemovePotentialValue();

    float CurValuePart() const { return MaxValue == 0 ? 1 : CurValue / MaxValue; }
    float TargetValuePart() const { return MaxValue == 0 ? 1 : TargetValue / MaxValue; }
    float CurValuePerc() const { return MaxValue == 0 ? 100 : CurValue / MaxValue * 100; }
    float TargetValuePerc() const { return MaxValue == 0 ? 100 : TargetValue / MaxValue * 100; }
    float IncreaseSpeed() const { return _increaseSpeed; }
    float DecreaseSpeed() const { return _decreaseSpeed; }
    bool UseIncreaseCurve() const { return _useIncreaseCurve; }
    bool UseDecreaseCurve() const { return _useDecreaseCurve; }
    const BarCurve& IncreaseCurve() const { return _increaseCurve; }
    const BarCurve& DecreaseCurve() const { return _decreaseCurve; }
    float BlinkThresholdPerc() const { return blinkThreshold; }
    eng::ui::Image* MainMask() const { return mainMask; }
    eng::ui::Image* MainFill();
    eng::ui::Image* IncreaseMask() const { return increaseMask; }
    eng::ui::Image* DecreaseMask() const { return decreaseMask; }
    bool HasSmoothIncrease() const;
    bool HasSmoothDecrease() const;
    bool IsValueBelowBlinkThreshold() const { return CurValuePerc() <= blinkThreshold; }
    bool CurBlinkState() const { return blinkState_; }
    eng::ui::Image* IncreaseFill() const { return increaseFill_; }
    eng::ui::Image* DecreaseFill() const { return decreaseFill_; }

    void Start() override { Initialize(); }
    void Update() override;

    // The text for a value out of a maximum ("35", "42%", "35/100"; empty for None).
    static std::string FormatValue(ValueDisplay d, float value, float maximum, float rounding);

  private:
    float Now() const;
    float Delta() const;
    void WriteText();
    void DrawFills();
    void BlinkStep();
    static void SetLayer(eng::ui::Image* fill, eng::ui::Image* mask, float lo, float hi);
    // The speed factor of a curve at `t` seconds, clamped to 0..1.
    static float CurveFactor(const BarCurve& c, float t);
    bool initialized_ = false;
    bool mainFillSearched_ = false;
    eng::ui::Image* increaseFill_ = nullptr;
    eng::ui::Image* decreaseFill_ = nullptr;
    float changeStart_ = 0;
    bool delayApplies_ = true;
    float lastTextValue_ = 0, lastTextMax_ = 0;
    eng::Color blinkStart_;
    bool hasBlinkStart_ = false, blinkState_ = false;
    float blinkPhase_ = 0, prevPhase_ = 0;
};

}  // namespace Tolmek::UI
