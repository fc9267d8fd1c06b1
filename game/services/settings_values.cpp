/*
 * Pure conversions from stored settings to engine values, built on Clamp01.
 */
#include "game/services/settings_values.hpp"

#include <algorithm>
#include <cmath>

namespace SettingsValues {

float Clamp01(float value) {
    // std::clamp would pass NaN through, hence the check.
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

float MixerDecibels(float volume) {
    // The floor keeps log10 away from zero; 0.5 gives about -6 dB.
    return 20.0f * std::log10(std::max(Clamp01(volume), kMinVolume));
}

int TargetFps(float value, float minFps, float maxFps) {
    return static_cast<int>(minFps + (maxFps - minFps) * Clamp01(value));
}

float DetailDensity(float value, float minDensity, float maxDensity) {
    // With densities 0.1 to 0.5, 0.09 gives 0 but 0.1 gives 0.14.
    if (!std::isfinite(value) || value < kNoGrassBelow) return 0.0f;
    return minDensity + (maxDensity - minDensity) * Clamp01(value);
}

eng::Vec2 ReferenceResolution(float value, eng::Vec2 minResolution, eng::Vec2 maxResolution) {
    const float t = Clamp01(value);
    return {minResolution.x + (maxResolution.x - minResolution.x) * t,
            minResolution.y + (maxResolution.y - minResolution.y) * t};
}

}  // namespace SettingsValues
