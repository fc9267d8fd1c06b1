/*
 * Places, fades and scales a panel over its target in a fixed sequence: position, alpha goal,
 * alpha step, active state with scale, then the end of the switch. TargetActiveState is where the
 * panel is heading and CurrentActiveState where it has arrived; isSwitching covers the time
 * between. The alpha helpers accept another target too, but store their results in the panel's
 * fields only for its own, so such a question leaves those fields alone. Spawn comes first, since
 * UpdatePanel and UpdatePanelInstantly return early while HasTarget is false.
 */
#include "game/panels/external_panel.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/utils/camera_utils.hpp"

namespace {
bool OnScreen(eng::Vec2 p) {
    const eng::Vec2 s = eng::ui::UiSystem::ScreenSize();
    // The borders count as on screen: with a width of 800, both x = 0 and x = 800 pass.
    return p.x >= 0 && p.x <= s.x && p.y >= 0 && p.y <= s.y;
}

// The alpha of one axis: centre alpha within `from` percent of the half-size, edge alpha from
// `to` percent on, linear between.
float AxisAlpha(float offCentre, float halfSize, eng::Vec2 percent, eng::Vec2 alpha) {
    const float d = halfSize > 0 ? std::fabs(offCentre) / halfSize * 100.0f : 0.0f;
    // Equal range ends would divide by zero, so they give t = 0 and the centre alpha everywhere.
    const float t = percent.x == percent.y
                        ? 0.0f
                        : eng::mathf::Clamp01((d - percent.x) / (percent.y - percent.x));
    // alpha.y is the centre value and alpha.x the edge value: percent {50, 100}, alpha {0, 1} and
    // d = 75 give t = 0.5 and a result of 0.5.
    return alpha.y + t * (alpha.x - alpha.y);
}
}  // namespace

// One signal serves all panels, so a listener tells them apart by the arguments. The local static
// is built on the first call.
eng::Signal<ExternalPanel&, const ExternalPanel::ActiveStateChangedArgs&>&
ExternalPanel::ActiveStateChanged() {
    static eng::Signal<ExternalPanel&, const ActiveStateChangedArgs&> s;
    return s;
}

void ExternalPanel::Awake() {
    CanvasGroup();
    RectTransform();
}

void ExternalPanel::OnEnable() {
    CurrentActiveState = true;
    // Only the first enabling resets scale and alpha; later ones keep the alpha reached so far.
    if (!isSwitchInitialized) {
        isSwitchInitialized = true;
        SetScale(0);
        curAlpha_ = 0;
    }
    SetCurAlpha(curAlpha_);
}

void ExternalPanel::OnDestroy() {
    // After Despawn the target is already empty, so OnDespawn does not run a second time here.
    if (IsSetuped()) OnDespawn();
    target_.Reset();
}

eng::ui::CanvasGroup* ExternalPanel::CanvasGroup() {
    if (!canvasGroup_) {
        auto* g = gameObject()->GetComponent<eng::ui::CanvasGroup>();
        canvasGroup_ = g ? g : gameObject()->AddComponent<eng::ui::CanvasGroup>();
    }
    return canvasGroup_.Get();
}

eng::ui::RectTransform* ExternalPanel::RectTransform() {
    if (!rect_) {
        auto* r = gameObject()->GetComponent<eng::ui::RectTransform>();
        rect_ = r ? r : gameObject()->AddComponent<eng::ui::RectTransform>();
        // Anchoring to the bottom-left corner matches the screen origin that SetPosition counts
        // from. A transform that was already there keeps its own anchors.
        rect_->anchorMin = rect_->anchorMax = {0, 0};
    }
    return rect_.Get();
}

void ExternalPanel::SetCurAlpha(float v) {
    curAlpha_ = v;
    if (auto* g = CanvasGroup()) g->alpha = v;
}

void ExternalPanel::SetPosition(eng::Vec2 p) {
    position_ = p;
    const float f = eng::ui::UiSystem::ScaleFactor();
    // Screen pixels become canvas units: 800 pixels at a scale factor of 2 give 400.
    RectTransform()->anchoredPosition = {p.x / f, p.y / f};
}

float ExternalPanel::Scale() const {
    return transform()->localScale().x;
}

void ExternalPanel::SetScale(float s) {
    transform()->SetLocalScale({s, s, s});
}

eng::render::Camera* ExternalPanel::Camera() const {
    return Tolmek::CameraUtils::PlayerCamera();
}

const ExternalPanelParameters& ExternalPanel::GetLocalCommonParameters(Target*) {
    return _commonParameters;
}

// Reads the shared cache and casts no ray; a target without an entry counts as unobstructed.
bool ExternalPanel::RaycastHitObstacle() const {
    const RaycastEntry* e = FindRaycastEntry(ExternalTarget());
    return e && e->hitObstacle;
}

float ExternalPanel::TargetAlphaWithoutCustomMultiplier() const {
    // The factors are those last stored for the own target; a step that CalculateAlpha skips
    // leaves its factor at the earlier value.
    return disabledByBackside ? 0.0f
                              : AlphaFromScreenPosition * AlphaFromDistance * AlphaFromRaycast;
}

bool ExternalPanel::IsSwitchingAlpha() {
    const ExternalPanelParameters& p = Params();
    return isSwitching && (TargetActiveState ? p.alphaOnAppear : p.alphaOnDisappear);
}

eng::Vec2 ExternalPanel::GetPanelCenterOffset(Target*) {
    auto* rt = RectTransform();
    const float f = eng::ui::UiSystem::ScaleFactor() * Scale();
    // A pivot at the bottom (y = 0) of a panel 100 high, with f = 2, puts the centre 0.5 * 100 * 2
    // = 100 pixels above the pivot.
    return {(0.5f - rt->pivot.x) * rt->sizeDelta.x * f, (0.5f - rt->pivot.y) * rt->sizeDelta.y * f};
}

bool ExternalPanel::DefineTargetActiveState(Target* target) {
    const float range = GetGraphicRangeOfTarget(target);
    // Comparing squares saves a root; a target exactly at the range is still active.
    return GetSqrDistanceToCamera(target) <= range * range;
}

void ExternalPanel::Spawn(Target* target) {
    // The target is set before UpdateActiveState, which reads it. That call may already start a
    // switch, and it asks DefineTargetActiveState before OnSpawn has run, so an override can't
    // count on what OnSpawn prepares.
    target_ = target;
    TargetActiveState = false;
    isSwitching = false;
    SetScale(0);
    SetCurAlpha(0);
    UpdateActiveState(0, false);
    OnSpawn(target);
}

void ExternalPanel::Despawn() {
    // OnDespawn runs while the target can still be read.
    OnDespawn();
    target_.Reset();
}

void ExternalPanel::UpdatePanel() {
    const float dt = eng::Time::deltaTime();
    if (!HasTarget() || !Camera() || dt == 0) return;
    Target* target = ExternalTarget();
    SetPosition(CalculatePosition(target));
    TargetAlpha = CalculateAlpha(target, false);
    UpdateAlpha(dt, false);
    UpdateActiveState(dt, false);
    FinishSwitch();
}

// Has no clock test, so it also works while game time stands still; it passes the forced flag on
// to the occlusion ray and skips the animation.
void ExternalPanel::UpdatePanelInstantly() {
    if (!HasTarget() || !Camera()) return;
    Target* target = ExternalTarget();
    SetPosition(CalculatePosition(target));
    TargetAlpha = CalculateAlpha(target, true);
    UpdateAlpha(0, true);
    UpdateActiveState(0, true);
    FinishSwitch();
}

void ExternalPanel::UpdateAlpha(float dt, bool instantly) {
    // A target behind the camera hides the panel at once, without the fade below.
    if (disabledByBackside) {
        SetCurAlpha(0);
        return;
    }
    const ExternalPanelParameters& p = Params();
    const float goal = !TargetActiveState && p.alphaOnDisappear ? 0.0f : TargetAlpha;
    if (eng::mathf::Approximately(curAlpha_, goal)) return;
    // A step of 1 spans the whole alpha range and so jumps to the goal. Otherwise, effectTime 0.5
    // and dt 0.1 give a step of 0.2, five frames from 0 to 1.
    const float step = instantly || !(p.effectTime > 0) ? 1.0f : dt / p.effectTime;
    SetCurAlpha(eng::mathf::MoveTowards(curAlpha_, goal, step));
}

void ExternalPanel::UpdateActiveState(float dt, bool instantly) {
    Target* target = ExternalTarget();
    const bool next = DefineTargetActiveState(target);
    if (next != TargetActiveState) {
        TargetActiveState = next;
        isSwitching = true;
        // FinishSwitch deactivates a hidden panel, so it has to be active again before it can grow
        // or fade in.
        if (next) gameObject()->SetActive(true);
    }
    const ExternalPanelParameters& p = Params();
    const bool showing = TargetActiveState;
    const bool scaleFlag = showing ? p.scaleOnAppear : p.scaleOnDisappear;
    const bool effectFlag = showing ? p.appearEffect : p.disappearEffect;
    const bool alphaFlag = showing ? p.alphaOnAppear : p.alphaOnDisappear;
    const bool animated = effectFlag && !instantly && p.effectTime > 0;
    const float goal = showing ? ScaleMaximum() : 0.0f;
    if (!eng::mathf::Approximately(Scale(), goal)) {
        if (!scaleFlag) {
            // Without the scale flag the panel keeps its full size, also while it disappears;
            // alpha alone may hide it.
            SetScale(ScaleMaximum());
        } else if (animated) {
            const eng::Vec3 g{goal, goal, goal};
            // The step is measured along the scale vector's diagonal, as is the distance from zero
            // to full scale, so the whole change takes effectTime whatever ScaleMaximum returns.
            const float full = (eng::Vec3::One() * ScaleMaximum()).Length();
            SetScale(eng::MoveTowards(transform()->localScale(), g, full * dt / p.effectTime).x);
        } else {
            SetScale(goal);
        }
    }
    // An animated fade is left to UpdateAlpha's per-frame steps. In the other cases of a running
    // switch the alpha jumps to its goal here, so that FinishSwitch can end the switch.
    if (!isSwitching || (alphaFlag && animated)) return;
    if (showing || alphaFlag) {
        TargetAlpha = CalculateAlpha(target, false);
        UpdateAlpha(dt, true);
    }
}

void ExternalPanel::FinishSwitch() {
    const ExternalPanelParameters& p = Params();
    const bool showing = TargetActiveState;
    const float goalScale = showing ? ScaleMaximum() : 0.0f;
    const float goalAlpha = showing ? TargetAlpha : 0.0f;
    const bool scaleFlag = showing ? p.scaleOnAppear : p.scaleOnDisappear;
    const bool alphaFlag = showing ? p.alphaOnAppear : p.alphaOnDisappear;
    // Only the properties that the flags animate hold the switch open; both must arrive before the
    // state changes.
    if ((scaleFlag && !eng::mathf::Approximately(Scale(), goalScale)) ||
        (alphaFlag && !eng::mathf::Approximately(curAlpha_, goalAlpha)))
        return;
    isSwitching = false;
    if (CurrentActiveState == TargetActiveState) return;
    CurrentActiveState = TargetActiveState;
    if (!CurrentActiveState) {
        gameObject()->SetActive(false);
        SetCurAlpha(0);
    }
    // Emitted last, so listeners already see the new CurrentActiveState.
    ActiveStateChanged().Emit(*this, ActiveStateChangedArgs{this, ExternalTarget()});
}

eng::Vec3 ExternalPanel::OffsetTargetPoint(Target* target) {
    eng::Vec3 offset = GetWorldPositionOffset(target);
    // The offset is turned with the camera, so {0, 1, 0} moves the point up in the view however
    // the target is turned.
    if (eng::render::Camera* cam = Camera()) offset = cam->transform()->rotation() * offset;
    return GetTargetPosition(target) + offset;
}

eng::Vec2 ExternalPanel::CalculatePosition(Target* target) {
    // Under manual control the last set position is returned for whichever target is asked about.
    if (PositionManualControl) return position_;
    eng::render::Camera* cam = Camera();
    if (!cam) return position_;
    const eng::Vec3 s =
        cam->WorldToScreenPoint(OffsetTargetPoint(target), eng::ui::UiSystem::ScreenSize());
    const eng::Vec2 projected{s.x, s.y};
    const ExternalPanelParameters& p = GetLocalCommonParameters(target);
    // CurViewAngle is the angle ViewAngle last stored for the own target, even when another target
    // is passed.
    if ((p.horizontalBound || p.verticalBound) && CurViewAngle < p.maxBoundAngle)
        return BoundedPosition(target, projected);
    return projected;
}

eng::Vec2 ExternalPanel::BoundedPosition(Target* target, eng::Vec2 projected) {
    const ExternalPanelParameters& p = GetLocalCommonParameters(target);
    auto* rt = RectTransform();
    const eng::Vec2 screen = eng::ui::UiSystem::ScreenSize();
    const float f = eng::ui::UiSystem::ScaleFactor() * transform()->lossyScale().x;
    const eng::Vec2 size{rt->sizeDelta.x * f, rt->sizeDelta.y * f};
    const eng::Vec2 pivotFix{(rt->pivot.x - 0.5f) * size.x, (rt->pivot.y - 0.5f) * size.y};
    // The bands limit the panel's centre, so the pivot shift is taken off here and put back on
    // return.
    eng::Vec2 centre{projected.x - pivotFix.x, projected.y - pivotFix.y};
    const auto fit = [](float c, float half, float areaCentre, float areaHalf) {
        // A panel that fills the band is centred in it. This also keeps the clamp's lower limit
        // from exceeding its upper one.
        if (half >= areaHalf) return areaCentre;
        return std::clamp(c, areaCentre - areaHalf + half, areaCentre + areaHalf - half);
    };
    if (p.horizontalBound) {
        const eng::Vec2 b = p.horizontalBoundRange;
        // Bands are percentages of the screen: {10, 90} on a width of 1000 gives a centre of 500
        // and a width of 800, so a panel 200 wide keeps its centre between 200 and 800.
        const float areaCentre = (b.x + (b.y - b.x) / 2) * 0.01f * screen.x;
        const float areaWidth = std::max((b.y - b.x) * 0.01f * screen.x, size.x);
        centre.x = fit(centre.x, size.x / 2, areaCentre, areaWidth / 2);
    }
    if (p.verticalBound) {
        const eng::Vec2 b = p.verticalBoundRange;
        const float areaCentre = (b.x + (b.y - b.x) / 2) * 0.01f * screen.y;
        const float areaHeight = std::max((b.y - b.x) * 0.01f * screen.y, size.y);
        centre.y = fit(centre.y, size.y / 2, areaCentre, areaHeight / 2);
    }
    return {centre.x + pivotFix.x, centre.y + pivotFix.y};
}

float ExternalPanel::ViewAngle(Target* target) {
    eng::render::Camera* cam = Camera();
    if (!cam) return 0;
    const eng::Vec3 forward = cam->transform()->forward();
    const eng::Vec3 to = GetTargetPosition(target) - cam->transform()->position();
    const float l = forward.Length() * to.Length();
    // A target at the camera's own position has no direction, and dividing by its zero length must
    // be avoided.
    if (!(l > 0)) return 0;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    const float c = std::clamp(eng::Dot(forward, to) / l, -1.0f, 1.0f);
    const float angle = std::acos(c) * eng::mathf::kRad2Deg;
    if (target == ExternalTarget()) CurViewAngle = angle;
    return angle;
}

bool ExternalPanel::IsBackside(Target* target) {
    eng::render::Camera* main = Tolmek::CameraUtils::MainCamera();
    // The angle comes from Camera() but the limit from the main camera's full field of view: at
    // 60, a target 61 degrees off the forward axis is behind. Without a main camera nothing is.
    return main && ViewAngle(target) > main->fieldOfView;
}

float ExternalPanel::CalculateAlpha(Target* target, bool forced) {
    const ExternalPanelParameters& p = GetLocalCommonParameters(target);
    const bool own = target == ExternalTarget();
    const bool backside = p.zeroAlphaOnBackside && IsBackside(target);
    if (own) disabledByBackside = backside;
    if (backside) return 0;
    const eng::Vec2 pos = CalculatePosition(target);
    // Leaves before the occlusion step, so an off-screen target requests no ray.
    if (!OnScreen(pos)) return 0;
    float alpha = 1;
    if (p.alphaByScreenPosition) alpha = ScreenPositionAlpha(target, pos);
    if (p.occlusionMode != ExternalPanelOcclusionMode::None) {
        // Called even when alpha is already 0, which keeps the ray entry and AlphaFromRaycast up
        // to date.
        const float r = RaycastAlpha(target, forced);
        if (alpha != 0) alpha *= r;
    }
    if (p.alphaByDistance && alpha != 0) alpha *= DistanceAlpha(target);
    return alpha * GetCustomAlphaMultiplier(target);
}

float ExternalPanel::ScreenPositionAlpha(Target* target, eng::Vec2 pos) {
    const ExternalPanelParameters& p = GetLocalCommonParameters(target);
    const eng::Vec2 off = GetPanelCenterOffset(target);
    const eng::Vec2 half{eng::ui::UiSystem::ScreenSize().x / 2,
                         eng::ui::UiSystem::ScreenSize().y / 2};
    const float h = AxisAlpha(half.x - (pos.x + off.x), half.x, p.horizontalPercentRange,
                              p.horizontalAlphaRange);
    const float v =
        AxisAlpha(half.y - (pos.y + off.y), half.y, p.verticalPercentRange, p.verticalAlphaRange);
    // The weaker axis decides: 0.5 and 0.8 give 0.5, not their product.
    const float a = std::min(h, v);
    if (target == ExternalTarget()) AlphaFromScreenPosition = a;
    return a;
}

float ExternalPanel::DistanceAlpha(Target* target) {
    const ExternalPanelParameters& p = GetLocalCommonParameters(target);
    const float d = std::sqrt(std::max(0.0f, GetSqrDistanceToCamera(target)));
    const eng::Vec2 r = p.alphaDistanceRange;
    const float t = r.x == r.y ? 0.0f : eng::mathf::Clamp01((d - r.x) / (r.y - r.x));
    // Falls from 1 at the near end to the multiplier at the far end: range {10, 20}, multiplier
    // 0.2 and d = 15 give 0.2 + 0.8 * 0.5 = 0.6.
    const float a = p.alphaByDistanceMultiplier + (1 - p.alphaByDistanceMultiplier) * (1 - t);
    if (target == ExternalTarget()) AlphaFromDistance = a;
    return a;
}

bool ExternalPanel::NeedDisableByRaycast(Target* target) {
    const ExternalPanelParameters& p = GetLocalCommonParameters(target);
    if (p.occlusionMode != ExternalPanelOcclusionMode::SimpleRaycast || !p.disableByRaycast)
        return false;
    const RaycastEntry* e = FindRaycastEntry(target);
    if (!e || !e->hitObstacle) return false;
    const float d = std::sqrt(std::max(0.0f, GetSqrDistanceToCamera(target)));
    // The cut-off is a percentage of the graphic range: 50 percent of 20 is 10, so a blocked
    // target at 12 is disabled and one at 8 is not.
    return p.disableByRaycastRange * 0.01f * GetGraphicRangeOfTarget(target) < d;
}

float ExternalPanel::RaycastAlpha(Target* target, bool forced) {
    const ExternalPanelParameters& p = GetLocalCommonParameters(target);
    // Comes before NeedDisableByRaycast, which only looks up the cached entry.
    const RaycastEntry& e = RaycastStep(target, forced);
    float a = 1;
    if (p.occlusionMode == ExternalPanelOcclusionMode::AdvancedOcclusion) {
        a = e.alphaMultiplier;
    } else if (p.occlusionMode == ExternalPanelOcclusionMode::SimpleRaycast) {
        if (NeedDisableByRaycast(target))
            a = 0;
        else if (e.hitObstacle)
            a = CheckRemoteMode(target) ? p.remoteRaycastAlphaMultiplier : p.raycastAlphaMultiplier;
    }
    if (target == ExternalTarget()) AlphaFromRaycast = a;
    return a;
}

bool ExternalPanel::IsVisible() const {
    // Uses the stored pivot position and the current alpha, not the goal, so a panel still fading
    // out counts as visible.
    return OnScreen(position_) && curAlpha_ > 0;
}
