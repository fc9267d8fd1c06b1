#pragma once

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/ui/window.hpp"

namespace eng {
class GameObject;
}

// An on-screen joystick: a press or a drag over its rectangle moves the knob (limited to the
// rectangle's radius) and writes the input hub's two movement axes; drags that move the knob by
// `precious` or less on both axes leave the axes as they are. Release and disabling centre the
// knob and zero both axes. A rectangle of no width or height cannot be used: the axes stay 0 and
// a content error is logged once.
class JoystickScript : public eng::Component, public eng::ui::IPointerHandler {
  public:
    static constexpr const char* kNoRadius =
        "JoystickScript: the joystick's rectangle has no width or height; its axes stay 0: ";

    eng::Ref<eng::ui::RectTransform> PointerTransform;
    float precious = 0.2f;
    float multiplier = 1.15f;
    bool isReadyToDrag = false;
    eng::Vec2 prevDirection;

    void PointerDown(const eng::ui::PointerEventData& e);
    void OnDrag(const eng::ui::PointerEventData& e) override;
    void PointerUp(const eng::ui::PointerEventData& e);
    void OnPointerDown(const eng::ui::PointerEventData& e) override { PointerDown(e); }
    void OnPointerUp(const eng::ui::PointerEventData& e) override { PointerUp(e); }
    void ResetInput();
    void OnDisable() override { ResetInput(); }
    eng::ui::RectTransform* Rect();

  private:
    // The knob's offset for a pointer at `screen`, and the axes; false when unusable.
    bool Read(eng::Vec2 screen, eng::Vec2& knob, float& hor, float& vert);
    eng::Ref<eng::ui::RectTransform> rect_;
    bool reportedNoRadius_ = false;
};

// The touch area of the floating joystick, which jumps to the finger and returns on release, and
// the switch between the fixed and the floating joystick by the settings' joystick type, applied
// once progress is loaded and again at each change of the setting.
class JoystickPanel : public eng::Component, public eng::ui::IPointerHandler {
  public:
    eng::Ref<JoystickScript> fixedJoystick;
    eng::Ref<JoystickScript> mobileJoystick;
    eng::Ref<eng::ui::RectTransform> joystickRect;
    eng::Ref<eng::ui::Image> joystickBackground, joystickPointer;
    eng::Color disabledCol{1, 1, 1, 0.35f};
    eng::Color enabledCol{1, 1, 1, 0.9f};
    bool haveStartPos = false;
    eng::Vec2 joystickStartPos;

    void Start() override;
    void OnDestroy() override;
    void OnDisable() override { ResetPosition(); }
    void OnPointerDown(const eng::ui::PointerEventData& e) override;
    void OnDrag(const eng::ui::PointerEventData& e) override;
    void OnPointerUp(const eng::ui::PointerEventData& e) override;
    void SetupJoystick();
    void ResetPosition();

  private:
    void Tint(const eng::Color& c);
    eng::Connection typeChanged_, dataLoaded_;
};

// The jump button; its extra-jump counter shows only while the wizard skin is worn.
class JumpButton : public eng::Component, public IInitializableUI {
  public:
    eng::Ref<eng::GameObject> jumpCountText;
    void OnInitializeUI() override;
    void Awake() override;
    void Jump();
    void UpdateJumpCountText(SkinType skin);

  private:
    eng::Connection click_, dressed_;
};
