/*
 * Pins the number values of the world kinds: which stored item a build condition needs, and which
 * members each tested mask contains. Conditions are given as plain integers, so renumbering an
 * enum member makes a case fail.
 */
#include <gtest/gtest.h>

#include "game/kinds/world_kinds.hpp"

namespace {

TEST(WorldKindsTest, ConditionsMapToTheirStoredItemKinds) {
    struct Case {
        int condition;
        ItemType item;
    };
    // Conditions without a stored item give None, and so do values such as -1 and 1 << 30, so a
    // bad number is not an error.
    const Case cases[] = {
        {0, ItemType::None},  // food points
        {1, ItemType::None},  // the level
        {2, ItemType::Branch},     {3, ItemType::Coin},    {4, ItemType::Hay},
        {5, ItemType::Paper},      {8, ItemType::Spounge}, {11, ItemType::MousetrapPart3},
        {12, ItemType::DuckToy},   {13, ItemType::None},   {-1, ItemType::None},
        {1 << 30, ItemType::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildConditionTypeExt::ToItemType(static_cast<BuildConditionType>(c.condition)),
                  c.item)
            << c.condition;
}

TEST(WorldKindsTest, MasksGroupTheirMembers) {
    using namespace WorldMasks;
    // The forest hole's bedroom: the forest scene, a hole, a bedroom, not outdoors.
    const LocationType bedroom = LocationType::ForestHole_Bedroom;
    EXPECT_TRUE(InMask(bedroom, forestMask));
    EXPECT_TRUE(InMask(bedroom, holeMask));
    EXPECT_TRUE(InMask(bedroom, bedroomMask));
    EXPECT_FALSE(InMask(bedroom, outsideMask));
    EXPECT_FALSE(InMask(bedroom, houseMask));
    // Together the two location masks fill the lowest eight bits.
    EXPECT_EQ(forestMask | houseMask, 255);
    EXPECT_EQ(holeMask, forestHoleMask | houseHoleMask);
    EXPECT_EQ(outsideMask,
              static_cast<int>(LocationType::Forest) | static_cast<int>(LocationType::House));
    EXPECT_EQ(foodMask, forestFoodMask | houseFoodMask);
    EXPECT_FALSE(InMask(ItemType::MushroomBad, foodMask));
    // Forest entrances take bits 8 to 11 and house entrances bits 15 and 16.
    EXPECT_EQ(ForestEntranceMask, 256 | 512 | 1024 | 2048);
    EXPECT_EQ(HouseEntranceMask, 32768 | 65536);
    // The apartment counts the house nest, statues and entrances, not the house storage.
    EXPECT_FALSE(InMask(ConstructionType::House_Storage, apartmentMask));
    EXPECT_TRUE(InMask(ConstructionType::House_Bedroom_Nest, apartmentMask));
    EXPECT_EQ(forestExploreAreaMask & 1, 0);  // no explore area has the value 1
    // Both masks contain LOST. They differ in the other event: EAT for the picker, DEPOSIT for the
    // eater.
    EXPECT_EQ(pickerItemLostMask,
              static_cast<int>(ItemEventType::EAT) | static_cast<int>(ItemEventType::LOST));
    EXPECT_EQ(eaterItemLostMask,
              static_cast<int>(ItemEventType::DEPOSIT) | static_cast<int>(ItemEventType::LOST));
}

}  // namespace
