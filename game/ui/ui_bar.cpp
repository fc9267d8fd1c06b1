/*
 * Writes and animates the fill amounts of a bar's two images and starts or stops its alarm clip.
 * Both slow setters cut short what is running through BreakAllActions, then either write the value
 * at once or start a routine whose handle is kept in fill_. The routine moves the fill after each
 * fixed update, writes the exact target and leaves through Finish, which runs the caller's end
 * action. A fill that is broken off does not get as far as Finish, so its end action is not run.
 */
#include "game/ui/ui_bar.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"

namespace Tolmek {
namespace {

// Physics steps in `duration`, or 0 when the fill cannot be spread over steps.
float StepsIn(float duration) {
    const float step = eng::Time::fixedDeltaTime();
    // The negated comparisons also turn away NaN, which a plain `duration <= 0` would let through.
    if (!(duration > 0) || !(step > 0) || !std::isfinite(duration)) return 0;
    return duration / step;
}

}  // namespace

bool UI_Bar::enabled() const {
    if (!MainBarObject) {
        eng::Log::Error(kMainObjectError);
        return false;
    }
    return MainBarObject->activeSelf();
}

void UI_Bar::SetEnabled(bool value) {
    if (!MainBarObject) {
        eng::Log::Error(kMainObjectError);
        return;
    }
    MainBarObject->SetActive(value);
}

float UI_Bar::CurValue() const {
    return mainFillImage ? mainFillImage->fillAmount : 0;
}

void UI_Bar::SetValueInstant(float value) {
    if (mainFillImage) mainFillImage->fillAmount = value;
    if (animFillImage) animFillImage->fillAmount = 0;
}

void UI_Bar::StopFill() {
    if (fill_.IsRunning()) fill_.Stop();
    fill_ = {};
}

void UI_Bar::Finish(std::function<void()>& endAction) {
    // Forget the routine first: the end action may start the next fill.
    fill_ = {};
    auto action = std::move(endAction);
    if (action) action();
}

void UI_Bar::SetValueSlowly(float value, std::function<void()> endAction, float duration) {
    // A full bar asked to become full has nothing to animate, so the end action runs at once,
    // ahead of the reference checks.
    if (value == 1 && mainFillImage && mainFillImage->fillAmount == 1) {
        if (endAction) endAction();
        return;
    }
    if (!MainBarObject || !mainFillImage) {
        eng::Log::Error(kSlowlyError);
        return;
    }
    BreakAllActions();
    const float steps = StepsIn(duration);
    // An inactive object gets the value directly, without a routine and without running the end
    // action.
    if (!MainBarObject->activeInHierarchy() || !mainFillImage->gameObject()->activeInHierarchy()) {
        mainFillImage->fillAmount = value;
        return;
    }
    if (steps == 0) {  // nothing to spread over: done at once
        mainFillImage->fillAmount = value;
        if (endAction) endAction();
        return;
    }
    fill_ = mainFillImage->StartRoutine(FillRoutine(value, std::move(endAction), duration));
}

eng::Task<void> UI_Bar::FillRoutine(float value, std::function<void()> endAction, float duration) {
    const float steps = StepsIn(duration);
    // The loop makes floor(steps) + 1 passes. From 0 to 0.5 in 0.05 s with a 0.02 s step, steps is
    // 2.5 and the increment 0.2, so three passes give 0.2, 0.4 and 0.6.
    const int count = static_cast<int>(std::floor(steps));
    const float increment = (value - mainFillImage->fillAmount) / steps;
    for (int i = 0; i <= count; ++i) {
        co_await eng::WaitForFixedUpdate{};
        // The image may have been destroyed during the wait, so it is tested again before each
        // use.
        if (!mainFillImage) co_return;
        mainFillImage->fillAmount += increment;
    }
    // Replaces the overshoot or rounding error of the last pass with the exact target, with no
    // wait in between.
    mainFillImage->fillAmount = value;
    Finish(endAction);
}

void UI_Bar::SetValueSlowlyBackground(float value, std::function<void()> endAction,
                                      float duration) {
    if (value == 1 && mainFillImage && mainFillImage->fillAmount == 1) {
        if (endAction) endAction();
        return;
    }
    if (!MainBarObject || !mainFillImage || !animFillImage) {
        eng::Log::Error(kBackgroundError);
        return;
    }
    // A completed background fill leaves this image disabled, so it is switched on again for the
    // next one.
    animFillImage->SetEnabled(true);
    BreakAllActions();
    const float steps = StepsIn(duration);
    const float current = mainFillImage->fillAmount;
    if (!MainBarObject->activeInHierarchy() || !mainFillImage->gameObject()->activeInHierarchy()) {
        mainFillImage->fillAmount = value;
        return;
    }
    // Equal values must not reach the routine: the increment would be 0, `passes` would stay false
    // and the loop would not end.
    if (steps == 0 || value == current) {
        mainFillImage->fillAmount = value;
        animFillImage->fillAmount = 0;
        animFillImage->SetEnabled(false);
        if (endAction) endAction();
        return;
    }
    fill_ = mainFillImage->StartRoutine(BackgroundRoutine(value, std::move(endAction), duration));
}

eng::Task<void> UI_Bar::BackgroundRoutine(float value, std::function<void()> endAction,
                                          float duration) {
    // On a rise from 0.2 to 0.8 the anim image jumps to 0.8 and the main one climbs after it. On a
    // fall from 0.8 to 0.3 the main image jumps to 0.3 and the anim one shrinks down to it, so
    // CurValue gives the new value at once.
    const float old = mainFillImage->fillAmount;
    const float increment = (value - old) / StepsIn(duration);
    // The moving image runs toward the one that jumped to the new value.
    eng::ui::Image* fixed = value > old ? animFillImage.Get() : mainFillImage.Get();
    eng::ui::Image* moving = value > old ? mainFillImage.Get() : animFillImage.Get();
    fixed->fillAmount = value;
    moving->fillAmount = old;
    // The raw pointers cannot tell that an image was destroyed during a wait; these references are
    // tested for that after each one.
    const eng::Ref<eng::ui::Image> fixedRef(fixed), movingRef(moving);
    auto passes = [&](float next) { return increment > 0 ? next > value : next < value; };
    // Looks one increment ahead in the direction of travel, so the moving image stops short of the
    // target and the line after the loop closes the gap.
    while (!passes(moving->fillAmount + increment)) {
        co_await eng::WaitForFixedUpdate{};
        if (!fixedRef || !movingRef) co_return;
        moving->fillAmount += increment;
    }
    moving->fillAmount = value;
    animFillImage->fillAmount = 0;
    animFillImage->SetEnabled(false);
    Finish(endAction);
}

void UI_Bar::BreakAllActions() {
    // Has to come before StopFill, which clears the handle that tells whether a fill was running.
    // The main image keeps the amount it had reached, and the next fill starts from there.
    if (fill_.IsRunning() && animFillImage) animFillImage->fillAmount = 0;
    StopFill();
    if (alarmAnimation && alarmAnimation->IsPlaying()) alarmAnimation->Stop();
}

void UI_Bar::UpdateAlarmAnimation(float currentValue, float resetTime) {
    if (!alarmAnimation) {
        eng::Log::Error(kAlarmError);
        return;
    }
    // Both comparisons are strict, so a value equal to alarmValue raises no alarm. With 900, 901
    // does when alarmWhenLess is false and 899 does when it is true.
    const bool alarm = alarmWhenLess ? currentValue < alarmValue : alarmValue < currentValue;
    if (alarm) {
        if (!alarmAnimation->IsPlaying()) alarmAnimation->Play();
    } else if (alarmAnimation->IsPlaying()) {
        alarmAnimation->Stop();
        // Stopping alone does not choose a pose, so the clip is sampled at resetTime, once, when
        // the alarm ends.
        alarmAnimation->Sample(resetTime);
    }
}

}  // namespace Tolmek
