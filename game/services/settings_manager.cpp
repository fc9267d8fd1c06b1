/*
 * Gives the setting components access to the saved values and reports those values beside what the
 * engine currently uses. Reads fall back to defaults when no manager is registered, while writes
 * get null, so callers can still apply a setting without storing it.
 */
#include "game/services/settings_manager.hpp"

#include <cmath>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/application.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/services/setting_singletons.hpp"
#include "game/services/settings_values.hpp"

using Tolmek::SaveSystem::Modules::SettingsManagerSaveData;

namespace {

// JSON null marks a parameter the mixer could not report, which keeps it distinct from a real
// level of 0 dB.
eng::Json Decibels(const char* parameter) {
    float db = 0;
    return eng::AudioMixer::Main().GetFloat(parameter, db) ? eng::Json(db) : eng::Json(nullptr);
}

eng::Json DumpSettings(const SettingsManagerSaveData& d) {
    eng::Json stored = {
        {"curLanguage", d.curLanguage}, {"isLanguageDetected", d.isLanguageDetected},
        {"curUISize", d.curUISize},     {"curVolume", d.curVolume},
        {"curGrass", d.curGrass},       {"curJoystickType", static_cast<int>(d.curJoystickType)},
        {"curMaxFps", d.curMaxFps},     {"curMusic", d.curMusic}};
    eng::Json applied = {{"fps", eng::Application::targetFrameRate()},
                         {"sfxDb", Decibels(eng::AudioMixer::kSfxVolume)},
                         {"musicDb", Decibels(eng::AudioMixer::kMusicVolume)}};
    const GrassSetting* grass = GrassSetting::Exists() ? GrassSetting::Instance() : nullptr;
    // The density starts at -1, so a negative value means no terrain has been given grass yet and
    // is dumped as null; 0 is a real result.
    applied["grass"] = grass && grass->AppliedDensity() >= 0 ? eng::Json(grass->AppliedDensity())
                                                             : eng::Json(nullptr);
    // The key is left out when the setting does not exist, whereas 0 by 0 means it exists but has
    // no canvas.
    if (UISizeSetting* size = UISizeSetting::Exists() ? UISizeSetting::Instance() : nullptr) {
        const eng::Vec2 r = size->AppliedResolution();
        applied["resolution"] = {r.x, r.y};
    }
    return {{"stored", stored}, {"applied", applied}};
}

}  // namespace

void SettingsManager::Awake() {
    StateDump::Register(
        kDumpSection, [this] { return DumpSettings(SaveData()); }, this);
}

void SettingsManager::OnDestroy() {
    // The registered callback captures this, so it is removed before the manager goes away.
    StateDump::Unregister(kDumpSection, this);
    ManagerSingleton<SettingsManager>::OnDestroy();
}

void SettingsManager::SetMixerVolume(const char* parameter, float volume) {
    eng::AudioMixer::Main().SetFloat(parameter, SettingsValues::MixerDecibels(volume));
}

float SettingsManager::FiniteOr(float value, float fallback, const char* setting) {
    if (std::isfinite(value)) return value;
    eng::Log::Warning(std::string(kNotFinite) + setting + kDefaultUsed + std::to_string(fallback));
    return fallback;
}

const SettingsManagerSaveData& SettingsManager::Current() {
    // Static because a reference to it is returned and must outlive the call.
    static const SettingsManagerSaveData defaults;
    if (!IsRegistered()) return defaults;
    return Managers::settings()->SaveData();
}

SettingsManagerSaveData* SettingsManager::Writable() {
    return IsRegistered() ? &Managers::settings()->SaveData() : nullptr;
}
