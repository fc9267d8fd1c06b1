/*
 * Ties three player component types to the engine's component registry, each under a string name
 * and with authored members bound by name through chained Field calls. The strings are written out
 * by hand, so renaming a member in C++ leaves the name in the registry as it was.
 */
#include "game/player/player_needs_register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/player/player_drink_key.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_picker.hpp"

void RegisterPlayerNeedsComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<PlayerPicker>("PlayerPicker")
        .Field("canDropInclined", &PlayerPicker::canDropInclined)
        .Field("inclineMaxAngle", &PlayerPicker::inclineMaxAngle)
        .Field("slotToPick", &PlayerPicker::slotToPick)
        .Field("itemLayers", &PlayerPicker::itemLayers);
    r.Register<PlayerEater>("PlayerEater")
        .Field("ItemsMask", &PlayerEater::ItemsMask)
        .Field("eatInterval", &PlayerEater::eatInterval)
        .Field("drinkInterval", &PlayerEater::drinkInterval)
        .Field("poisonParticle", &PlayerEater::poisonParticle);
    r.Register<PlayerDrinkKey>("PlayerDrinkKey")
        .Field("drinkButtonCode", &PlayerDrinkKey::drinkButtonCode);
}
