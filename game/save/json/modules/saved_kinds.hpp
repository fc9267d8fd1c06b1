#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "game/save/json/save_value_traits.hpp"

// The world, skin and settings kinds whose numbers are stored in save documents. The numbers are
// part of the save format and never change; bit-set kinds hold any combination of their members.
namespace Tolmek::SaveSystem::Modules {

enum class LocationType : int32_t {
    Forest = 1,
    ForestHole_Lobby = 2,
    ForestHole_Storage = 4,
    ForestHole_Bedroom = 8,
    House = 16,
    House_Lobby = 32,
    House_Storage = 64,
    House_Bedroom = 128,
};

enum class ItemType : int32_t {
    None = 0,
    Corn = 1,
    Berry = 2,
    Branch = 4,
    Coin = 8,
    LegacyRemovedFlower = 16,
    MushroomGood = 32,
    MushroomBad = 64,
    Hay = 128,
    Cheese = 256,
    Bread = 512,
    CatFood = 1024,
    Paper = 2048,
    Thread = 4096,
    Handkerchief = 8192,
    Spounge = 16384,
    MousetrapPart1 = 32768,
    MousetrapPart2 = 65536,
    MousetrapPart3 = 131072,
    LegacyRemovedRing = 262144,
    DuckToy = 524288,
    Meat = 1048576,
};

enum class ConstructionType : int32_t {
    Forest_Storage = 1,
    Forest_Bedroom_Nest = 2,
    House_Storage = 4,
    House_Bedroom_Nest = 8,
    Forest_WaterStorage_Statue = 16,
    Forest_Squirel_Statue = 32,
    Forest_Tree_Statue = 64,
    Forest_Heart_Statue = 128,
    Forest_HoleEntrance1 = 256,
    Forest_HoleEntrance2 = 512,
    Forest_HoleEntrance3 = 1024,
    Forest_HoleEntrance4 = 2048,
    House_SpoungeDuck_Statue = 4096,
    House_Moneybag_Statue = 8192,
    House_Mousetrap_Statue = 16384,
    House_HoleEntrance1 = 32768,
    House_HoleEntrance2 = 65536,
};

enum class ExploreAreaId : int32_t {
    ForestArea1 = 2,
    ForestArea2 = 4,
    ForestArea3 = 8,
    ForestArea4 = 16,
    ForestArea5 = 32,
    HouseArea1 = 64,
    HouseArea2 = 128,
    HouseArea3 = 256,
    HouseArea4 = 512,
    HouseArea5 = 1024,
};

enum class SeasonType : int32_t { Summer = 1, Winter = 2 };

enum class SkinType : int32_t {
    Simple = 0,
    Laboratory = 1,
    Decorative = 2,
    Gold = 3,
    Ghost = 4,
    Gray = 5,
    Home = 6,
    Knight = 7,
    Hunter = 9,
    Robot = 10,
    Sphynx = 11,
    White = 12,
    Wizard = 13,
    King = 14,
    Fantasy = 15,
    Classic = 16,
};

enum class JoystickType : int32_t { Fixed = 0, Mobile = 1 };

// A growing child's need: one member of a bit set whose other members belong to the family.
enum class ChildNeed : int32_t { None = 0 };

inline constexpr std::array<ExploreAreaId, 10> kAllExploreAreaIds = {
    ExploreAreaId::ForestArea1, ExploreAreaId::ForestArea2, ExploreAreaId::ForestArea3,
    ExploreAreaId::ForestArea4, ExploreAreaId::ForestArea5, ExploreAreaId::HouseArea1,
    ExploreAreaId::HouseArea2,  ExploreAreaId::HouseArea3,  ExploreAreaId::HouseArea4,
    ExploreAreaId::HouseArea5};

}  // namespace Tolmek::SaveSystem::Modules

namespace Tolmek::SaveSystem::Json {

template <>
struct SaveEnumNames<Modules::ExploreAreaId> {
    using E = Modules::ExploreAreaId;
    static constexpr std::string_view typeName = "ExploreAreaId";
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

template <>
struct SaveEnumNames<Modules::SeasonType> {
    using E = Modules::SeasonType;
    static constexpr std::string_view typeName = "SeasonType";
    static constexpr std::array<std::pair<E, std::string_view>, 2> members = {{
        {E::Summer, "Summer"},
        {E::Winter, "Winter"},
    }};
};

template <>
struct SaveEnumNames<Modules::JoystickType> {
    using E = Modules::JoystickType;
    static constexpr std::string_view typeName = "JoystickType";
    static constexpr std::array<std::pair<E, std::string_view>, 2> members = {{
        {E::Fixed, "Fixed"},
        {E::Mobile, "Mobile"},
    }};
};

template <>
struct SaveEnumNames<Modules::ChildNeed> {
    using E = Modules::ChildNeed;
    static constexpr std::string_view typeName = "ChildNeed";
    static constexpr std::array<std::pair<E, std::string_view>, 1> members = {{{E::None, "None"}}};
};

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

template <>
struct SaveEnumNames<Modules::ItemType> {
    using E = Modules::ItemType;
    static constexpr std::string_view typeName = "ItemType";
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
