#pragma once

#include <cstdint>

// Creature kinds as a bit set: a single kind has one bit, a set of kinds several. Kept in the
// foundation so every floor (the creatures, the interface registry, the HUD) shares one kind.
enum class AIType : int32_t {
    None = 0,
    Squirrel = 1,
    Mouse = 2,
    Spider = 4,
    Rat_Legacy = 8,
    Badger = 16,
    Snake = 32,
    Cat = 64,
    Wasp_Legacy = 128,
    Weasel = 256,
    Cockroach = 512,
    Mantis = 1024,
    Hornet = 2048
};

constexpr AIType operator|(AIType a, AIType b) {
    return static_cast<AIType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr AIType operator&(AIType a, AIType b) {
    return static_cast<AIType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
// True when `set` holds every kind of `kinds` (and `kinds` is not empty).
constexpr bool HasAIType(AIType set, AIType kinds) {
    return kinds != AIType::None && (set & kinds) == kinds;
}
