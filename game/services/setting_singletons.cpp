/*
 * Applies the player's stored settings to the frame rate, terrain grass, interface canvas and
 * audio mixer. Each numeric change replaces a non-finite value with the default, stores the result
 * if a settings manager is registered, then converts and applies it. The stored-value appliers run
 * the same path at startup with the value already saved, so they write it back unchanged unless it
 * needed correcting.
 */
#include "game/services/setting_singletons.hpp"

#include "engine/audio/audio_mixer.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/application.hpp"
#include "engine/ui/widgets.hpp"
#include "game/player/player_manager.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/services/settings_manager.hpp"
#include "game/services/settings_values.hpp"

using Tolmek::SaveSystem::Modules::SettingsManagerSaveData;

namespace {

const SettingsManagerSaveData kDefaults;

SettingsManagerSaveData* Store() {
    return SettingsManager::Writable();
}

}  // namespace

// Without a save manager there is nothing to wait for, so the current values, possibly defaults,
// are applied at once.
template <class T>
void LoadedSettingApplier<T>::OnSingletonInitialize() {
    SaveManager* save = SaveManager::IsRegistered() ? Managers::save() : nullptr;
    if (!save || save->IsReady()) {
        ApplyStored();
        return;
    }
    eng::Ref<LoadedSettingApplier<T>> self(this);
    loaded_.Disconnect();
    loaded_ = save->DataLoaded.Connect([self](bool) {
        LoadedSettingApplier<T>* setting = self.Get();
        if (!setting) return;
        // Disconnecting first makes this a one-time reaction: a later DataLoaded does not apply
        // the setting again.
        setting->loaded_.Disconnect();
        setting->ApplyStored();
    });
}

// The template's member is defined in this source file, so each setting derived from it needs an
// instantiation here or it will not link.
template class LoadedSettingApplier<FpsSetting>;
template class LoadedSettingApplier<UISizeSetting>;
template class LoadedSettingApplier<VolumeSetting>;
template class LoadedSettingApplier<MusicSetting>;

float FpsSetting::CurMaxFPS() const {
    return SettingsManager::Current().curMaxFps;
}

void FpsSetting::ChangeFPS(float value) {
    value = SettingsManager::FiniteOr(value, kDefaults.curMaxFps, "curMaxFps");
    if (SettingsManagerSaveData* s = Store()) s->curMaxFps = value;
    // With the limits 30 and 60, a value of 0.5 gives 45 frames per second; 1.5 is stored as 1.5
    // but gives 60.
    eng::Application::SetTargetFrameRate(SettingsValues::TargetFps(value, minFps, maxFps));
}

float GrassSetting::CurGrass() const {
    return SettingsManager::Current().curGrass;
}

void GrassSetting::OnSingletonInitialize() {
    PlayerManager* players = PlayerManager::IsRegistered() ? Managers::player() : nullptr;
    if (!players) return;
    // Covers a player that spawned before this setting started; the connection below handles later
    // spawns.
    if (players->playerGO) ChangeGrass(CurGrass());
    eng::Ref<GrassSetting> self(this);
    spawned_ = players->PlayerSpawned.Connect([self](eng::GameObject*) {
        if (GrassSetting* g = self.Get()) g->ChangeGrass(g->CurGrass());
    });
}

void GrassSetting::ChangeGrass(float value) {
    value = SettingsManager::FiniteOr(value, kDefaults.curGrass, "curGrass");
    if (SettingsManagerSaveData* s = Store()) s->curGrass = value;
    auto* terrain = eng::FindObjectOfType<eng::render::Terrain>();
    if (!terrain) return;
    ApplyTo(*terrain, SettingsValues::DetailDensity(value, minDetailDensity, maxDetailDensity));
}

void GrassSetting::ApplyTo(eng::render::Terrain& terrain, float density) {
    // The authored grass is read once per terrain, before it is first scaled. Reading it again on
    // a later change would take the scaled amount as the base and compound the factors. For
    // example, density 0.36 against a reference of 0.18 doubles the authored amount, however often
    // it is applied.
    if (terrain_.Get() != &terrain) {
        terrain_ = &terrain;
        authoredGrass_ = terrain.grassDensity;
    }
    appliedDensity_ = density;
    // A reference of zero or less would make the ratio meaningless, so it yields no grass.
    const float scale = referenceDensity > 0 ? density / referenceDensity : 0.0f;
    terrain.grassDensity = authoredGrass_ * scale;
    ++terrain.version;
}

float UISizeSetting::CurUISize() const {
    return SettingsManager::Current().curUISize;
}

void UISizeSetting::ChangeUISize(float value) {
    value = SettingsManager::FiniteOr(value, kDefaults.curUISize, "curUISize");
    if (SettingsManagerSaveData* s = Store()) s->curUISize = value;
    // The search runs only while no canvas is held, so an assigned or previously found one is
    // kept.
    if (!canvasScaler)
        canvasScaler =
            transform()->root()->gameObject()->GetComponentInChildren<eng::ui::Canvas>(true);
    if (eng::ui::Canvas* canvas = canvasScaler.Get())
        canvas->referenceResolution =
            SettingsValues::ReferenceResolution(value, minResolution, maxResolution);
}

eng::Vec2 UISizeSetting::AppliedResolution() const {
    const eng::ui::Canvas* canvas = canvasScaler.Get();
    return canvas ? canvas->referenceResolution : eng::Vec2{};
}

float VolumeSetting::CurVolume() const {
    return SettingsManager::Current().curVolume;
}

void VolumeSetting::ChangeVolume(float value) {
    // The finite check must come before the clamp: Clamp01 turns NaN into 0, which would silence
    // the sound instead of restoring the default.
    value =
        SettingsValues::Clamp01(SettingsManager::FiniteOr(value, kDefaults.curVolume, "curVolume"));
    if (SettingsManagerSaveData* s = Store()) s->curVolume = value;
    SettingsManager::SetMixerVolume(eng::AudioMixer::kSfxVolume, value);
}

float MusicSetting::CurMusic() const {
    return SettingsManager::Current().curMusic;
}

void MusicSetting::ChangeMusicVolume(float value) {
    value =
        SettingsValues::Clamp01(SettingsManager::FiniteOr(value, kDefaults.curMusic, "curMusic"));
    if (SettingsManagerSaveData* s = Store()) s->curMusic = value;
    SettingsManager::SetMixerVolume(eng::AudioMixer::kMusicVolume, value);
}

JoystickType JoystickSetting::CurType() const {
    return SettingsManager::Current().curJoystickType;
}

void JoystickSetting::ChangeJoystickType(JoystickType type) {
    // Stored before the event, because listeners read the new kind back through CurType. The event
    // is raised even if the kind is unchanged.
    if (SettingsManagerSaveData* s = Store()) s->curJoystickType = type;
    JoystickTypeChangeEvent.Emit();
}
