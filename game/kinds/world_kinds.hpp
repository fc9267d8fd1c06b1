#pragma once

#include <cstdint>

#include "game/kinds/domain_kinds.hpp"

// What happened to an item that the player's item users share (bit set).
enum class ItemEventType : int32_t {
    NONE = 0,
    PICK = 1,
    DROP = 2,
    EAT = 4,
    DEPOSIT = 8,
    LOST = 16
};

// Why a carried item left the holder's hands.
enum class ItemReleaseResult : int32_t { Dropped = 0, Deposited = 1, Lost = 2, Discarded = 3 };

// What a building or family requirement counts.
enum class BuildConditionType : int32_t {
    Food = 0,
    Level = 1,
    Branch = 2,
    Coin = 3,
    Hay = 4,
    Paper = 5,
    Thread = 6,
    Handkerchief = 7,
    Spounge = 8,
    MousetrapPart1 = 9,
    MousetrapPart2 = 10,
    MousetrapPart3 = 11,
    DuckToy = 12,
};

struct BuildConditionTypeExt {
    // The stored item kind that a condition counts; `None` for food points, the level and any
    // value outside the table.
    static ItemType ToItemType(BuildConditionType type);
};

// The initial values of the mask fields that group the kinds.
namespace WorldMasks {
// Locations.
inline constexpr int32_t forestMask = 15;       // the forest and its hole's three rooms
inline constexpr int32_t houseMask = 240;       // the house and its hole's three rooms
inline constexpr int32_t holeMask = 238;        // all six hole rooms
inline constexpr int32_t outsideMask = 17;      // the forest and the house
inline constexpr int32_t forestHoleMask = 14;   // the forest hole's rooms
inline constexpr int32_t houseHoleMask = 224;   // the house hole's rooms
inline constexpr int32_t bedroomMask = 136;     // both bedrooms
inline constexpr int32_t storageRoomMask = 68;  // both storage rooms
// Items.
inline constexpr int32_t foodMask = 1827;
inline constexpr int32_t forestFoodMask = 35;
inline constexpr int32_t houseFoodMask = 1792;
// Constructions.
inline constexpr int32_t ForestEntranceMask = 3840;
inline constexpr int32_t HouseEntranceMask = 98304;
inline constexpr int32_t apartmentMask = 126984;
// Explore areas.
inline constexpr int32_t forestExploreAreaMask = 62;
// The item events after which an item user forgets its item.
inline constexpr int32_t pickerItemLostMask = 20;  // EAT, LOST
inline constexpr int32_t eaterItemLostMask = 24;   // DEPOSIT, LOST
}  // namespace WorldMasks

// Whether `value` (a member or a set) meets `mask`.
template <class E>
constexpr bool InMask(E value, int32_t mask) {
    return (static_cast<int32_t>(value) & mask) != 0;
}
