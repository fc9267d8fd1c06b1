#include "game/world/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/world/holes_register.hpp"
#include "game/world/items/register.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/season_manager.hpp"
#include "game/world/storage_register.hpp"

void RegisterWorldComponents() {
    RegisterWorldItemComponents();
    auto& r = eng::ComponentRegistry::Get();
    r.Register<ItemsManager>("ItemsManager");
    RegisterHolesComponents();
    RegisterStorageComponents();
    r.Register<SeasonManager>("SeasonManager")
        .Field("summerForestScene", &SeasonManager::summerForestScene)
        .Field("winterForestScene", &SeasonManager::winterForestScene)
        .Field("houseScene", &SeasonManager::houseScene);
}
