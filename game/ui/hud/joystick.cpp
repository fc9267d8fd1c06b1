/*
 * Turns touches into the movement axes of the input hub and chooses which joystick is on screen.
 * For the floating joystick, JoystickPanel takes the touch, moves the joystick's root under the
 * finger and passes the event to its JoystickScript, whose Read converts the point into a knob
 * offset and two axes. A release runs back through the same pair: the axes are zeroed, then the
 * root returns to its first place. The hub's fields are static, so both joysticks write the same
 * axes, and JumpButton sets a flag beside them.
 */
#include "game/ui/hud/joystick.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/foundation/input.hpp"
#include "game/progression/skin_dresser.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/services/setting_singletons.hpp"
#include "game/services/settings_manager.hpp"
#include "game/ui/hud/hud_formats.hpp"

using Hub = Tolmek::Input;

// Looked up on first use and kept; while the component is missing, each call tries again and
// returns null.
eng::ui::RectTransform* JoystickScript::Rect() {
    if (!rect_) rect_ = GetComponent<eng::ui::RectTransform>();
    return rect_.Get();
}

// Measures the pointer from the rectangle's pivot in canvas units. With x = 100, width 200 and
// pivot 0.5 the centre is 200, so a pointer at 260 is offset by 60 out of a reach of (1 - 0.5) *
// 200 = 100. Without a rectangle the outputs stay untouched, which is why callers start the axes
// at 0.
bool JoystickScript::Read(eng::Vec2 screen, eng::Vec2& knob, float& hor, float& vert) {
    eng::ui::RectTransform* rt = Rect();
    if (!rt) return false;
    const eng::ui::Rect& r = rt->rect();
    const eng::Vec2 centre{r.x + rt->pivot.x * r.width, r.y + rt->pivot.y * r.height};
    const eng::Vec2 p = eng::ui::UiSystem::ScreenToCanvas(screen);
    const auto reading =
        HudFormats::ReadJoystick({p.x - centre.x, p.y - centre.y}, (1 - rt->pivot.x) * r.width,
                                 (1 - rt->pivot.y) * r.height, multiplier);
    if (!reading.usable) {
        // The flag keeps a broken layout from logging the same error at each drag event.
        if (!reportedNoRadius_) eng::Log::Error(std::string(kNoRadius) + transform()->Path());
        reportedNoRadius_ = true;
    }
    knob = reading.knob;
    hor = reading.horAxis;
    vert = reading.vertAxis;
    return reading.usable;
}

// A press writes the axes without the `precious` threshold, so a touch away from the centre takes
// effect before the finger moves. It also opens the gate that OnDrag checks.
void JoystickScript::PointerDown(const eng::ui::PointerEventData& e) {
    eng::Vec2 knob;
    float hor = 0, vert = 0;
    Read(e.position, knob, hor, vert);
    if (PointerTransform) PointerTransform->anchoredPosition = knob;
    Hub::horAxis = hor;
    Hub::vertAxis = vert;
    isReadyToDrag = true;
}

void JoystickScript::OnDrag(const eng::ui::PointerEventData& e) {
    // Drags count only between a press and the next ResetInput, so a finger still down after the
    // joystick was disabled cannot push the axes again.
    if (!isReadyToDrag) return;
    eng::Vec2 knob;
    float hor = 0, vert = 0;
    const bool usable = Read(e.position, knob, hor, vert);
    if (PointerTransform) PointerTransform->anchoredPosition = knob;
    const bool moved = std::abs(knob.x - prevDirection.x) > precious ||
                       std::abs(knob.y - prevDirection.y) > precious;
    // prevDirection changes only when a move is accepted, so slow drift adds up. With `precious`
    // at 0.2, going from x = 10 to 10.15 is ignored, but reaching 10.3 is 0.3 from the kept 10 and
    // passes. An unusable reading skips the threshold, so its axes are written at once.
    if (!moved && usable) return;
    prevDirection = knob;
    Hub::horAxis = hor;
    Hub::vertAxis = vert;
}

void JoystickScript::PointerUp(const eng::ui::PointerEventData&) {
    ResetInput();
}

// Shared by release, disabling and the panel. The hub keeps the last axes written, so without the
// zeroing they would stay pushed after the finger is gone.
void JoystickScript::ResetInput() {
    if (PointerTransform) PointerTransform->anchoredPosition = {0, 0};
    Hub::horAxis = 0;
    Hub::vertAxis = 0;
    isReadyToDrag = false;
    prevDirection = {0, 0};
}

void JoystickPanel::Start() {
    Tint(disabledCol);
    SaveManager* save = Managers::save();
    // With a save manager that is not ready, the choice waits for its load event. Without a
    // manager, nothing is applied until the joystick setting changes.
    if (save && save->IsReady()) {
        SetupJoystick();
    } else if (save) {
        dataLoaded_ = save->DataLoaded.Connect([this](bool) { SetupJoystick(); });
    }
    if (JoystickSetting* s = JoystickSetting::Instance())
        typeChanged_ = s->JoystickTypeChangeEvent.Connect([this] { SetupJoystick(); });
}

// Both handlers capture this panel, so they must be cut before it goes away.
void JoystickPanel::OnDestroy() {
    typeChanged_.Disconnect();
    dataLoaded_.Disconnect();
}

void JoystickPanel::SetupJoystick() {
    const bool mobile = SettingsManager::Current().curJoystickType == JoystickType::Mobile;
    if (fixedJoystick) fixedJoystick->gameObject()->SetActive(!mobile);
    if (mobileJoystick) mobileJoystick->gameObject()->SetActive(mobile);
    // The panel switches off its own object for the fixed joystick. The setting's connection is
    // dropped only in OnDestroy, so a later change back to Mobile can still switch the panel on.
    gameObject()->SetActive(mobile);
    dataLoaded_.Disconnect();
}

void JoystickPanel::Tint(const eng::Color& c) {
    if (joystickBackground) joystickBackground->color = c;
    if (joystickPointer) joystickPointer->color = c;
}

void JoystickPanel::OnPointerDown(const eng::ui::PointerEventData& e) {
    Tint(enabledCol);
    if (joystickRect) {
        // The resting place is taken once, before the first shift, so later presses cannot replace
        // it with a moved one.
        if (!haveStartPos) {
            joystickStartPos = joystickRect->anchoredPosition;
            haveStartPos = true;
        }
        // The root moves under the finger now, so the press below reads the new place.
        const eng::ui::Rect& r = joystickRect->rect();
        const eng::Vec2 p = eng::ui::UiSystem::ScreenToCanvas(e.position);
        // The shift runs from the root's pivot point to the finger: x = 100, width 200 and pivot
        // 0.5 put the pivot at 200, so a touch at 260 shifts by 60.
        const eng::Vec2 shift{p.x - (r.x + joystickRect->pivot.x * r.width),
                              p.y - (r.y + joystickRect->pivot.y * r.height)};
        joystickRect->anchoredPosition.x += shift.x;
        joystickRect->anchoredPosition.y += shift.y;
        // JoystickScript::Read works from rect(), so the stored rectangles get the same shift as
        // the anchored position. Left in the old place, they would make this press read as a push
        // away from the old centre.
        for (auto* rt :
             joystickRect->gameObject()->GetComponentsInChildren<eng::ui::RectTransform>(true)) {
            eng::ui::Rect moved = rt->rect();
            moved.x += shift.x;
            moved.y += shift.y;
            rt->SetRect(moved);
        }
    }
    if (mobileJoystick) mobileJoystick->PointerDown(e);
}

void JoystickPanel::OnDrag(const eng::ui::PointerEventData& e) {
    if (mobileJoystick) mobileJoystick->OnDrag(e);
}

void JoystickPanel::OnPointerUp(const eng::ui::PointerEventData&) {
    if (mobileJoystick) mobileJoystick->ResetInput();
    ResetPosition();
}

void JoystickPanel::ResetPosition() {
    // Without haveStartPos, disabling the panel before the first press would move the root to a
    // position that was never recorded.
    if (haveStartPos && joystickRect) joystickRect->anchoredPosition = joystickStartPos;
    Tint(disabledCol);
}

void JumpButton::Awake() {
    if (auto* b = GetComponent<eng::ui::Button>()) click_ = b->onClick.Connect([this] { Jump(); });
}

void JumpButton::OnInitializeUI() {
    SkinDresser* dresser = SkinDresser::Instance();
    // With no skin dresser the counter is set as for the simple skin, which hides it.
    if (!dresser) return UpdateJumpCountText(SkinType::Simple);
    dressed_ = dresser->SkinDressEvent.Connect([this](SkinType s) { UpdateJumpCountText(s); });
    // The event reports later changes, so the skin worn now has to be applied by hand.
    UpdateJumpCountText(dresser->CurSkin());
}

void JumpButton::Jump() {
    Hub::isJumpPressed = true;
}

void JumpButton::UpdateJumpCountText(SkinType skin) {
    if (jumpCountText) jumpCountText->SetActive(skin == SkinType::Wizard);
}
