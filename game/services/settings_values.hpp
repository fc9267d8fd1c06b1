#pragma once

#include "engine/core/math.hpp"

// The rules that turn a stored setting (0..1) into what the engine is given. Every rule reads a
// non-finite value as 0, so no NaN reaches the mixer, the frame rate or the terrain.
namespace SettingsValues {

// The quietest level the mixer is given for a volume of 0.
inline constexpr float kMinVolume = 0.0001f;
// A grass setting below this shows no grass at all.
inline constexpr float kNoGrassBelow = 0.1f;

// The value clamped into 0..1; a non-finite value becomes 0.
float Clamp01(float value);
// 20·log10(max(volume, 0.0001)) decibels: 1 gives 0 dB, 0 gives -80 dB.
float MixerDecibels(float volume);
// The integer part of min + (max - min)·clamp(value).
int TargetFps(float value, float minFps, float maxFps);
// 0 below 0.1, else min + (max - min)·clamp(value).
float DetailDensity(float value, float minDensity, float maxDensity);
// min + (max - min)·clamp(value), per component.
eng::Vec2 ReferenceResolution(float value, eng::Vec2 minResolution, eng::Vec2 maxResolution);

}  // namespace SettingsValues
