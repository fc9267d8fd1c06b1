/*
 * Ties sliders and two-button choices to the game's settings. The two base panels own the widget
 * lookup, signal handling and drawing, while the derived panels supply only the reading and
 * writing of one setting. On opening, data flows from the stored setting to the widget; on a move
 * or press it flows back through the setting's own object. No panel keeps a copy of the value, so
 * what is drawn comes from the slider or from the store.
 */
#include "game/ui/settings_panels.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/language_setting.hpp"
#include "game/services/setting_singletons.hpp"
#include "game/services/settings_manager.hpp"

namespace {

template <class S>
S* Setting() {
    return S::Instance();
}

}  // namespace

void SettingSliderPanel::OnInitializeUI() {
    FindSlider();
}

// Drops the old connection before making a new one, so a repeated search never leaves two handlers
// passing on the same move. With no slider found the panel stays unconnected until the next
// opening searches again.
void SettingSliderPanel::FindSlider() {
    slider_ = gameObject()->GetComponentInChildren<eng::ui::Slider>(true);
    moved_.Disconnect();
    if (eng::ui::Slider* s = slider_.Get()) {
        // The handler holds a Ref rather than a bare pointer, so a move reported after the panel
        // is gone ends at the null check.
        eng::Ref<SettingSliderPanel> self(this);
        moved_ = s->onValueChanged.Connect([self](float value) {
            SettingSliderPanel* p = self.Get();
            if (!p) return;
            p->Change(value);
            p->ShowFill();
        });
    }
}

void SettingSliderPanel::WindowChangeState(bool enabled) {
    if (!enabled) return;
    if (!slider_) FindSlider();
    eng::ui::Slider* s = slider_.Get();
    if (!s) return;
    // Shown without handing the value back to the setting.
    const float lo = std::min(s->minValue, s->maxValue), hi = std::max(s->minValue, s->maxValue);
    const float stored = Stored();
    // std::clamp needs its low bound not above its high one, hence the ordering of the limits
    // first. On a 0 to 1 slider a stored 1.4 shows as 1, while NaN or infinity shows as the low
    // end.
    s->value = std::isfinite(stored) ? std::clamp(stored, lo, hi) : lo;
    // The handler that normally redraws the fill is not relied on here, so it is redrawn by hand.
    ShowFill();
}

void SettingSliderPanel::ShowFill() {
    eng::ui::Slider* s = slider_.Get();
    eng::Transform* t = s ? s->transform()->Find(kFill) : nullptr;
    if (auto* fill = t ? t->gameObject()->GetComponent<eng::ui::Image>() : nullptr)
        fill->fillAmount = s->NormalizedValue();
}

float FpsPanel::Stored() const {
    return SettingsManager::Current().curMaxFps;
}
void FpsPanel::Change(float value) {
    // Without a setting object the move is dropped; the other slider panels do the same.
    if (FpsSetting* s = Setting<FpsSetting>()) s->ChangeFPS(value);
}

float GrassPanel::Stored() const {
    return SettingsManager::Current().curGrass;
}
void GrassPanel::Change(float value) {
    if (GrassSetting* s = Setting<GrassSetting>()) s->ChangeGrass(value);
}

float UISizePanel::Stored() const {
    return SettingsManager::Current().curUISize;
}
void UISizePanel::Change(float value) {
    if (UISizeSetting* s = Setting<UISizeSetting>()) s->ChangeUISize(value);
}

float VolumePanel::Stored() const {
    return SettingsManager::Current().curVolume;
}
void VolumePanel::Change(float value) {
    if (VolumeSetting* s = Setting<VolumeSetting>()) s->ChangeVolume(value);
}

float MusicPanel::Stored() const {
    return SettingsManager::Current().curMusic;
}
void MusicPanel::Change(float value) {
    if (MusicSetting* s = Setting<MusicSetting>()) s->ChangeMusicVolume(value);
}

void SettingChoicePanel::Bind() {
    if (bound_) return;
    // Set before the lookup, so the search runs once and the handlers are never connected twice.
    // The buttons must therefore exist by the first call, whether that comes from Start or from
    // the window opening.
    bound_ = true;
    eng::Ref<SettingChoicePanel> self(this);
    auto bind = [&](const char* name, eng::Ref<eng::ui::Button>& button, bool first) {
        eng::Transform* t = transform()->Find(name);
        button = t ? t->gameObject()->GetComponent<eng::ui::Button>() : nullptr;
        if (eng::ui::Button* b = button.Get())
            connections += b->onClick.Connect([self, first] {
                SettingChoicePanel* p = self.Get();
                if (!p) return;
                if (first) {
                    p->ChooseFirst();
                } else {
                    p->ChooseSecond();
                }
                // Runs after the choice is made, because the colours follow the stored value and
                // not which button was pressed.
                p->UpdateButtonsColor();
            });
    };
    bind(FirstName(), first_, true);
    bind(SecondName(), second_, false);
}

void SettingChoicePanel::UpdateButtonsColor() {
    // The window may open before Start has run, so the buttons are bound here if they are not yet.
    Bind();
    const bool first = FirstPressed();
    auto paint = [](eng::ui::Button* b, const eng::Color& c) {
        if (!b) return;
        if (auto* img = b->gameObject()->GetComponent<eng::ui::Image>()) img->color = c;
    };
    paint(first_.Get(), first ? pressedCol : unpressedCol);
    paint(second_.Get(), first ? unpressedCol : pressedCol);
}

JoystickType JoystickTypePanel::joystickType() const {
    return SettingsManager::Current().curJoystickType;
}
void JoystickTypePanel::FixedButton() {
    if (JoystickSetting* s = Setting<JoystickSetting>()) s->ChangeJoystickType(JoystickType::Fixed);
}
void JoystickTypePanel::MobileButton() {
    if (JoystickSetting* s = Setting<JoystickSetting>())
        s->ChangeJoystickType(JoystickType::Mobile);
}

int LanguagePanel::CurLanguage() const {
    return LanguageSetting::Instance().CurLanguage();
}
bool LanguagePanel::FirstPressed() const {
    return CurLanguage() != LanguageSetting::kEnglish;
}
void LanguagePanel::EnglishButton() {
    LanguageSetting::Instance().ChangeLanguage(LanguageSetting::kEnglish);
}
void LanguagePanel::RussianButton() {
    LanguageSetting::Instance().ChangeLanguage(LanguageSetting::kRussian);
}
