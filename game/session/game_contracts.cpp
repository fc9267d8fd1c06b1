/*
 * Connects each contract interface to a function that finds its implementer when called. Most
 * bindings go through BindToManager; the session coordinator, creature combat, held items and
 * window state bring lookups of their own. Since functions are bound rather than objects, this can
 * run before any manager exists.
 */
#include "game/session/game_contracts.hpp"

#include "game/contracts/contract.hpp"
#include "game/creatures/creature_combat_lookups.hpp"
#include "game/family/family_manager.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/services/cheat_manager.hpp"
#include "game/session/game_session_coordinator.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/season_manager.hpp"

namespace {

// Answers the registered manager of type M as the contract it implements, or nullptr while none
// is registered.
template <class Interface, class M>
void BindToManager() {
    // The lambda captures nothing and checks the registration each time it runs, so no manager
    // pointer is kept past that manager's life.
    Contract<Interface>::Bind([]() -> Interface* {
        return ManagerSingleton<M>::IsRegistered() ? ManagerSingleton<M>::Instance() : nullptr;
    });
}

}  // namespace

void BindGameContracts() {
    BindToManager<IHomeBuildings, HolesManager>();
    BindToManager<IItemsSettings, ItemsManager>();
    BindToManager<ISeasonScenes, SeasonManager>();
    BindToManager<IQuestRewards, QuestManager>();
    BindToManager<IDeveloperCheats, CheatManager>();
    BindToManager<IProgressSource, SaveManager>();
    BindToManager<ISkinGraphicSource, SkinManager>();
    // Null before the coordinator's Awake and again after its OnDestroy, so users of this contract
    // have to test the result.
    Contract<ISessionCoordinator>::Bind(
        []() -> ISessionCoordinator* { return GameSessionCoordinator::Running(); });
    Contract<ICreatureCombat>::Bind(&CreatureCombatLookups);
    Contract<IHeldItems>::Bind(&ItemHoldRegistry::AsHeldItems);
    Contract<IGameWindowState>::Bind([]() -> IGameWindowState* { return UIBootstrap::Running(); });
    BindToManager<IPlayerFamily, FamilyManager>();
}
