#include "game/contracts/developer_contracts.hpp"
#include "game/contracts/family_contracts.hpp"
#include "game/contracts/home_contracts.hpp"
#include "game/contracts/items_contracts.hpp"
#include "game/contracts/progression_contracts.hpp"
#include "game/contracts/scene_contracts.hpp"

// The contracts' destructors are defined here, so each interface's vtable has one home.
IHomeBuildings::~IHomeBuildings() = default;
ISeasonScenes::~ISeasonScenes() = default;
IQuestRewards::~IQuestRewards() = default;
IDeveloperCheats::~IDeveloperCheats() = default;
IItemsSettings::~IItemsSettings() = default;
IPlayerFamily::~IPlayerFamily() = default;
