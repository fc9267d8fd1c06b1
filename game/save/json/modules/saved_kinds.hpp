/*
 * Ties the domain kinds to the text that stands for them in save documents. Each SaveEnumNames
 * specialization holds a type name for messages and a table of value and name pairs, and
 * KnownMember searches that table to decide whether a value is accepted. A new enumerator
 * therefore needs a row here, or KnownMember refuses it. The texts are part of the save format, so
 * changing one, even only its spelling, changes what documents carry.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "game/kinds/domain_kinds.hpp"
#include "game/save/json/save_value_traits.hpp"

// The names under which the domain kinds are written in save documents. The kinds themselves live
// on their own floor below the save format; the save modules name them from here as before.
namespace Tolmek::SaveSystem::Modules {

using ::ChildNeed;
using ::ConstructionType;
using ::ExploreAreaId;
using ::ItemType;
using ::JoystickType;
using ::kAllExploreAreaIds;
using ::LocationType;
using ::SeasonType;
using ::SkinType;

}  // namespace Tolmek::SaveSystem::Modules

namespace Tolmek::SaveSystem::Json {

template <>
struct SaveEnumNames<Modules::ExploreAreaId> {
    using E = Modules::ExploreAreaId;
    // Ends up in KnownMember's refusal message, after the words "is not a member of".
    static constexpr std::string_view typeName = "ExploreAreaId";
    // The count must match the rows. One row too many does not compile, while one too few leaves a
    // value-initialized pair at the end, the enumeration's value 0 with an empty name, which
    // KnownMember would then accept as a member.
    static constexpr std::array<std::pair<E, std::string_view>, 10> members = {{
        {E::ForestArea1, "ForestArea1"},
        {E::ForestArea2, "ForestArea2"},
        {E::ForestArea3, "ForestArea3"},
        {E::ForestArea4, "ForestArea4"},
        {E::ForestArea5, "ForestArea5"},
        {E::HouseArea1, "HouseArea1"},
        {E::HouseArea2, "HouseArea2"},
        {E::HouseArea3, "HouseArea3"},
        {E::HouseArea4, "HouseArea4"},
        {E::HouseArea5, "HouseArea5"},
    }};
};

// House_Storage is also a name in ConstructionType. The two do not clash, because each table
// belongs to its own enumeration and the lookup picks the table by type.
template <>
struct SaveEnumNames<Modules::LocationType> {
    using E = Modules::LocationType;
    static constexpr std::string_view typeName = "LocationType";
    static constexpr std::array<std::pair<E, std::string_view>, 8> members = {{
        {E::Forest, "Forest"},
        {E::ForestHole_Lobby, "ForestHole_Lobby"},
        {E::ForestHole_Storage, "ForestHole_Storage"},
        {E::ForestHole_Bedroom, "ForestHole_Bedroom"},
        {E::House, "House"},
        {E::House_Lobby, "House_Lobby"},
        {E::House_Storage, "House_Storage"},
        {E::House_Bedroom, "House_Bedroom"},
    }};
};

// KnownMember accepts just these two values; there is no None row to stand for an unset season.
template <>
struct SaveEnumNames<Modules::SeasonType> {
    using E = Modules::SeasonType;
    static constexpr std::string_view typeName = "SeasonType";
    static constexpr std::array<std::pair<E, std::string_view>, 2> members = {{
        {E::Summer, "Summer"},
        {E::Winter, "Winter"},
    }};
};

// KnownMember refuses any number other than the values of Fixed and Mobile.
template <>
struct SaveEnumNames<Modules::JoystickType> {
    using E = Modules::JoystickType;
    static constexpr std::string_view typeName = "JoystickType";
    static constexpr std::array<std::pair<E, std::string_view>, 2> members = {{
        {E::Fixed, "Fixed"},
        {E::Mobile, "Mobile"},
    }};
};

// None counts as a member, so a child without a need passes KnownMember; it is also where
// ChildLevelingData::curNeed starts.
template <>
struct SaveEnumNames<Modules::ChildNeed> {
    using E = Modules::ChildNeed;
    static constexpr std::string_view typeName = "ChildNeed";
    // The rows are searched by value, so KnownMember does not depend on their order; WATER may
    // stand among the KILL_ rows.
    static constexpr std::array<std::pair<E, std::string_view>, 18> members = {{
        {E::None, "None"},
        {E::ACORN, "ACORN"},
        {E::BERRY, "BERRY"},
        {E::MUSHROOM, "MUSHROOM"},
        {E::CHEESE, "CHEESE"},
        {E::BREAD, "BREAD"},
        {E::FEED, "FEED"},
        {E::KILL_SPIDER, "KILL_SPIDER"},
        {E::KILL_SQUIRREL, "KILL_SQUIRREL"},
        {E::KILL_MOUSE, "KILL_MOUSE"},
        {E::WATER, "WATER"},
        {E::KILL_BADGER, "KILL_BADGER"},
        {E::KILL_SNAKE, "KILL_SNAKE"},
        {E::KILL_CAT, "KILL_CAT"},
        {E::KILL_WEASEL, "KILL_WEASEL"},
        {E::KILL_COCKROACH, "KILL_COCKROACH"},
        {E::KILL_MANTIS, "KILL_MANTIS"},
        {E::KILL_HORNET, "KILL_HORNET"},
    }};
};

// Simple is the value a new SkinBuyState starts with, so its row has to stay for that default to
// pass KnownMember.
template <>
struct SaveEnumNames<Modules::SkinType> {
    using E = Modules::SkinType;
    static constexpr std::string_view typeName = "SkinType";
    static constexpr std::array<std::pair<E, std::string_view>, 16> members = {{
        {E::Simple, "Simple"},
        {E::Laboratory, "Laboratory"},
        {E::Decorative, "Decorative"},
        {E::Gold, "Gold"},
        {E::Ghost, "Ghost"},
        {E::Gray, "Gray"},
        {E::Home, "Home"},
        {E::Knight, "Knight"},
        {E::Hunter, "Hunter"},
        {E::Robot, "Robot"},
        {E::Sphynx, "Sphynx"},
        {E::White, "White"},
        {E::Wizard, "Wizard"},
        {E::King, "King"},
        {E::Fantasy, "Fantasy"},
        {E::Classic, "Classic"},
    }};
};

// The LegacyRemoved rows keep their values known: without them a save that still holds such an
// item would fail wherever KnownMember checks it.
template <>
struct SaveEnumNames<Modules::ItemType> {
    using E = Modules::ItemType;
    static constexpr std::string_view typeName = "ItemType";
    // KnownMember compares whole values. A tastedFood that combines several items as flags would
    // match no row, unless the combination happens to equal one.
    static constexpr std::array<std::pair<E, std::string_view>, 22> members = {{
        {E::None, "None"},
        {E::Corn, "Corn"},
        {E::Berry, "Berry"},
        {E::Branch, "Branch"},
        {E::Coin, "Coin"},
        {E::LegacyRemovedFlower, "LegacyRemovedFlower"},
        {E::MushroomGood, "MushroomGood"},
        {E::MushroomBad, "MushroomBad"},
        {E::Hay, "Hay"},
        {E::Cheese, "Cheese"},
        {E::Bread, "Bread"},
        {E::CatFood, "CatFood"},
        {E::Paper, "Paper"},
        {E::Thread, "Thread"},
        {E::Handkerchief, "Handkerchief"},
        {E::Spounge, "Spounge"},
        {E::MousetrapPart1, "MousetrapPart1"},
        {E::MousetrapPart2, "MousetrapPart2"},
        {E::MousetrapPart3, "MousetrapPart3"},
        {E::LegacyRemovedRing, "LegacyRemovedRing"},
        {E::DuckToy, "DuckToy"},
        {E::Meat, "Meat"},
    }};
};

template <>
struct SaveEnumNames<Modules::ConstructionType> {
    using E = Modules::ConstructionType;
    static constexpr std::string_view typeName = "ConstructionType";
    // House_HoleEntrance stops at 2 while Forest_HoleEntrance reaches 4; a further entrance needs
    // both a row and a count of 18.
    static constexpr std::array<std::pair<E, std::string_view>, 17> members = {{
        {E::Forest_Storage, "Forest_Storage"},
        {E::Forest_Bedroom_Nest, "Forest_Bedroom_Nest"},
        {E::House_Storage, "House_Storage"},
        {E::House_Bedroom_Nest, "House_Bedroom_Nest"},
        {E::Forest_WaterStorage_Statue, "Forest_WaterStorage_Statue"},
        {E::Forest_Squirel_Statue, "Forest_Squirel_Statue"},
        {E::Forest_Tree_Statue, "Forest_Tree_Statue"},
        {E::Forest_Heart_Statue, "Forest_Heart_Statue"},
        {E::Forest_HoleEntrance1, "Forest_HoleEntrance1"},
        {E::Forest_HoleEntrance2, "Forest_HoleEntrance2"},
        {E::Forest_HoleEntrance3, "Forest_HoleEntrance3"},
        {E::Forest_HoleEntrance4, "Forest_HoleEntrance4"},
        {E::House_SpoungeDuck_Statue, "House_SpoungeDuck_Statue"},
        {E::House_Moneybag_Statue, "House_Moneybag_Statue"},
        {E::House_Mousetrap_Statue, "House_Mousetrap_Statue"},
        {E::House_HoleEntrance1, "House_HoleEntrance1"},
        {E::House_HoleEntrance2, "House_HoleEntrance2"},
    }};
};

}  // namespace Tolmek::SaveSystem::Json
