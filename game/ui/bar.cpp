/*
 * Moves a bar's shown value toward its target frame by frame and draws the gap between the two as
 * a band. SetValue sets the target, Update closes the gap, and DrawFills and WriteText turn the
 * result into fill amounts and text, while BlinkStep tints an image on its own timing. They share
 * CurValue, TargetValue and MaxValue, plus changeStart_, the time a change began, where 0 stands
 * for no timed change. Initialize looks up the layer images, so the setters and Update call it
 * first.
 */
#include "game/ui/bar.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"

namespace Tolmek::UI {
namespace {

// The tolerance grows with the larger value: near 100 it is 0.0001. The 1e-12 floor keeps it above
// zero when both values are close to 0.
bool Approx(float a, float b) {
    const float m = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= std::max(m * 1e-6f, 1e-12f);
}

eng::ui::Image* FirstChildImage(eng::ui::Image* mask) {
    if (!mask) return nullptr;
    for (eng::Transform* c : mask->transform()->children())
        if (auto* img = c->gameObject()->GetComponent<eng::ui::Image>()) return img;
    return nullptr;
}

// The small subtraction keeps float noise from costing a whole step: with step 1, 34.2 gives 35,
// but 3.0000002 stays 3. A step of 0 or less turns rounding off.
float RoundUp(float v, float step) {
    return step > 0 ? std::ceil(v / step - 1e-6f) * step : v;
}

// The shortest text that reads back as the same float, in plain digits for every magnitude a bar
// can hold ("1234567", "4.2"); only beyond 1e15 does it take an exponent. -0 is written as 0.
std::string General(float v) {
    constexpr float kPlainLimit = 1e15f;
    // RoundUp turns 0 into ceil(-0.000001), which is -0; adding +0 makes it a plain 0, so an empty
    // bar doesn't read "-0".
    v += 0.0f;
    char buf[64];
    const auto format =
        std::fabs(v) < kPlainLimit ? std::chars_format::fixed : std::chars_format::general;
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, format);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

// Rounding goes up, so 33 of 80 is 41.25 percent and reads "42%" at rounding 1. Ratio rounds the
// value but prints the maximum as it is. A maximum of 0 counts as 100 percent.
std::string Bar::FormatValue(ValueDisplay d, float value, float maximum, float rounding) {
    switch (d) {
        case ValueDisplay::None:
            return {};
        case ValueDisplay::Value:
        case ValueDisplay::ValueAndIcon:
            return General(RoundUp(value, rounding));
        case ValueDisplay::Percent:
        case ValueDisplay::PercentAndIcon:
            return General(RoundUp(maximum == 0 ? 100 : value / maximum * 100, rounding)) + "%";
        case ValueDisplay::Ratio:
            return General(RoundUp(value, rounding)) + "/" + General(maximum);
    }
    return {};
}

// Without an active rise layer there is nothing to draw the band on, and SetValue then jumps
// straight to a higher target.
bool Bar::HasSmoothIncrease() const {
    return increaseMask && increaseMask->gameObject()->activeInHierarchy();
}
bool Bar::HasSmoothDecrease() const {
    return decreaseMask && decreaseMask->gameObject()->activeInHierarchy();
}

float Bar::Now() const {
    return updateType == UpdateType::UnscaledTime ? eng::Time::unscaledTime() : eng::Time::time();
}
float Bar::Delta() const {
    return updateType == UpdateType::UnscaledTime ? eng::Time::unscaledDeltaTime()
                                                  : eng::Time::deltaTime();
}

float Bar::CurveFactor(const BarCurve& c, float t) {
    const float v = c.Evaluate(t);
    // std::clamp lets NaN through, and it would end up in CurValue; a non-finite reading gives 0
    // instead, which halts the bar for that frame.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

eng::ui::Image* Bar::MainFill() {
    if (!mainFill && !mainFillSearched_) {
        // Set before the search, so a mask without a child image is not searched again on later
        // calls.
        mainFillSearched_ = true;
        mainFill = FirstChildImage(mainMask);
    }
    return mainFill;
}

void Bar::SetLayer(eng::ui::Image* fill, eng::ui::Image* mask, float lo, float hi) {
    if (fill) fill->fillAmount = hi;
    if (mask) mask->fillAmount = 1 - lo;
}

void Bar::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    if (mainMask) {
        mainMask->SetEnabled(true);
        mainMask->fillAmount = CurValuePart();
    }
    WriteText();
    MainFill();
    increaseFill_ = FirstChildImage(increaseMask);
    decreaseFill_ = FirstChildImage(decreaseMask);
    for (auto [fill, mask] :
         {std::pair{increaseFill_, increaseMask}, std::pair{decreaseFill_, decreaseMask}}) {
        if (!mask) continue;
        if (fill) fill->SetEnabled(true);
        SetLayer(fill, mask, CurValuePart(), CurValuePart());
    }
    changeStart_ = 0;
    // The start colour must be read before BlinkStep first writes to the image, or a tinted colour
    // would become the one it returns to.
    if (useBlink && blinkImage) {
        blinkStart_ = blinkImage->color;
        hasBlinkStart_ = true;
    }
}

void Bar::SetValueInstantly(float target, float maximum) {
    Initialize();
    TargetValue = CurValue = target;
    MaxValue = maximum;
    changeStart_ = 0;
    if (mainMask) mainMask->fillAmount = CurValuePart();
    SetLayer(increaseFill_, increaseMask, TargetValuePart(), TargetValuePart());
    SetLayer(decreaseFill_, decreaseMask, TargetValuePart(), TargetValuePart());
    WriteText();
}

// Starts a smooth change, or an instant one when the layer for its direction is missing or
// inactive.
void Bar::SetValue(float target, float maximum, bool withoutDelay) {
    Initialize();
    delayApplies_ = !withoutDelay;
    // The filled fraction is kept when the maximum changes: 50 of 100 becomes 100 of 200, so the
    // fill doesn't jump. The direction is judged after this rescaling.
    const float part = CurValuePart();
    CurValue = part * maximum;
    TargetValue = target;
    MaxValue = maximum;
    const bool falling = TargetValue < CurValue;
    if ((falling && !HasSmoothDecrease()) || (!falling && !HasSmoothIncrease())) {
        SetValueInstantly(target, maximum);
        return;
    }
    // A new target during a running change keeps the old start time, so the delay and the curve
    // don't begin again. The lower bound keeps a clock at 0 from reading as no change.
    if (!Approx(CurValue, TargetValue) && changeStart_ == 0) changeStart_ = std::max(Now(), 1e-6f);
    DrawFills();
    WriteText();
}

void Bar::SetPotentialValue(float v) {
    Initialize();
    PotentialValue = v;
    IsPotentialValueActive = true;
    DrawFills();
}
void Bar::RemovePotentialValue() {
    Initialize();
    IsPotentialValueActive = false;
    DrawFills();
}

// With 0.3 shown and 0.5 as target, the main fill stops at 0.3 and the rise layer covers 0.3 to
// 0.5. With 0.8 shown, the main fill drops to 0.5 at once and the fall layer covers 0.5 to 0.8.
void Bar::DrawFills() {
    const float cur = CurValuePart(), tgt = TargetValuePart();
    // Just one layer is set below, so both are cleared first; otherwise the other would keep its
    // last band after a change of direction.
    if (increaseMask) increaseMask->fillAmount = 0;
    if (decreaseMask) decreaseMask->fillAmount = 0;
    if (mainMask) mainMask->fillAmount = std::min(cur, tgt);
    if (tgt < cur)
        SetLayer(decreaseFill_, decreaseMask, tgt, cur);
    else
        SetLayer(increaseFill_, increaseMask, cur, tgt);
    if (!IsPotentialValueActive) return;
    const bool rising = PotentialValue > TargetValue;
    const bool changeRising = !(TargetValue < CurValue);
    // The preview runs from the shown value. With 30 shown, target 50 and maximum 100, a potential
    // 70 goes the same way and the rise band reaches 0.7. A potential 40 goes the other way, so
    // its distance of 10 is taken off the shown 0.3 and the fall band covers 0.2 to 0.3.
    const float outer = MaxValue == 0            ? 1
                        : rising == changeRising ? PotentialValue / MaxValue
                                                 : cur + (PotentialValue - TargetValue) / MaxValue;
    if (rising)
        SetLayer(increaseFill_, increaseMask, cur, outer);
    else
        SetLayer(decreaseFill_, decreaseMask, outer, cur);
}

void Bar::Update() {
    Initialize();
    // Comes before the early return, because a bar at rest must still blink.
    BlinkStep();
    if (Approx(CurValue, TargetValue)) return;
    float since = changeStart_ > 0 ? Now() - changeStart_ : 0;
    float speed;
    if (CurValue > TargetValue) {
        speed = _decreaseSpeed;
        if (_useDecreaseCurve) speed *= CurveFactor(_decreaseCurve, since);
    } else {
        speed = _increaseSpeed;
        const bool waits = increaseMask && increaseDelay > 0 && delayApplies_;
        if (waits) since -= increaseDelay;  // the curve counts from the end of the wait
        if (waits && since < 0)
            speed = 0;
        else if (_useIncreaseCurve)
            speed *= CurveFactor(_increaseCurve, since);
    }
    const float cur = CurValuePart(), tgt = TargetValuePart();
    // Speed is in whole bars per second: at speed 1 and a 0.02 s frame, a bar with maximum 200
    // moves by 4. The min and max below stop it from overshooting the target.
    const float step = speed * Delta();
    const float next = cur < tgt ? std::min(tgt, cur + step) : std::max(tgt, cur - step);
    CurValue = next * MaxValue;
    if (Approx(CurValue, MaxValue)) CurValue = MaxValue;
    // Landing exactly on the target ends the change, and clearing the start time lets the next
    // SetValue begin a fresh delay and curve.
    if (Approx(CurValue, TargetValue)) {
        CurValue = TargetValue;
        changeStart_ = 0;
    }
    DrawFills();
    WriteText();
}

// The text shows the target, so it changes at once while the fills are still moving. It is
// rewritten when its figure changes: going from 50 of 100 to 100 of 200 leaves a percentage alone
// but rewrites a ratio.
void Bar::WriteText() {
    const bool ratio = valueDisplay == ValueDisplay::Ratio;
    const float shown =
        valueDisplay == ValueDisplay::Percent || valueDisplay == ValueDisplay::PercentAndIcon
            ? TargetValuePerc()
            : TargetValue;
    if (Approx(shown, lastTextValue_) && (!ratio || Approx(MaxValue, lastTextMax_))) return;
    lastTextValue_ = shown;
    lastTextMax_ = MaxValue;
    if (valueText) {
        valueText->text = FormatValue(valueDisplay, TargetValue, MaxValue, rounding);
        valueText->gameObject()->SetActive(valueDisplay != ValueDisplay::None);
    }
    if (valueIcon)
        valueIcon->SetActive(valueDisplay == ValueDisplay::ValueAndIcon ||
                             valueDisplay == ValueDisplay::PercentAndIcon);
}

void Bar::BlinkStep() {
    if (!useBlink || !hasBlinkStart_ || blinkTime == 0 || !blinkImage) return;
    const bool target = IsValueBelowBlinkThreshold();
    bool boundary;
    if (synchronizeBlink) {
        // Taking the phase from the clock keeps bars with the same clock and blinkTime in step. A
        // phase lower than the last one, say 0.05 after 0.95, marks a new period.
        blinkPhase_ = std::fmod(Now(), blinkTime) / blinkTime;
        boundary = blinkPhase_ < prevPhase_;
    } else {
        blinkPhase_ += Delta() / blinkTime;
        boundary = blinkPhase_ > 1;
        if (boundary) blinkPhase_ -= 1;
    }
    prevPhase_ = blinkPhase_;
    // With blinkPeriods the state switches at a period's boundary, where the mix is near the start
    // colour, so blinking starts and stops without a jump.
    if (!blinkPeriods || boundary) blinkState_ = target;
    // Start colour at the period's ends, the blink colour at its middle.
    const float k = blinkState_ ? 1 - std::fabs(blinkPhase_ * 2 - 1) : 0;
    auto mix = [k](float a, float b) { return a + (b - a) * k; };
    blinkImage->color = {mix(blinkStart_.r, blinkColor.r), mix(blinkStart_.g, blinkColor.g),
                         mix(blinkStart_.b, blinkColor.b), mix(blinkStart_.a, blinkColor.a)};
}

}  // namespace Tolmek::UI
