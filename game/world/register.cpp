/*
 * Makes the world's component classes known to the engine's registry by name, along with the
 * fields that can be authored. One function does it all: it calls the registration functions of
 * the items, holes, buildings, storages, spawners, statues and places, and registers four classes
 * itself in between. The names are plain strings given beside the member pointers, so renaming a
 * C++ member does not change the name it is registered under.
 */
#include "game/world/register.hpp"

#include <vector>

#include "engine/scene/component_registry.hpp"
#include "game/items/food.hpp"
#include "game/items/register.hpp"
#include "game/items/special_cheese.hpp"
#include "game/world/building_register.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/holes_register.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/places_register.hpp"
#include "game/world/season_changer.hpp"
#include "game/world/season_manager.hpp"
#include "game/world/spawners_register.hpp"
#include "game/world/statues_register.hpp"
#include "game/world/storage_register.hpp"
#include "game/world/tree_shape.hpp"

void RegisterWorldComponents() {
    RegisterWorldItemComponents();
    auto& r = eng::ComponentRegistry::Get();
    // The cast fixes the type that Field receives to a vector of SpecialItemState on ItemsManager,
    // even where the bare member pointer would name a base class.
    r.Register<ItemsManager>("ItemsManager")
        .Field("specialItemsActiveState",
               static_cast<std::vector<ItemsManager::SpecialItemState> ItemsManager::*>(
                   &ItemsManager::specialItemsActiveState))
        .Field("_requiredGoldCheeseCount", &ItemsManager::_requiredGoldCheeseCount)
        .Field("_autoDepositBeforeTeleport", &ItemsManager::_autoDepositBeforeTeleport)
        .Field("ForestDisableRenderDist", &ItemsManager::ForestDisableRenderDist)
        .Field("SpawnPointMaxPrior", &ItemsManager::SpawnPointMaxPrior)
        .Field("unspawnRadius", &ItemsManager::unspawnRadius);
    RegisterHolesComponents();
    RegisterBuildingComponents();
    RegisterStorageComponents();
    // Only the scene names are listed; the current season and its clock are saved state and not
    // authored.
    r.Register<SeasonManager>("SeasonManager")
        .Field("summerForestScene", &SeasonManager::summerForestScene)
        .Field("winterForestScene", &SeasonManager::winterForestScene)
        .Field("houseScene", &SeasonManager::houseScene);
    // Summer has two lengths because SeasonChanger chooses between them by the player's level;
    // winter has one.
    r.Register<SeasonChanger>("SeasonChanger")
        .Field("summerDurationNovice", &SeasonChanger::summerDurationNovice)
        .Field("summerDurationExperienced", &SeasonChanger::summerDurationExperienced)
        .Field("winterDuration", &SeasonChanger::winterDuration)
        .Field("bedroomMask", &SeasonChanger::bedroomMask);
    RegisterSpawnerComponents();
    RegisterStatueComponents();
    RegisterPlacesComponents();
    // A further authored field of TreeShape needs its own Field line here, as members are not
    // picked up by themselves.
    r.Register<TreeShape>("TreeShape")
        .Field("height", &TreeShape::height)
        .Field("trunkRadius", &TreeShape::trunkRadius)
        .Field("crownSize", &TreeShape::crownSize)
        .Field("crownColor", &TreeShape::crownColor);
}
