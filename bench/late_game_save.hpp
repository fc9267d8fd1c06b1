/*
 * Fills a save structure by hand with fixed values, looping where a list takes one entry per enum
 * value, so every call returns equal data and no game has to run first.
 */
#pragma once

#include <vector>

#include "game/save/json/modules/game_save_data.hpp"

namespace bench_support {

// A late-game save: every storable kind, every building, full special item tables, a family and
// bought skins.
inline Tolmek::SaveSystem::Modules::GameSaveData LateGameData() {
    namespace M = Tolmek::SaveSystem::Modules;
    M::GameSaveData d;
    d.playerManager.levelingData = {24, 1234.5f, 5000};
    // Marks the areas a default-built save already lists; the loop adds no keys of its own.
    for (auto& entry : d.playerManager.exploredAreas)
        entry.second = true;
    // Item kinds are single-bit flags, so the loop shifts instead of counting: bit 4 gives {16,
    // 21, 100}.
    for (int bit = 0; bit <= 20; ++bit)
        d.holesManager.storageResources.push_back(
            {static_cast<M::ItemType>(1 << bit), 17 + bit, 100});
    // The second number cycles 0, 1, 2, 3 and so never exceeds the 3 beside it.
    for (int bit = 0; bit <= 16; ++bit) {
        d.holesManager.buildingsUpgradeState.push_back(
            {static_cast<M::ConstructionType>(1 << bit), bit % 4, 3});
    }
    d.holesManager.repairableState = {{M::ConstructionType::Forest_Bedroom_Nest, 62.5f},
                                      {M::ConstructionType::House_Bedroom_Nest, 80.25f}};
    for (int i = 0; i < 12; ++i) {
        d.itemsManager.specialItemsActiveState.push_back(
            {static_cast<M::ItemType>(1 << i), i % 2 == 0});
        // Each row holds 24 equal flags, set for rows 0, 3, 6 and 9.
        d.itemsManager.specialItemsUsingState.push_back(std::vector<bool>(24, i % 3 == 0));
    }
    d.itemsManager.goldCheeseState.assign(40, true);
    d.itemsManager.iceCheeseState.assign(20, false);
    d.serviceManager.totalPlayTimeSeconds = 98765.4321;
    d.serviceManager.achievementsData.kills = 345;
    d.familyManager.haveWife = true;
    d.familyManager.children = {{0, 45.5f, 1, 0, M::ChildNeed::None},
                                {0, 100, 2, 0, M::ChildNeed::None}};
    // Value 8 is left out, which leaves 16 entries; 0 to 4 are true, the others false.
    for (int skin = 0; skin <= 16; ++skin) {
        if (skin != 8)
            d.skinManager.skinBuyStates.push_back({static_cast<M::SkinType>(skin), skin < 5});
    }
    return d;
}

}  // namespace bench_support
