#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/panels/external_panel_parameters.hpp"

namespace eng::render {
class Camera;
}
namespace eng::ui {
class CanvasGroup;
class RectTransform;
}  // namespace eng::ui

// The base of every panel that hangs over a world object (its target, any component). At the end
// of each frame a spawned panel projects its target onto the screen, places itself there (kept in
// its screen bands when asked), and fades by its place on the screen, by the obstacles a ray from
// the target towards the camera meets, by the distance and by its kind's own factor; a target
// behind the camera gives alpha 0 at once. It grows and fades in when its kind reports the target
// active, shrinks and fades out when not, over `effectTime` (instantly when that is 0 or less),
// and raises `ActiveStateChanged` when a switch ends with a changed state (deactivating itself
// when hidden). A stopped game clock freezes it. The occlusion rays are shared by every panel:
// one per target per 0.5 s of game time, cached by the target's instance (never by its address)
// until the target is forgotten or the caches are cleared.
class ExternalPanel : public eng::Component {
  public:
    using Target = eng::Component;
    struct ActiveStateChangedArgs {
        ExternalPanel* panel = nullptr;
        Target* targetModel = nullptr;
    };
    struct RaycastEntry {
        double nextUpdateTime = 0;
        bool hitObstacle = false;
        float alphaMultiplier = 1;
    };
    static constexpr float kRaycastInterval = 0.5f;
    static constexpr size_t kInitialHitBuffer = 5;

    // Authored.
    ExternalPanelParameters _commonParameters;

    // State.
    float TargetAlpha = 1;
    bool PositionManualControl = false;
    bool CurrentActiveState = true;
    bool TargetActiveState = true;
    float CurViewAngle = 0;
    float AlphaFromScreenPosition = 1;
    float AlphaFromDistance = 1;
    float AlphaFromRaycast = 1;
    bool disabledByBackside = false;
    bool isSwitching = false;
    bool isSwitchInitialized = false;

    static eng::Signal<ExternalPanel&, const ActiveStateChangedArgs&>& ActiveStateChanged();

    float CurAlpha() const { return curAlpha_; }
    void SetCurAlpha(float v);
    Target* ExternalTarget() const { return target_.Get(); }
    bool IsSetuped() const { return ExternalTarget() != nullptr; }
    // The panel's pivot on the screen, in pixels (origin bottom-left).
    eng::Vec2 Position() const { return position_; }
    void SetPosition(eng::Vec2 screenPixels);
    float Scale() const;
    eng::render::Camera* Camera() const;
    eng::ui::CanvasGroup* CanvasGroup();
    eng::ui::RectTransform* RectTransform();

    // Views of the own target's parameters.
    float SwitchEffectDuration() { return Params().effectTime; }
    bool RaycastHitObstacle() const;
    float TargetAlphaWithoutCustomMultiplier() const;
    bool IsSwitchingAlpha();

    // Virtual operations a kind overrides.
    virtual float ScaleMaximum() const { return 1; }
    virtual void OnSpawn(Target* target) = 0;
    virtual void OnDespawn() = 0;
    virtual const ExternalPanelParameters& GetLocalCommonParameters(Target* target);
    virtual bool HasTarget() const { return IsSetuped(); }
    virtual eng::Vec3 GetTargetPosition(Target* target) = 0;
    virtual eng::Vec3 GetWorldPositionOffset(Target*) { return {}; }
    // The panel's centre relative to its pivot, in pixels.
    virtual eng::Vec2 GetPanelCenterOffset(Target* target);
    virtual bool CheckRemoteMode(Target*) { return false; }
    virtual bool NeedDisableByRaycast(Target* target);
    virtual float GetSqrDistanceToCamera(Target* target) = 0;
    virtual float GetGraphicRangeOfTarget(Target* target) = 0;
    virtual float GetCustomAlphaMultiplier(Target*) { return 1; }
    virtual bool DefineTargetActiveState(Target* target);
    // The face a kind shows now, for the state snapshot; empty for a kind with one face.
    virtual std::string Face() const { return {}; }
    // What a kind shows of its target, for the state snapshot.
    virtual eng::Json Describe() const { return eng::Json::object(); }
    // The end-of-frame work: the framework's update, then what a kind adds after it.
    virtual void EndOfFrameUpdate() { UpdatePanel(); }

    void Spawn(Target* target);
    void Despawn();
    // Clears the target after OnDespawn (the spawner's detach).
    void ClearTarget() { target_.Reset(); }
    void UpdatePanel();
    void UpdatePanelInstantly();
    void UpdateActiveState(float deltaTime, bool instantly);
    void UpdateAlpha(float deltaTime, bool instantly);
    void FinishSwitch();
    const ExternalPanelParameters& GetCommonParameters(Target* target) {
        return GetLocalCommonParameters(target);
    }
    eng::Vec2 CalculatePosition(Target* target);
    float CalculateAlpha(Target* target, bool forcedRaycast);
    float ScreenPositionAlpha(Target* target, eng::Vec2 position);
    float DistanceAlpha(Target* target);
    float RaycastAlpha(Target* target, bool forced);
    float ViewAngle(Target* target);
    bool IsBackside(Target* target);
    bool IsVisible() const;

    // The shared ray cache and hit buffer.
    static void ClearGlobalCaches();
    static void ForgetTarget(const Target* target);
    static const RaycastEntry* FindRaycastEntry(const Target* target);
    static size_t RaycastCacheSize();
    static size_t HitBufferSize();
    // Rays cast since the process started (for budgets in tests and benchmarks).
    static uint64_t RaycastCount();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  protected:
    const ExternalPanelParameters& Params() { return GetLocalCommonParameters(ExternalTarget()); }
    eng::Vec3 OffsetTargetPoint(Target* target);
    eng::Vec2 BoundedPosition(Target* target, eng::Vec2 projected);
    const RaycastEntry& RaycastStep(Target* target, bool forced);
    float AdvancedOcclusionAlpha(eng::Vec3 origin, eng::Vec3 direction, float length,
                                 const ExternalPanelParameters& p);
    void SetScale(float s);

  private:
    float curAlpha_ = 1;
    eng::Vec2 position_{};
    eng::Ref<Target> target_;
    eng::Ref<eng::ui::CanvasGroup> canvasGroup_;
    eng::Ref<eng::ui::RectTransform> rect_;
};
