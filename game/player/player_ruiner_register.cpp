/*
 * Binds the ruining components and their authored field names to the members they fill, so that
 * scene data can create and configure them. Runtime state, such as the list of near objects, is
 * not exposed.
 */
#include "game/player/player_ruiner_register.hpp"

#include "engine/physics/collider.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/reference_field.hpp"
#include "game/player/player_ruiner.hpp"
#include "game/player/player_ruiner_key.hpp"
#include "game/player/ruinable_item.hpp"

void RegisterRuiningComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<RuinItem>("RuinItem")
        .Field("type", &RuinItem::type)
        .Field("expPerRuin", &RuinItem::expPerRuin)
        .Field("healthPerRuin", &RuinItem::healthPerRuin)
        .Field("satietyPerRuin", &RuinItem::satietyPerRuin)
        .Field("ruinedUnspawnInterval", &RuinItem::ruinedUnspawnInterval)
        .Field("GoodObj", &RuinItem::GoodObj)
        .Field("RuinedObj", &RuinItem::RuinedObj)
        .Field("Col", &RuinItem::Col);
    // This one value sets both the length of the ruining routine and the interval of
    // `PlayerRuinCommand`, which reads it from the ruiner.
    r.Register<PlayerRuiner>("PlayerRuiner").Field("ruinDuration", &PlayerRuiner::ruinDuration);
    r.Register<PlayerRuinKey>("PlayerRuinKey")
        .Field("ruinButtonCode", &PlayerRuinKey::ruinButtonCode);
}
