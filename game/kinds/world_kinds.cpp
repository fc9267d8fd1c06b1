/*
 * Maps a condition kind to an item kind by position, so the table's order must follow the enum's
 * values from 2 up: Hay is 4, which gives index 2, the third entry.
 */
#include "game/kinds/world_kinds.hpp"

#include <array>
#include <cstddef>

ItemType BuildConditionTypeExt::ToItemType(BuildConditionType type) {
    static constexpr std::array<ItemType, 11> kStored = {
        ItemType::Branch,         ItemType::Coin,           ItemType::Hay,
        ItemType::Paper,          ItemType::Thread,         ItemType::Handkerchief,
        ItemType::Spounge,        ItemType::MousetrapPart1, ItemType::MousetrapPart2,
        ItemType::MousetrapPart3, ItemType::DuckToy};
    const int32_t index = static_cast<int32_t>(type) - 2;
    if (index < 0 || index >= static_cast<int32_t>(kStored.size())) return ItemType::None;
    return kStored[static_cast<std::size_t>(index)];
}
