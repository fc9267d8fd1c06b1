#include "game/services/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/services/ad_manager.hpp"
#include "game/services/ads_creator.hpp"
#include "game/services/background_sound.hpp"
#include "game/services/cheat_manager.hpp"
#include "game/services/debug_manager.hpp"
#include "game/services/setting_singletons.hpp"
#include "game/services/settings_manager.hpp"

void RegisterServiceComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<SettingsManager>("SettingsManager");
    r.Register<AdManager>("AdManager");
    r.Register<DebugManager>("DebugManager");
    r.Register<CheatManager>("CheatManager")
        .Field("godModeHitPowerMult", &CheatManager::godModeHitPowerMult);
    r.Register<AdsCreator>("AdsCreator");
    r.Register<BackgroundSound>("BackgroundSound")
        .Field("clickUISound", &BackgroundSound::clickUISound)
        .Field("clickUIVolume", &BackgroundSound::clickUIVolume);
    r.Register<FpsSetting>("FpsSetting")
        .Field("minFps", &FpsSetting::minFps)
        .Field("maxFps", &FpsSetting::maxFps);
    r.Register<GrassSetting>("GrassSetting")
        .Field("minDetailDensity", &GrassSetting::minDetailDensity)
        .Field("maxDetailDensity", &GrassSetting::maxDetailDensity)
        .Field("referenceDensity", &GrassSetting::referenceDensity);
    r.Register<UISizeSetting>("UISizeSetting")
        .Field("minResolution", &UISizeSetting::minResolution)
        .Field("maxResolution", &UISizeSetting::maxResolution);
    r.Register<VolumeSetting>("VolumeSetting");
    r.Register<MusicSetting>("MusicSetting");
    r.Register<JoystickSetting>("JoystickSetting");
}
