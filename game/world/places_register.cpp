/*
 * Makes the place components known to the component registry, with the fields that can be set on
 * them by name, and adds a section called places to the state dump. The registering function hands
 * over the section's function without calling it, so the state is gathered only when that function
 * runs. The section reads the scene, player, teleporter and render settings as they are at that
 * moment, and each part copes with its source being absent.
 */
#include "game/world/places_register.hpp"

#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/reference_field.hpp"
#include "engine/scene/scene.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/teleport.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"
#include "game/world/color_adjustments_post_process.hpp"
#include "game/world/explore_area.hpp"
#include "game/world/player_explorer.hpp"
#include "game/world/player_rewarder.hpp"
#include "game/world/player_special_cheese_user.hpp"
#include "game/world/teleport_enviroment_setting.hpp"

namespace {

// A value with no entry in the name table comes out as its number, so an unnamed 12 becomes "12".
// If two members share a value, the first one listed gives the name.
template <class E>
std::string MemberName(E value) {
    for (const auto& [member, name] : Tolmek::SaveSystem::Json::SaveEnumNames<E>::members)
        if (member == value) return std::string(name);
    return std::to_string(static_cast<int>(value));
}

// Where the player is and has been: the scene, the location, every visited location, the explored
// areas, whether the first-visit reward was given, what the teleporter stands in, the teleport
// and the location change it last made, and whether the scene shows its underground look.
eng::Json PlacesSection() {
    eng::Json out = eng::Json::object();
    const eng::Scene* scene = eng::SceneManager::GetActiveScene();
    // Without an active scene the key stays in the output with a null value, unlike the player's
    // keys, which are left out when there is no player manager.
    out["scene"] = scene ? eng::Json(scene->name()) : eng::Json();
    const SceneTransitionCoordinator* transitions = SceneTransitionCoordinator::Instance();
    // A missing coordinator reads as no transition started.
    out["transitionStarted"] = transitions && transitions->IsTransitionStarted();
    out["houseRewarded"] = PlayerRewarder::IsHouseRewarded();
    if (const PlayerManager* player = PlayerContext::Manager()) {
        out["location"] = MemberName(player->CurLocation());
        eng::Json visited = eng::Json::array();
        // Visited locations are held as bits in one value, so each named member is tested against
        // it: a value of 5 lists the members valued 1 and 4. A member valued 0 is never listed,
        // and one that combines several bits is listed as soon as one of them is set.
        for (const auto& [member, name] :
             Tolmek::SaveSystem::Json::SaveEnumNames<LocationType>::members)
            if (static_cast<int>(player->VisitedLocations()) & static_cast<int>(member))
                visited.push_back(std::string(name));
        out["visitedLocations"] = visited;
        eng::Json explored = eng::Json::array();
        // An area can be in the map with a false state, so being present is not enough to count as
        // explored.
        for (const auto& [id, state] : player->exploredAreas)
            if (state) explored.push_back(MemberName(id));
        out["exploredAreas"] = explored;
    }
    eng::GameObject* playerObject = PlayerContext::PlayerObject();
    // Stays null without a player object or without the component on it, and the whole teleporter
    // entry is then left out.
    const PlayerTeleporter* teleporter =
        playerObject ? playerObject->GetComponent<PlayerTeleporter>() : nullptr;
    if (teleporter) {
        const Teleport* last = teleporter->LastTeleport();
        // Stays null until the teleporter has a location change to report; after that it holds the
        // two names in the order of the stored pair.
        eng::Json change;
        if (teleporter->HasLocationChange())
            change = {MemberName(teleporter->LastLocationChange().first),
                      MemberName(teleporter->LastLocationChange().second)};
        out["teleporter"] = {{"nearTeleport", teleporter->CanTeleport()},
                             {"nearSceneChange", teleporter->CanChangeScene()},
                             {"lastTeleport", last ? eng::Json(last->GetName()) : eng::Json()},
                             {"lastLocationChange", change}};
    }
    // The key appears only if the search finds such a component, so a missing key differs from
    // false.
    if (const auto* look = eng::FindObjectOfType<TeleportEnviromentSetting>())
        out["underground"] = look->IsUnderground();
    // Reports whether a sky is set, not which one.
    if (const auto* settings = eng::render::RenderSettings::Current())
        out["renderSettings"] = {{"sky", settings->skybox.has_value()}, {"fog", settings->fog}};
    return out;
}

}  // namespace

// The strings are the names the registry holds for the types and fields. Changing one breaks
// whatever still refers to the old name, even though the code compiles.
void RegisterPlacesComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<ExploreArea>("ExploreArea").Field("myId", &ExploreArea::myId);
    r.Register<PlayerExplorer>("PlayerExplorer");
    r.Register<PlayerRewarder>("PlayerRewarder")
        .Field("foodForHouseVisit", &PlayerRewarder::foodForHouseVisit)
        .Field("resForHouseVisit", &PlayerRewarder::resForHouseVisit);
    using U = PlayerSpecialCheeseUser;
    r.Register<U>("PlayerSpecialCheeseUser")
        .Field("goldCollectParticle", &U::goldCollectParticle)
        .Field("goldSounds", &U::goldSounds)
        .Field("audioSource", &U::audioSource);
    using C = ColorAdjustmentsPostProcess;
    r.Register<C>("ColorAdjustmentsPostProcess")
        .Field("saturation", &C::saturation)
        .Field("brightness", &C::brightness);
    using E = TeleportEnviromentSetting;
    r.Register<E>("TeleportEnviromentSetting")
        .Field("skyBoxMat", &E::skyBoxMat)
        .Field("holeSkyColor", &E::holeSkyColor)
        .Field("holeEquatorColor", &E::holeEquatorColor)
        .Field("holeGroundColor", &E::holeGroundColor)
        .Field("forestSkyColor", &E::forestSkyColor)
        .Field("forestEquatorColor", &E::forestEquatorColor)
        .Field("forestGroundColor", &E::forestGroundColor)
        .Field("holeObjects", &E::holeObjects)
        .Field("itemInsideMaterials", &E::itemInsideMaterials)
        .Field("itemOutsideMaterials", &E::itemOutsideMaterials)
        .Field("notHoleMask", &E::notHoleMask);
    StateDump::Register("places", &PlacesSection);
}
