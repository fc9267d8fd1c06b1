/*
 * Connects a button's click signal to the interface click sound, with the enabled state deciding
 * whether a click is heard.
 */
#include "game/ui/ui_button_sound.hpp"

#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/services/background_sound.hpp"

void UIButtonSound::Awake() {
    if (!button) button = GetComponent<eng::ui::Button>();
    if (!button) return;
    // The connected handler holds a reference it can test, not a bare `this`, in case the
    // component is gone when a click arrives.
    eng::Ref<UIButtonSound> self(this);
    click_ = button->onClick.Connect([self] {
        if (UIButtonSound* s = self.Get()) s->OnClick();
    });
}

void UIButtonSound::OnEnable() {
    listening_ = true;
}

void UIButtonSound::OnDisable() {
    listening_ = false;
    // Disabled in frame 120, the component still sounds for a click handled in frame 120, but not
    // in 121.
    disabledInFrame_ = eng::Time::frameCount();
}

void UIButtonSound::OnClick() {
    // Handlers that ran earlier in this click may have switched the button off already.
    const bool switchedOffThisFrame = disabledInFrame_ == eng::Time::frameCount();
    if (!listening_ && !switchedOffThisFrame) return;
    if (BackgroundSound* sound = BackgroundSound::Instance()) sound->PlayUIClick();
}
