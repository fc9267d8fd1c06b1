/*
 * Shows and hides a panel by writing one alpha to the graphics below its main object. Both setters
 * break off a running fade, collect the graphics and activate the object; the slow one then starts
 * FadeRoutine on a host component there. IsVisible changes only when a change is complete, so
 * during a fade it still holds the old state.
 */
#include "game/ui/ui_panel.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"

namespace Tolmek {

void UI_Panel::SetEnable(bool value) {
    if (!MainObject) {
        eng::Log::Error(kMainObjectError);
        return;
    }
    MainObject->SetActive(value);
}

bool UI_Panel::CollectRenderers() {
    // The graphics are gathered once, so ones added later are not faded. Without a main object the
    // flag stays false and a later call tries again.
    if (!collected_ && MainObject) {
        collected_ = true;
        for (eng::ui::Graphic* g : MainObject->GetComponentsInChildren<eng::ui::Graphic>(true))
            renderers_.emplace_back(g);
    }
    if (renderers_.empty()) {
        eng::Log::Error(kRenderersError);
        return false;
    }
    return true;
}

void UI_Panel::SetAlpha(float alpha) {
    for (auto& r : renderers_)
        if (r) r->alpha = alpha;
}

void UI_Panel::SetVisibleInstant(bool state) {
    if (!MainObject) {
        eng::Log::Error(kMainObjectError);
        return;
    }
    BreakAllActions();  // a fade still running would undo this
    CollectRenderers();
    MainObject->SetActive(true);
    SetAlpha(state ? 1.0f : 0.0f);
    IsVisible = state;
}

void UI_Panel::SetVisibleSlowly(bool state, float duration, std::function<void()> endAction) {
    // The running test is needed because IsVisible lags behind: hiding a panel that is still
    // fading in finds IsVisible false already, yet has to stop that fade.
    if (IsVisible == state && !fade_.IsRunning()) {
        if (endAction) endAction();
        return;
    }
    if (!MainObject) {
        eng::Log::Error(kMainObjectError);
        return;
    }
    BreakAllActions();
    CollectRenderers();
    // Hiding activates the object as well: a hidden panel is an active one with alpha 0.
    MainObject->SetActive(true);
    auto* host = MainObject->GetComponent<UiPanelFadeHost>();
    // The panel is a plain record, so it needs a component on the main object to run its routine.
    if (!host) host = MainObject->AddComponent<UiPanelFadeHost>();
    // The object was just activated, but an inactive parent still keeps it inactive in the
    // hierarchy.
    if (!MainObject->activeInHierarchy()) {
        eng::Log::Error(kInactiveHostError);
        return;
    }
    const float step = eng::Time::fixedDeltaTime();
    if (!(duration > 0) || !(step > 0) || !std::isfinite(duration)) {
        SetAlpha(state ? 1.0f : 0.0f);
        IsVisible = state;
        if (endAction) endAction();
        return;
    }
    fade_ = host->StartRoutine(FadeRoutine(state, duration, std::move(endAction)));
}

eng::Task<void> UI_Panel::FadeRoutine(bool state, float duration, std::function<void()> endAction) {
    const float steps = duration / eng::Time::fixedDeltaTime();
    const int count = static_cast<int>(std::floor(steps));
    const float change = (state ? 1.0f : -1.0f) / steps;
    // The fade starts from the opposite end, whatever alpha an interrupted fade had left.
    float alpha = state ? 0.0f : 1.0f;
    SetAlpha(alpha);
    // Showing in 0.05 s with a 0.02 s step gives 2.5 steps and a change of 0.4: three passes reach
    // 0.4, 0.8 and 1.2, and the line after the loop sets 1.
    for (int i = 0; i <= count; ++i) {
        co_await eng::WaitForFixedUpdate{};
        alpha += change;
        SetAlpha(alpha);
    }
    SetAlpha(state ? 1.0f : 0.0f);
    IsVisible = state;
    fade_ = {};  // the end action may start the next fade
    auto action = std::move(endAction);
    if (action) action();
}

void UI_Panel::BreakAllActions() {
    if (fade_.IsRunning()) fade_.Stop();
    fade_ = {};
}

}  // namespace Tolmek
