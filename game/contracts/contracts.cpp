/*
 * Gives the contract interfaces their out-of-line virtual destructors. Each header only declares
 * its destructor, and destroying any implementation calls the interface's one, so a new contract
 * written the same way needs its header included here and a definition below, or programs that
 * implement it will not link.
 */
#include "game/contracts/creature_contracts.hpp"
#include "game/contracts/developer_contracts.hpp"
#include "game/contracts/family_contracts.hpp"
#include "game/contracts/home_contracts.hpp"
#include "game/contracts/interface_contracts.hpp"
#include "game/contracts/items_contracts.hpp"
#include "game/contracts/progression_contracts.hpp"
#include "game/contracts/save_contracts.hpp"
#include "game/contracts/scene_contracts.hpp"
#include "game/contracts/session_contracts.hpp"

// The contracts' destructors are defined here, so each interface's vtable has one home.
IHomeBuildings::~IHomeBuildings() = default;
ISeasonScenes::~ISeasonScenes() = default;
IQuestRewards::~IQuestRewards() = default;
IDeveloperCheats::~IDeveloperCheats() = default;
IItemsSettings::~IItemsSettings() = default;
ICreatureCombat::~ICreatureCombat() = default;
IHeldItems::~IHeldItems() = default;
IGameWindowState::~IGameWindowState() = default;
IProgressSource::~IProgressSource() = default;
ISessionCoordinator::~ISessionCoordinator() = default;
IPlayerFamily::~IPlayerFamily() = default;
