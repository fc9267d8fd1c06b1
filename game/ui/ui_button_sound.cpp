#include "game/ui/ui_button_sound.hpp"

#include "engine/ui/widgets.hpp"
#include "game/services/background_sound.hpp"

void UIButtonSound::Awake() {
    if (!button) button = GetComponent<eng::ui::Button>();
}

void UIButtonSound::OnEnable() {
    if (!button) return;
    click_ = button->onClick.Connect([] {
        if (BackgroundSound* sound = BackgroundSound::Instance()) sound->PlayUIClick();
    });
}

void UIButtonSound::OnDisable() {
    click_.Disconnect();
}
