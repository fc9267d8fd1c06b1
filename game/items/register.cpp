/*
 * Registers the item and pickup components with the component registry under string names, and
 * adds the player's held item to the state dump. The field lists are templates, so types derived
 * from Item or Food share one list. ItemFields returns the builder, which lets RegisterFood chain
 * the food fields after the item ones.
 */
#include "game/items/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/items/corpse.hpp"
#include "game/items/food.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/items/special_cheese.hpp"
#include "game/items/trigger.hpp"
#include "game/items/water.hpp"

namespace {

// A base class member as a member of T, for registering inherited fields.
template <class T, class B, class V>
V T::*As(V B::*member) {
    // &Food::m_type has the type ItemType Item::*, naming the base that declares the member.
    // Casting it to a member of the derived type is a standard conversion.
    return static_cast<V T::*>(member);
}

template <class T>
auto& ItemFields(eng::ComponentRegistry::Builder<T>& b) {
    // The collider reference is not in this list; Item::Awake looks it up when it is unset.
    return b.Field("m_type", As<T>(&T::m_type))
        .Field("m_expPerUse", As<T>(&T::m_expPerUse))
        .Field("droppedLifetime", As<T>(&T::droppedLifetime))
        .Field("m_pickedScale", As<T>(&T::m_pickedScale))
        .Field("pickOffset", As<T>(&T::pickOffset))
        .Field("dropOffset", As<T>(&T::dropOffset))
        .Field("usePickRotOverride", As<T>(&T::usePickRotOverride))
        .Field("pickRotOverride", As<T>(&T::pickRotOverride))
        .Field("isPickable", As<T>(&T::isPickable));
}

template <class T>
void RegisterFood(const char* name) {
    // ItemFields takes the builder by non-const reference, so it is kept in a named variable
    // first.
    auto b = eng::ComponentRegistry::Get().Register<T>(name);
    ItemFields(b)
        .Field("healthPerEat", As<T>(&T::healthPerEat))
        .Field("satietyPerEat", As<T>(&T::satietyPerEat))
        .Field("m_storagePoints", As<T>(&T::m_storagePoints))
        .Field("scaleOnEating", As<T>(&T::scaleOnEating));
}

// The item the current player holds, for the state snapshot: held by a component of the player
// object. Null when the player holds nothing or there is no player.
eng::Json PlayerHeldItem() {
    // Goes through all held items, since the registry offers no lookup by game object. If the
    // player holds several, the first in the registry's address order is reported.
    eng::GameObject* player = PlayerComponentCache::ResolveCurrentPlayer();
    if (!player) return nullptr;
    std::vector<Item*> held;
    ItemHoldRegistry::FillHeldItems(held);
    for (Item* item : held) {
        const auto* holder =
            dynamic_cast<const eng::Component*>(ItemHoldRegistry::GetCurHolder(item));
        // Compares the object itself, so a holder sitting on a child of the player does not count.
        if (holder && holder->gameObject() == player)
            return eng::Json{{"name", item->gameObject()->GetName()},
                             {"type", static_cast<int>(item->Type())}};
    }
    return nullptr;
}

}  // namespace

void RegisterWorldItemComponents() {
    auto& r = eng::ComponentRegistry::Get();
    auto item = r.Register<Item>("Item");
    ItemFields(item);
    auto special = r.Register<SpecialItem>("SpecialItem");
    ItemFields(special);
    RegisterFood<Food>("Food");
    // CorpseFood accepts scaleOnEating as well, but its ScaleOnEating override returns false
    // whatever the field says.
    RegisterFood<CorpseFood>("CorpseFood");
    r.Register<Water>("Water")
        .Field("expPerDrink", &Water::expPerDrink)
        .Field("satietyPerDrink", &Water::satietyPerDrink);
    r.Register<SpecialCheese>("SpecialCheese")
        .Field("expForPick", &SpecialCheese::expForPick)
        .Field("rendUpdateInterval", &SpecialCheese::rendUpdateInterval);
    // Registered without fields; Corpse searches its children for the renderer when none is set.
    r.Register<Corpse>("Corpse");
    r.Register<Trigger>("Trigger").Field("layerMask", &Trigger::layerMask);
    // Passes the function, not a value, so the held item is looked up when the dump calls it.
    StateDump::Register("heldItem", &PlayerHeldItem);
}
