#pragma once

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/ui/window.hpp"

namespace eng::ui {
class Button;
class Slider;
}  // namespace eng::ui

// A settings panel over one slider: when its window opens the slider shows the stored value, and
// each move of the slider hands the new value (0..1) to the setting, which stores and applies it.
// The slider is the first one among the panel's objects, inactive ones included; an image named
// "Fill" below it shows the slider's value as its fill.
class SettingSliderPanel : public eng::Component, public IInitializableUI, public IWindowChild {
  public:
    static constexpr const char* kFill = "Fill";
    void OnInitializeUI() override;
    void WindowChangeState(bool enabled) override;
    eng::ui::Slider* slider() const { return slider_.Get(); }

  protected:
    virtual float Stored() const = 0;
    virtual void Change(float value) = 0;

  private:
    void FindSlider();
    void ShowFill();
    eng::Ref<eng::ui::Slider> slider_;
    eng::Connection moved_;
};

class FpsPanel : public SettingSliderPanel {
  public:
    float CurMaxFPS() const { return Stored(); }
    void OnFPSSlider(float value) { Change(value); }

  protected:
    float Stored() const override;
    void Change(float value) override;
};

class GrassPanel : public SettingSliderPanel {
  public:
    float curGrass() const { return Stored(); }
    void OnGrassSlider(float value) { Change(value); }

  protected:
    float Stored() const override;
    void Change(float value) override;
};

class UISizePanel : public SettingSliderPanel {
  public:
    float curUIScale() const { return Stored(); }
    void OnUIScaleSlider(float value) { Change(value); }

  protected:
    float Stored() const override;
    void Change(float value) override;
};

class VolumePanel : public SettingSliderPanel {
  public:
    float CurVolume() const { return Stored(); }
    void OnVolumeSlider(float value) { Change(value); }

  protected:
    float Stored() const override;
    void Change(float value) override;
};

class MusicPanel : public SettingSliderPanel {
  public:
    float CurMusic() const { return Stored(); }
    void OnMusicSlider(float value) { Change(value); }

  protected:
    float Stored() const override;
    void Change(float value) override;
};

// A settings panel of two choice buttons, found by their object names below the panel: the button
// of the stored choice gets `pressedCol`, the other `unpressedCol`, when the window opens and after
// each press.
class SettingChoicePanel : public eng::Component, public IWindowChild {
  public:
    eng::Color pressedCol{0.42f, 0.66f, 0.33f, 1};
    eng::Color unpressedCol{0.32f, 0.32f, 0.36f, 1};
    void Start() override { Bind(); }
    void WindowChangeState(bool enabled) override {
        if (enabled) UpdateButtonsColor();
    }
    void UpdateButtonsColor();

  protected:
    virtual const char* FirstName() const = 0;
    virtual const char* SecondName() const = 0;
    virtual void ChooseFirst() = 0;
    virtual void ChooseSecond() = 0;
    virtual bool FirstPressed() const = 0;

  private:
    // Finds the buttons once they exist (the panel's objects are built after it).
    void Bind();
    bool bound_ = false;
    eng::Ref<eng::ui::Button> first_, second_;
};

// "FixedButton" chooses Fixed, "MobileButton" Mobile; Mobile presses the mobile button and any
// other value the fixed one.
class JoystickTypePanel : public SettingChoicePanel {
  public:
    static constexpr const char* kFixedButton = "FixedButton";
    static constexpr const char* kMobileButton = "MobileButton";
    JoystickType joystickType() const;
    void FixedButton();
    void MobileButton();

  protected:
    const char* FirstName() const override { return kFixedButton; }
    const char* SecondName() const override { return kMobileButton; }
    void ChooseFirst() override { FixedButton(); }
    void ChooseSecond() override { MobileButton(); }
    bool FirstPressed() const override { return joystickType() != JoystickType::Mobile; }
};

// "RuButton" chooses Russian, "EngButton" English; English presses the English button and any
// other value the Russian one.
class LanguagePanel : public SettingChoicePanel {
  public:
    static constexpr const char* kRuButton = "RuButton";
    static constexpr const char* kEngButton = "EngButton";
    int CurLanguage() const;
    void EnglishButton();
    void RussianButton();

  protected:
    const char* FirstName() const override { return kRuButton; }
    const char* SecondName() const override { return kEngButton; }
    void ChooseFirst() override { RussianButton(); }
    void ChooseSecond() override { EnglishButton(); }
    bool FirstPressed() const override;
};
