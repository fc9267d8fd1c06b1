#pragma once

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/singleton.hpp"
#include "game/kinds/domain_kinds.hpp"

namespace eng::render {
class Terrain;
}
namespace eng::ui {
class Canvas;
}

// Base of the scene singletons that apply a stored setting: once progress has been loaded (at
// once when the save manager is already ready, else when it raises DataLoaded, whatever its
// flag) each calls its own change operation with the stored value.
template <class T>
class LoadedSettingApplier : public Singleton<T> {
  protected:
    void OnSingletonInitialize() override;
    void OnSingletonDestroy() override { loaded_.Disconnect(); }
    virtual void ApplyStored() = 0;

  private:
    eng::Connection loaded_;
};

// The target frame rate: the integer part of minFps + (maxFps - minFps)·clamp(curMaxFps).
class FpsSetting : public LoadedSettingApplier<FpsSetting> {
  public:
    float minFps = 30;
    float maxFps = 60;
    float CurMaxFPS() const;
    // Stores the value as given (a non-finite one takes the default) and applies it clamped.
    void ChangeFPS(float value);

  protected:
    void ApplyStored() override { ChangeFPS(CurMaxFPS()); }
};

// The grass of the active terrain: none below 0.1, else minDetailDensity + (maxDetailDensity -
// minDetailDensity)·clamp(curGrass). The terrain shows its authored grass at `referenceDensity`
// and scales it in proportion. Applied when it starts while a player exists and on every spawn.
class GrassSetting : public Singleton<GrassSetting> {
  public:
    float minDetailDensity = 0.1f;
    float maxDetailDensity = 0.5f;
    float referenceDensity = 0.18f;
    float CurGrass() const;
    void ChangeGrass(float value);
    // The density last given to a terrain, or -1 before any.
    float AppliedDensity() const { return appliedDensity_; }

  protected:
    void OnSingletonInitialize() override;
    void OnSingletonDestroy() override { spawned_.Disconnect(); }

  private:
    void ApplyTo(eng::render::Terrain& terrain, float density);
    eng::Connection spawned_;
    eng::Ref<eng::render::Terrain> terrain_;
    float authoredGrass_ = 0;
    float appliedDensity_ = -1;
};

// The interface canvas's reference resolution, from minResolution (0) to maxResolution (1).
class UISizeSetting : public LoadedSettingApplier<UISizeSetting> {
  public:
    // Found among the interface root's objects when not given.
    eng::Ref<eng::ui::Canvas> canvasScaler;
    eng::Vec2 minResolution{1920, 1080};
    eng::Vec2 maxResolution{1280, 720};
    float CurUISize() const;
    void ChangeUISize(float value);
    // The canvas's reference resolution now, or 0 × 0 without a canvas.
    eng::Vec2 AppliedResolution() const;

  protected:
    void ApplyStored() override { ChangeUISize(CurUISize()); }
};

// The sound-effects volume: stored clamped into 0..1, given to the mixer as "sfxVolume".
class VolumeSetting : public LoadedSettingApplier<VolumeSetting> {
  public:
    float CurVolume() const;
    void ChangeVolume(float value);

  protected:
    void ApplyStored() override { ChangeVolume(CurVolume()); }
};

// The music volume: stored clamped into 0..1, given to the mixer as "musicVolume".
class MusicSetting : public LoadedSettingApplier<MusicSetting> {
  public:
    float CurMusic() const;
    void ChangeMusicVolume(float value);

  protected:
    void ApplyStored() override { ChangeMusicVolume(CurMusic()); }
};

// The joystick kind; raises JoystickTypeChangeEvent after each change. It applies nothing: the
// joystick panel reads CurType.
class JoystickSetting : public Singleton<JoystickSetting> {
  public:
    eng::Signal<> JoystickTypeChangeEvent;
    JoystickType CurType() const;
    void ChangeJoystickType(JoystickType type);

  protected:
    void OnSingletonInitialize() override {}
    void OnSingletonDestroy() override {}
};
