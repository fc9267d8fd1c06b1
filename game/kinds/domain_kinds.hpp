#pragma once

#include <array>
#include <cstdint>

// The world, skin and settings kinds of the game. Their numbers are stored in save documents and
// travel in quest and achievement events, so every value is fixed and gaps in the numbering are
// part of the format; bit-set kinds hold any combination of their members. Every floor above may
// use them, the save format included.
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

// A growing child's need: a kind of food, water or a kill of a kind of creature. A record holds
// one member; the family's masks hold sets of them.
enum class ChildNeed : int32_t {
    None = 0,
    ACORN = 1,
    BERRY = 2,
    MUSHROOM = 4,
    CHEESE = 8,
    BREAD = 16,
    FEED = 32,
    KILL_SPIDER = 64,
    KILL_SQUIRREL = 128,
    KILL_MOUSE = 256,
    WATER = 512,
    KILL_BADGER = 1024,
    KILL_SNAKE = 2048,
    KILL_CAT = 4096,
    KILL_WEASEL = 8192,
    KILL_COCKROACH = 16384,
    KILL_MANTIS = 32768,
    KILL_HORNET = 65536,
};

inline constexpr std::array<ExploreAreaId, 10> kAllExploreAreaIds = {
    ExploreAreaId::ForestArea1, ExploreAreaId::ForestArea2, ExploreAreaId::ForestArea3,
    ExploreAreaId::ForestArea4, ExploreAreaId::ForestArea5, ExploreAreaId::HouseArea1,
    ExploreAreaId::HouseArea2,  ExploreAreaId::HouseArea3,  ExploreAreaId::HouseArea4,
    ExploreAreaId::HouseArea5};
