/*
 * Describes the service components to the engine's component registry. Each type is entered under
 * a string name, and those with authored data also list named fields bound to member pointers,
 * some with limits. The builder that a registration returns is either chained on the spot or kept
 * in a local, when a loop or the shared template adds fields to it. The strings are independent of
 * the C++ identifiers, so renaming a member leaves its registered name as it was.
 */
#include "game/services/register.hpp"

#include <limits>

#include "engine/scene/component_registry.hpp"
#include "game/services/ad_manager.hpp"
#include "game/services/ads_creator.hpp"
#include "game/services/ads_launcher.hpp"
#include "game/services/background_music.hpp"
#include "game/services/background_sound.hpp"
#include "game/services/cheat_manager.hpp"
#include "game/services/debug_manager.hpp"
#include "game/services/game_event_sounds.hpp"
#include "game/services/music_controllers.hpp"
#include "game/services/music_player.hpp"
#include "game/services/remote_settings_loader.hpp"
#include "game/services/setting_singletons.hpp"
#include "game/services/settings_manager.hpp"

namespace {

// The authored fields both scenes' music controllers share.
template <class C>
void PhaseMusicFields(eng::ComponentRegistry::Builder<C>& b) {
    // When a controller inherits one of these members, &C::member has the base class's pointer
    // type. The cast turns it into a pointer to a member of C itself, the class this builder is
    // for.
    b.Field("melodyPlayer", static_cast<eng::Ref<MusicPlayer> C::*>(&C::melodyPlayer))
        .Field("combatPlayer", static_cast<eng::Ref<MusicPlayer> C::*>(&C::combatPlayer))
        .Field("phaseDuration", static_cast<float C::*>(&C::phaseDuration))
        .Field("fadeDuration", static_cast<float C::*>(&C::fadeDuration));
}

}  // namespace

void RegisterServiceComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<SettingsManager>("SettingsManager");
    r.Register<AdManager>("AdManager")
        .Field("rewardedAdFrequencyMin", &AdManager::rewardedAdFrequencyMin,
               eng::FieldLimits{0, 100000})
        .Field("lvlPercForRewarded", &AdManager::lvlPercForRewarded, eng::FieldLimits{0, 1})
        .Field("foodForRewarded", &AdManager::foodForRewarded, eng::FieldLimits{0, 100000})
        .Field("crossPromoInfo", &AdManager::crossPromoInfo);
    r.Register<DebugManager>("DebugManager")
        .Field("debugState", &DebugManager::debugState)
        .Field("devModeClickCount", &DebugManager::devModeClickCount, eng::FieldLimits{1, 1000})
        .Field("devModeClickTime", &DebugManager::devModeClickTime, eng::FieldLimits{0, 600});
    // numeric_limits<float>::min() is the smallest positive normal float, about 1.2e-38, not the
    // most negative one. The lower limit therefore excludes zero and negative speed multipliers,
    // while 0.5 or 2 lie within it.
    r.Register<CheatManager>("CheatManager")
        .Field("godModeSpeedMult", &CheatManager::godModeSpeedMult,
               eng::FieldLimits{std::numeric_limits<float>::min(), 1000})
        .Field("godModeHitPowerMult", &CheatManager::godModeHitPowerMult);
    r.Register<RemoteSettingsLoader>("RemoteSettingsLoader");
    r.Register<AdsCreator>("AdsCreator");
    r.Register<AdsLauncher>("AdsLauncher");
    // No include above is named after this type, so its declaration arrives through one of the
    // other service headers. Check this line before dropping an include that looks unneeded.
    r.Register<RewardedAdTimer>("RewardedAdTimer");
    r.Register<BackgroundMusic>("BackgroundMusic")
        .Field("windowGame", &BackgroundMusic::windowGame)
        .Field("audioSource", &BackgroundMusic::audioSource)
        .Field("forestSummerClip", &BackgroundMusic::forestSummerClip)
        .Field("houseClip", &BackgroundMusic::houseClip);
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
    // Just the authored members are listed. The fade, clip and mute state is private and starts
    // from its in-class initializers.
    r.Register<MusicPlayer>("MusicPlayer")
        .Field("AudioClips", &MusicPlayer::AudioClips)
        .Field("Volume", &MusicPlayer::Volume);
    auto sounds = r.Register<GameEventSoundController>("GameEventSoundController");
    // The first row spells out std::pair so that the list's element type can be deduced, and the
    // brace-only rows convert to it. Every member listed must therefore have the same type as
    // childDemandCompleteSound; one of another type needs its own Field call.
    for (auto [name, row] :
         {std::pair{"childDemandCompleteSound",
                    &GameEventSoundController::childDemandCompleteSound},
          {"childBirthSound", &GameEventSoundController::childBirthSound},
          {"childLeaveSound", &GameEventSoundController::childLeaveSound},
          {"achievementSound", &GameEventSoundController::achievementSound},
          {"questCancelSound", &GameEventSoundController::questCancelSound},
          {"questCompleteSound", &GameEventSoundController::questCompleteSound},
          {"levelUpSound", &GameEventSoundController::levelUpSound},
          {"buildingRepairSound", &GameEventSoundController::buildingRepairSound},
          {"storageDepositSound", &GameEventSoundController::storageDepositSound},
          {"fightVictorySound", &GameEventSoundController::fightVictorySound},
          {"fightEscapeSound", &GameEventSoundController::fightEscapeSound}})
        sounds.Field(name, row);
    // The builder is kept in a named variable because PhaseMusicFields takes a non-const
    // reference, which cannot bind to the temporary that Register returns.
    auto forest = r.Register<ForestMusicController>("ForestMusicController");
    PhaseMusicFields(forest);
    forest.Field("forestPlayer", &ForestMusicController::forestPlayer)
        .Field("combatAmbientVolume", &ForestMusicController::combatAmbientVolume)
        .Field("outsideMask", &ForestMusicController::outsideMask);
    auto house = r.Register<HouseMusicController>("HouseMusicController");
    PhaseMusicFields(house);
}
